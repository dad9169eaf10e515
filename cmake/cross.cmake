# Builds of the same sources for the targets without an x87 unit, as parts
# of the x86 build: Linux on ARM64 (run under qemu-user) and WebAssembly
# (wasm32-wasi, run under Node.js).  Each is a cross build of its own whose
# CTest tests run through the toolchain's emulator; here one test per target
# runs them all.  Without the cross tools the tests report themselves
# skipped (scripts/test.sh installs them).
include(ExternalProject)

set(_cross_targets aarch64-linux-gnu wasm32-wasi)
set(_needs_aarch64-linux-gnu aarch64-linux-gnu-g++ qemu-aarch64)
set(_needs_wasm32-wasi clang++-14 wasm-ld node)
set(_files_wasm32-wasi /usr/lib/wasm32-wasi/libc.a /usr/lib/wasm32-wasi/libc++.a
    /usr/lib/llvm-14/lib/clang/14.0.6/lib/wasi/libclang_rt.builtins-wasm32.a)

foreach(_target ${_cross_targets})
  string(REGEX REPLACE "-.*" "" _arch ${_target})
  set(_test cross.${_arch})
  set(_missing "")
  foreach(_tool ${_needs_${_target}})
    find_program(_found_${_tool} ${_tool})
    if(NOT _found_${_tool})
      list(APPEND _missing ${_tool})
    endif()
  endforeach()
  foreach(_file ${_files_${_target}})
    if(NOT EXISTS ${_file})
      list(APPEND _missing ${_file})
    endif()
  endforeach()
  if(_missing)
    add_test(NAME ${_test} COMMAND sh -c "echo 'SKIPPED: ${_missing} not found (scripts/test.sh installs the cross tools)'; exit 77")
  else()
    set(_bin ${CMAKE_CURRENT_BINARY_DIR}/${_target})
    ExternalProject_Add(zyr-ah-${_arch}
      SOURCE_DIR ${PROJECT_SOURCE_DIR}
      BINARY_DIR ${_bin}
      CMAKE_ARGS
        -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchains/${_target}.cmake
        -DCMAKE_BUILD_TYPE=Release
        -DZYR_AH_BUILD_TESTS=ON
        -DZYR_AH_BUILD_TOOLS=OFF
      INSTALL_COMMAND ""
      BUILD_ALWAYS ON)
    add_test(NAME ${_test} COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${_bin} --output-on-failure)
  endif()
  set_tests_properties(${_test} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900)
endforeach()

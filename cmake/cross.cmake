# Builds of the same sources with the software x87 unit, as parts of the x86
# build: Linux on ARM64 (run under qemu-user), WebAssembly (wasm32-wasi, run
# under Node.js), and x86-64 itself with ZYR_AH_PORTABLE; and 32-bit Linux
# (i686), the x87 code path of the 32-bit Windows DLL.  Each is a build of
# its own whose CTest tests run (through the toolchain's emulator); here one
# test per target runs them all.  Each gets this build's results on the
# identity calls (tests/identity) and must give the same bits.  Without
# the cross tools the tests report themselves skipped (scripts/test.sh
# installs them).
include(ExternalProject)

# The x87 build's answers to the identity calls, ZYR_AH_IDENTITY_SIZE per
# calculator, for the other builds to compare with.
set(_reference ${CMAKE_CURRENT_BINARY_DIR}/identity-x87.bin)
add_custom_command(OUTPUT ${_reference}
  COMMAND zyr-ah-identity $<TARGET_FILE:zyr_ah> --size ${ZYR_AH_IDENTITY_SIZE} --digests ${_reference} > /dev/null
  DEPENDS zyr-ah-identity zyr_ah
  COMMENT "The x87 build's results on the identity calls (size ${ZYR_AH_IDENTITY_SIZE})")
add_custom_target(zyr-ah-identity-reference ALL DEPENDS ${_reference})

set(_targets aarch64-linux-gnu wasm32-wasi x86_64-portable i686-linux-gnu)
set(_test_aarch64-linux-gnu cross.aarch64)
set(_test_wasm32-wasi cross.wasm32)
set(_test_x86_64-portable cross.portable)
set(_test_i686-linux-gnu cross.i686)
set(_needs_aarch64-linux-gnu aarch64-linux-gnu-g++ aarch64-linux-gnu-objdump qemu-aarch64)
set(_needs_wasm32-wasi clang++-14 wasm-ld node llvm-objdump-14 llvm-nm-14)
set(_files_wasm32-wasi /usr/lib/wasm32-wasi/libc.a /usr/lib/wasm32-wasi/libc++.a
    /usr/lib/llvm-14/lib/clang/14.0.6/lib/wasi/libclang_rt.builtins-wasm32.a)
set(_args_aarch64-linux-gnu -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchains/aarch64-linux-gnu.cmake
    -DZYR_AH_BUILD_TOOLS=OFF)
set(_args_wasm32-wasi -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchains/wasm32-wasi.cmake
    -DZYR_AH_BUILD_TOOLS=OFF)
# The whole suite, tool and examples included, against the software unit.
set(_args_x86_64-portable -DZYR_AH_PORTABLE=ON -DZYR_AH_BUILD_TOOLS=ON
    -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER} -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER})
# i686: the suite but the software unit's own tests, which the x86-64 build
# runs (its 32-bit integer paths too, in test_soft_math_portable), with fewer
# batch states.  Its programs run natively, or under qemu-i386 where the
# kernel runs no 32-bit code (scripts/win32-setup.sh registers it): a call
# costs some fifteen times as much there, and the tests of what qemu's x87
# unit does unlike a CPU's (it rounds a loaded double to 24 bits, delivers
# no trap) skip themselves, saying so.
set(_needs_i686-linux-gnu i686-linux-gnu-g++)
set(_files_i686-linux-gnu /usr/lib/i386-linux-gnu/libgtest.a /usr/lib/i386-linux-gnu/libmpfr.so /lib/ld-linux.so.2)
set(_args_i686-linux-gnu -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchains/i686-linux-gnu.cmake
    -DZYR_AH_BUILD_TOOLS=OFF)
set(_ctest_i686-linux-gnu -E "^(SoftMath|portable\\.SoftMath|SoftX87|xfloat\\.)")
set(_env_i686-linux-gnu ZYR_AH_BATCH_COUNT=10000)

foreach(_target ${_targets})
  set(_test ${_test_${_target}})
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
  if(_target STREQUAL i686-linux-gnu AND NOT _missing)  # can i386 programs run here?
    execute_process(COMMAND /lib/ld-linux.so.2 --version RESULT_VARIABLE _rc OUTPUT_QUIET ERROR_QUIET)
    if(NOT _rc EQUAL 0)
      list(APPEND _missing "a way to run i386 programs (scripts/win32-setup.sh)")
    endif()
  endif()
  if(_missing)
    add_test(NAME ${_test} COMMAND sh -c "echo 'SKIPPED: ${_missing} not found (scripts/test.sh installs the cross tools)'; exit 77")
  else()
    set(_bin ${CMAKE_CURRENT_BINARY_DIR}/${_target})
    ExternalProject_Add(zyr-ah-${_target}
      SOURCE_DIR ${PROJECT_SOURCE_DIR}
      BINARY_DIR ${_bin}
      CMAKE_ARGS
        ${_args_${_target}}
        -DCMAKE_BUILD_TYPE=Release
        -DZYR_AH_BUILD_TESTS=ON
        -DZYR_AH_IDENTITY_REFERENCE=${_reference}
      INSTALL_COMMAND ""
      BUILD_ALWAYS ON
      DEPENDS zyr-ah-identity-reference)
    add_test(NAME ${_test} COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${_bin} --output-on-failure -j4
                                   ${_ctest_${_target}})
    set_tests_properties(${_test} PROPERTIES PROCESSORS 4)
    if(_env_${_target})
      set_tests_properties(${_test} PROPERTIES ENVIRONMENT "${_env_${_target}}")
    endif()
  endif()
  set_tests_properties(${_test} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 1800)
endforeach()

# WebAssembly (wasm32-wasi), built with Clang 14 against Debian's wasi-libc
# and libc++ for wasm32, and run under Node.js's WASI (CTest runs the test
# programs through wasi-run.mjs):
#   cmake -S . -B build-wasm32 --toolchain cmake/toolchains/wasm32-wasi.cmake
# No threads and no dynamic libraries: the library builds static, and
# programs link it in.
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(ZYR_TRIPLE wasm32-wasi)

find_program(CMAKE_C_COMPILER NAMES clang-14 clang REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES clang++-14 clang++ REQUIRED)
set(CMAKE_C_COMPILER_TARGET ${ZYR_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${ZYR_TRIPLE})
# The one rounding mode of WebAssembly is what -frounding-math then assumes.
# wasm32 has no 64x64-bit product wider than 64 bits, so __int128 arithmetic
# is library calls; the library's 32-bit products serve as well, and avoid
# Debian's 128-bit division in compiler-rt, which is built with a stack
# protector that wasi-libc does not provide (__stack_chk_guard).
set(CMAKE_C_FLAGS_INIT "-Wno-unsupported-floating-point-opt")
set(CMAKE_CXX_FLAGS_INIT "-fno-exceptions -Wno-unsupported-floating-point-opt -DZYR_AH_NO_INT128")
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})  # Platform/WASI.cmake

find_program(ZYR_NODE NAMES node nodejs REQUIRED)
# The flag that Node.js 18 needs for WASI is accepted and ignored by later versions.
set(CMAKE_CROSSCOMPILING_EMULATOR ${ZYR_NODE} --no-warnings --experimental-wasi-unstable-preview1
    ${CMAKE_CURRENT_LIST_DIR}/wasi-run.mjs)

set(CMAKE_FIND_ROOT_PATH /usr/include/${ZYR_TRIPLE} /usr/lib/${ZYR_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

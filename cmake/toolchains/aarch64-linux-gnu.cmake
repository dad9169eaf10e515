# Linux on ARM64, cross-built with Debian's g++-aarch64-linux-gnu and run
# under qemu-user (CTest runs the test programs through the emulator):
#   cmake -S . -B build-aarch64 --toolchain cmake/toolchains/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(ZYR_TRIPLE aarch64-linux-gnu)

find_program(CMAKE_C_COMPILER ${ZYR_TRIPLE}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER ${ZYR_TRIPLE}-g++ REQUIRED)
find_program(ZYR_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ZYR_QEMU_AARCH64} -L /usr/${ZYR_TRIPLE})

set(CMAKE_FIND_ROOT_PATH /usr/${ZYR_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# 32-bit Linux on x86 (i686): the code path of the 32-bit Windows DLL (the
# same sources and flags: x87 arithmetic, arguments on the stack) where
# Linux tests can run it.  Debian's cross compiler g++-i686-linux-gnu, not
# g++-multilib, which Debian 12 will not install beside the ARM64 one.
#   cmake -S . -B build-i686 --toolchain cmake/toolchains/i686-linux-gnu.cmake
# Its GoogleTest tests use Debian's i386 packages (libgtest-dev:i386,
# libmpfr-dev:i386).  Its programs run as they are: natively where the
# kernel runs 32-bit code, else through what binfmt_misc has registered for
# i386 ELF (scripts/win32-setup.sh registers qemu-i386).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(ZYR_TRIPLE i686-linux-gnu)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)  # Debian's i386 packages

find_program(CMAKE_C_COMPILER ${ZYR_TRIPLE}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER ${ZYR_TRIPLE}-g++ REQUIRED)

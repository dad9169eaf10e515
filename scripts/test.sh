#!/usr/bin/env bash
# Fresh machine to green: installs what is missing, builds, runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
# ARM64 (cross compiler, qemu-user), 32-bit x86 Linux (cross compiler: Debian 12 will not
# install g++-multilib beside the ARM64 one) and WebAssembly (Clang, wasi-libc, libc++,
# Node.js; llvm-14's objdump and nm for the check that the software builds do no floating point)
scripts/deps.sh g++-aarch64-linux-gnu g++-i686-linux-gnu qemu-user clang lld wasi-libc libc++-14-dev-wasm32 \
  libc++abi-14-dev-wasm32 libclang-rt-14-dev-wasm32 nodejs llvm-14
# The JavaScript package's tests: npm packs and installs it, tsc checks its
# declarations (a Node.js that brings its own npm needs no Debian one).
scripts/deps.sh node-typescript
command -v npm >/dev/null || scripts/deps.sh npm
# The chart tests render with rsvg-convert and Chromium and check the XML with
# xmllint (the chart's fuzz target with libxml2); the calculator page's tests
# drive Chromium through chromedriver with Selenium.
scripts/deps.sh librsvg2-bin libxml2-utils libxml2-dev chromium chromium-driver python3-selenium
time scripts/win32-setup.sh  # Wine, qemu-user, mingw-w64: the Windows DLLs' host tests
# The 32-bit Linux build's tests: Debian's i386 GoogleTest and MPFR (the i386
# architecture is added by win32-setup.sh, for Wine).
scripts/deps.sh libgtest-dev:i386 libmpfr-dev:i386
# The Calc extension (calc/): LibreOffice Calc and its Python (Debian's, with
# python3-uno and NumPy), unoidl-write from its SDK, pybind11 for the
# extension module it carries.
scripts/deps.sh libreoffice-calc libreoffice-script-provider-python python3-uno libreoffice-dev python3-dev \
  pybind11-dev python3-numpy
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)"
scripts/sanitize.sh  # Clang: suite under ASan+UBSan, thread test under TSan, 60 s of libFuzzer
ctest --test-dir build --output-on-failure -j"$(nproc)"
scripts/python.sh build  # the Python package: wheel, fresh virtual environment, its tests

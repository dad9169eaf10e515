#!/usr/bin/env bash
# Fresh machine to green: installs what is missing, builds, runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
time scripts/win32-setup.sh  # Wine, qemu-user, mingw-w64: the Windows DLLs' host tests
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)"
scripts/sanitize.sh  # Clang: suite under ASan+UBSan, thread test under TSan, 60 s of libFuzzer
ctest --test-dir build --output-on-failure -j"$(nproc)"
scripts/python.sh build  # the Python package: wheel, fresh virtual environment, its tests

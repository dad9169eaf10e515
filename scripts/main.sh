#!/usr/bin/env bash
# Fresh machine to the main program: installs what is missing, builds, runs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" >/dev/null
./build/zyr-ah-demo "$@"

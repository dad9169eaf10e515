#!/usr/bin/env bash
# Fresh machine to the main program: installs what is missing, builds the
# command-line tool and completes a typical state (20 °C dry bulb, 50 %
# relative humidity, sea level).  Arguments, if any, go to the tool instead:
#   scripts/main.sh hrh 0.5 50 -p 90000 --json
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target zyr-ah >/dev/null
if (($#)); then
  exec ./build/cli/zyr-ah "$@"
fi
./build/cli/zyr-ah tshr 20 0.5

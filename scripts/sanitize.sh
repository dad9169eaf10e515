#!/usr/bin/env bash
# Clang builds under sanitizers: the whole test suite with AddressSanitizer,
# LeakSanitizer and UndefinedBehaviorSanitizer; the thread test and the
# tool's batch lines on several threads (--jobs) with ThreadSanitizer; and
# bounded libFuzzer runs over all nineteen exports and over the chart
# command's options and points.
#
#   scripts/sanitize.sh                  # as CI runs it: fuzz each for 60 s
#   scripts/sanitize.sh 3600 8           # longer fuzzing: seconds, parallel workers
#   scripts/sanitize.sh --fuzz-only 3600 8
#
# The fuzz corpus grows in build-asan/fuzz/run/corpus (seeds: fuzz/corpus),
# the chart's in build-asan/fuzz/chart-run/corpus (seeds: fuzz/chart_corpus);
# an input that breaks a check is saved beside it as crash-* and can be
# replayed with build-asan/fuzz/zyr-ah-fuzz <file> (zyr-ah-chart-fuzz).
set -euo pipefail
cd "$(dirname "$0")/.."
fuzz_only=0
if [[ ${1:-} == --fuzz-only ]]; then fuzz_only=1; shift; fi
fuzz_seconds=${1:-60}
jobs=$(nproc)
fuzz_workers=${2:-$jobs}

scripts/deps.sh clang libclang-rt-14-dev libxml2-dev
export CC=clang CXX=clang++
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

echo "== sanitize: ASan+UBSan build"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZYR_AH_SANITIZE=address,undefined -DZYR_AH_FUZZ=ON >/dev/null
cmake --build build-asan -j"$jobs" >/dev/null

if ((!fuzz_only)); then
  # Left to the GCC run: the Windows DLLs (cross-built without sanitizers,
  # run under Wine), and the one test that needs an x87 exception left pending
  # after an asm block, which Clang's strict floating-point mode
  # (-frounding-math) never does: it emits FWAIT after every x87 asm.
  echo "== sanitize: test suite under ASan+UBSan"
  # The MPFR comparisons run in full in the plain build; a tenth here.
  ZYR_AH_SOFT_MATH_COUNT=1000000 ctest --test-dir build-asan --output-on-failure -j"$jobs" \
    -E '^windows\.|^FpEnvTraps\.HarnessTellsATrapFromAPendingException$'

  echo "== sanitize: thread test and the tool's --jobs under TSan"
  cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZYR_AH_SANITIZE=thread >/dev/null
  cmake --build build-tsan -j"$jobs" --target test_threads zyr-ah >/dev/null
  TSAN_OPTIONS=halt_on_error=1 build-tsan/tests/test_threads
  TSAN_OPTIONS=halt_on_error=1:exitcode=66 ctest --test-dir build-tsan --output-on-failure -R '^cli\.Jobs$'
fi

# fuzz NAME TARGET MAX_LEN DICT SEEDS: a bounded libFuzzer run of build-asan/fuzz/TARGET
# in build-asan/fuzz/NAME; prints the number of inputs run, or fails with the finding.
fuzz() {
  local name=$1 target=$2 max_len=$3 dict=$4 seeds=$5 run=build-asan/fuzz/$1 status=0 runs
  echo "== sanitize: libFuzzer on $name, ${fuzz_seconds} s on ${fuzz_workers} workers" >&2
  rm -f "$run"/fuzz-*.log
  mkdir -p "$run/corpus"
  (cd "$run" && ../"$target" -jobs="$fuzz_workers" -workers="$fuzz_workers" \
    -max_total_time="$fuzz_seconds" -max_len="$max_len" -timeout=60 -print_final_stats=1 \
    -dict=../../../fuzz/"$dict" corpus ../../../fuzz/"$seeds" >driver.log 2>&1) || status=$?
  runs=$(awk '/^Done [0-9]+ runs/ {n += $2} END {print n + 0}' "$run"/fuzz-*.log)
  if ((status != 0)); then
    grep -h -B2 -A20 -E 'fuzz:|ERROR: |runtime error' "$run"/fuzz-*.log | head -80 >&2 || true
    echo "sanitize: the fuzzer found a fault in $name after $runs inputs (see $run)" >&2
    exit 1
  fi
  echo "$runs inputs (corpus $(ls "$run/corpus" | wc -l))"
}

# The exports: each input is called three times (two fills, one repeat).
# The chart: one run of the command an input, its options and its points.
calls=$(fuzz run zyr-ah-fuzz 33 zyr_ah.dict corpus)
chart=$(fuzz chart-run zyr-ah-chart-fuzz 4096 chart.dict chart_corpus)
echo "sanitize: fuzzing passed: the exports $calls, each called three times; the chart $chart"

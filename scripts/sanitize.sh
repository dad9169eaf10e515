#!/usr/bin/env bash
# Clang builds under sanitizers: the whole test suite with AddressSanitizer,
# LeakSanitizer and UndefinedBehaviorSanitizer, the thread test with
# ThreadSanitizer, and a bounded libFuzzer run over all nineteen exports.
#
#   scripts/sanitize.sh                  # as CI runs it: fuzz for 60 s
#   scripts/sanitize.sh 3600 8           # longer fuzzing: seconds, parallel workers
#   scripts/sanitize.sh --fuzz-only 3600 8
#
# The fuzz corpus grows in build-asan/fuzz/run/corpus (seeds: fuzz/corpus);
# an input that breaks a check is saved in build-asan/fuzz/run/ as crash-*
# and can be replayed with build-asan/fuzz/zyr-ah-fuzz <file>.
set -euo pipefail
cd "$(dirname "$0")/.."
fuzz_only=0
if [[ ${1:-} == --fuzz-only ]]; then fuzz_only=1; shift; fi
fuzz_seconds=${1:-60}
jobs=$(nproc)
fuzz_workers=${2:-$jobs}

scripts/deps.sh clang libclang-rt-14-dev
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

  echo "== sanitize: thread test under TSan"
  cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZYR_AH_SANITIZE=thread >/dev/null
  cmake --build build-tsan -j"$jobs" --target test_threads >/dev/null
  TSAN_OPTIONS=halt_on_error=1 build-tsan/tests/test_threads
fi

echo "== sanitize: libFuzzer, ${fuzz_seconds} s on ${fuzz_workers} workers"
run=build-asan/fuzz/run
rm -f "$run"/fuzz-*.log
mkdir -p "$run/corpus"
status=0
(cd "$run" && ../zyr-ah-fuzz -jobs="$fuzz_workers" -workers="$fuzz_workers" \
  -max_total_time="$fuzz_seconds" -max_len=33 -print_final_stats=1 \
  -dict=../../../fuzz/zyr_ah.dict corpus ../../../fuzz/corpus >driver.log 2>&1) || status=$?
runs=$(awk '/^Done [0-9]+ runs/ {n += $2} END {print n + 0}' "$run"/fuzz-*.log)
if ((status != 0)); then
  grep -h -B2 -A20 -E 'zyr_ah fuzz:|ERROR: |runtime error' "$run"/fuzz-*.log | head -80 || true
  echo "sanitize: the fuzzer found a fault after $runs inputs (see $run)" >&2
  exit 1
fi
# Each input is called three times (two fills, one repeat).
echo "sanitize: fuzzing passed: $runs inputs, $((runs * 3)) calls, corpus $(ls "$run/corpus" | wc -l) inputs"

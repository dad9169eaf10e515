#!/usr/bin/env bash
# The software x87 unit, and the 32-bit x87 build, against the x87 unit on
# the identity calls (identity.c): the x87 build's results, then each
# other build compared call for call, bit for bit: x86-64 with
# ZYR_AH_PORTABLE, ARM64 under qemu-user, WebAssembly under Node.js, i686
# Linux (natively, or under qemu-i386, which skips the 24-bit settings).
#
#   tests/identity/identity.sh BUILD [SIZE]
#
# BUILD is an x86-64 build directory with the software builds in it (what
# scripts/test.sh makes: build/tests/x86_64-portable and the cross builds).
# SIZE: each calculator, zyr_humspe and zyr_enthalp run SIZE calls, zyr_psat
# and zyr_tsat 10 SIZE, under 037F and 027F, and a tenth of that under each
# of the ten other precision and rounding settings (default 100000, the full
# run; CTest's identity.x87 tests run ZYR_AH_IDENTITY_SIZE).  Exit 0
# when every target gives the same bits, 1 when one differs, 2 when a build
# is missing.
set -uo pipefail
build=$(cd "$1" && pwd) || exit 2
size=${2:-100000}
here=$(cd "$(dirname "$0")/../.." && pwd)
reference=$build/tests/identity-x87-$size.bin
for f in "$build/libzyr_ah.so" "$build/tests/identity/zyr-ah-identity"; do
  [[ -e $f ]] || { echo "identity: $f is missing (build first)"; exit 2; }
done

echo "== x87: libzyr_ah.so, size $size"
"$build/tests/identity/zyr-ah-identity" "$build/libzyr_ah.so" --size "$size" --digests "$reference" | tail -1 || exit 2

status=0
run() {  # name, program, emulator...
  local name=$1 program=$2
  shift 2
  if [[ ! -e $program ]]; then
    echo "== $name: $program is missing (build first)"
    status=2
    return
  fi
  echo "== $name"
  "$@" "$program" --against "$reference" | tail -2
  local rc=${PIPESTATUS[0]}
  ((rc == 0)) || status=1
}
run "x86-64, software unit" "$build/tests/x86_64-portable/tests/identity/zyr-ah-identity"
run "ARM64 under qemu-aarch64" "$build/tests/aarch64-linux-gnu/tests/identity/zyr-ah-identity" \
  qemu-aarch64 -L /usr/aarch64-linux-gnu -E LD_LIBRARY_PATH="$build/tests/aarch64-linux-gnu"
run "WebAssembly under Node.js" "$build/tests/wasm32-wasi/tests/identity/zyr-ah-identity.wasm" \
  node --no-warnings --experimental-wasi-unstable-preview1 "$here/cmake/toolchains/wasi-run.mjs"
run "i686 Linux, x87" "$build/tests/i686-linux-gnu/tests/identity/zyr-ah-identity"
exit "$status"

#!/usr/bin/env bash
# Cross-target identity: the same random calls through a Windows DLL under
# Wine and through the Linux build, compared call for call, bit for bit.
#
#   windows/identity.sh 32|64 BUILD [SIZE]
#
# BUILD is a Linux build directory with the Windows builds in it (what
# scripts/test.sh makes).  SIZE: each calculator, zyr_humspe and zyr_enthalp
# run SIZE calls, zyr_psat and zyr_tsat 10 SIZE, under 037F and 027F, and a
# tenth of that under each of the ten other precision and rounding settings
# (default 10000; the full run is 100000).  32-bit Wine under qemu skips the
# 24-bit settings (see windows/identity.c).  Exit 0 when every call gives the
# same bits, 1 when some differ (the first of each export and control word
# then printed from both sides), 77 when Wine is not set up.
set -uo pipefail
bits=$1
build=$(cd "$2" && pwd) || exit 2
size=${3:-10000}
here=$(cd "$(dirname "$0")/.." && pwd)
win=$build/windows/win$bits
work=$build/windows/identity-win$bits
for f in "$build/libzyr_ah.so" "$build/tests/identity/zyr-ah-identity" "$win/zyr-ah-identity.exe"; do
  [[ -e $f ]] || { echo "identity: $f is missing (build first)"; exit 2; }
done
mkdir -p "$work" && cd "$work" || exit 2
rm -f digests.bin
# 32-bit Wine runs under qemu on most machines, about 50 times slower.
export ZYR_WINE_TIMEOUT=${ZYR_WINE_TIMEOUT:-$((300 + size / 20))}

echo "== win$bits: zyr_ah.dll under Wine"
"$here/scripts/win32-setup.sh" run"$bits" "$win/zyr-ah-identity.exe" zyr_ah.dll --size "$size" --digests digests.bin
rc=$?
((rc == 0)) || exit "$rc"   # 77: skipped

echo "== Linux: libzyr_ah.so, compared call for call"
"$build/tests/identity/zyr-ah-identity" "$build/libzyr_ah.so" --against digests.bin | tee compare.log
rc=${PIPESTATUS[0]}
if ((rc == 1)); then
  read -ra calls < <(sed -n 's/^show: //p' compare.log)
  if ((${#calls[@]})); then
    echo "== the same calls, win$bits"
    "$here/scripts/win32-setup.sh" run"$bits" "$win/zyr-ah-identity.exe" zyr_ah.dll --size "$size" --show "${calls[@]}"
  fi
fi
exit "$rc"

#!/usr/bin/env bash
# Checks the built library as a host sees it.
#
#   check_abi.sh LIBRARY              the x86 build (x87 unit)
#   check_abi.sh LIBRARY soft ARCH    a build with the software unit, ARCH
#                                     x86_64, aarch64 or wasm32
#
# The x86 build:
# - exactly the nineteen functions are exported, with C names;
# - all floating-point work is on the x87 unit: no SSE arithmetic or
#   comparison (which the caller's control word would not govern), no quiet
#   comparison (FUCOM*, which would not signal on a NaN), and no instruction
#   that loads or resets the control word or the exception flags (FNSTCW,
#   which only reads the control word, is the one allowed);
# - the exponential and the logarithm are the library's own integer code,
#   not F2XM1 or FYL2X, whose last bit differs between CPUs and emulators.
# A build with the software unit:
# - the nineteen functions and the four of the control word and flags;
# - no floating-point arithmetic at all, neither instructions nor the
#   compiler's helpers for long double (__addtf3, ...): every operation is
#   the software unit's.  A long double literal meeting a double outside
#   ext (1.006L * ts) would be such arithmetic, and not the x87's.
set -euo pipefail
lib=$1
mode=${2:-x87}
arch=${3:-x86_64}
# The nineteen names as the module-definition file lists them (the
# catalog, src/air/catalog.h, and a test keep it right).
def=$(dirname "$0")/../../src/api/zyr_ah.def
want=$(awk '$2 ~ /^@[0-9]+$/ {print $1}' "$def" | sort | tr '\n' ' ' | sed 's/ $//')
[ "$(echo "$want" | wc -w)" -eq 19 ] || { echo "check_abi: no export list in $def"; exit 2; }
case $arch in
  x86_64) nm=nm; objdump=objdump ;;
  aarch64) nm=aarch64-linux-gnu-nm; objdump=aarch64-linux-gnu-objdump ;;
  wasm32) nm=llvm-nm-14; objdump=llvm-objdump-14 ;;
  *) echo "check_abi: unknown architecture $arch"; exit 2 ;;
esac
if [ "$arch" = wasm32 ]; then  # a static library: its global functions
  got=$($nm -g --defined-only "$lib" | awk '$2 == "T" {print $3}' | grep '^zyr_' | sort)
else
  got=$($nm -D --defined-only "$lib" | awk '$2 == "T" {print $3}' | sort)
fi
if [ "$mode" = soft ]; then
  want=$(printf '%s\n' $want zyr_ah_get_control_word zyr_ah_get_status_flags zyr_ah_set_control_word \
                        zyr_ah_set_status_flags | sort | tr '\n' ' ' | sed 's/ $//')
fi
got=$(echo "$got" | tr '\n' ' ' | sed 's/ $//')
if [ "$got" != "$want" ]; then
  echo "exported functions differ:"; echo " got:  $got"; echo " want: $want"; exit 1
fi

if [ "$mode" = soft ]; then
  case $arch in
    x86_64) bad='^\s*[0-9a-f]+:\s+(f[a-z0-9]*|v?(add|sub|mul|div|sqrt|min|max|round|rcp|rsqrt|hadd|hsub)[sp][sd]|v?u?comis[sd]|v?cmp[a-z]*[sp][sd]|v?cvt[a-z0-9]+|vf[n]?m(add|sub)[a-z0-9]*)\b' ;;
    aarch64) bad='^\s*[0-9a-f]+:\s+(fadd|fsub|fmul|fnmul|fdiv|fsqrt|f[n]?madd|f[n]?msub|fneg|fabs|fcmpe?|fccmpe?|fcvt[a-z]*|frint[a-z]*|fmax[a-z]*|fmin[a-z]*|[su]cvtf)\b' ;;
    wasm32) bad='\bf(32|64)\.(add|sub|mul|div|sqrt|min|max|eq|ne|lt|gt|le|ge|abs|neg|ceil|floor|trunc|nearest|copysign|convert_[a-z0-9_]+|promote_f32|demote_f64)\b|\bi(32|64)\.trunc_[a-z0-9_]+' ;;
  esac
  hits=$($objdump -d --no-show-raw-insn "$lib" | grep -E "$bad" || true)
  if [ -n "$hits" ]; then
    echo "floating-point instructions in the software build:"; echo "$hits" | head -20; exit 1
  fi
  helpers=$($nm "$lib" 2>/dev/null | awk '{print $NF}' | sed 's/@.*//' |
            grep -E '^__((add|sub|mul|div|neg)tf3|(extend|trunc)[a-z]*tf[0-9]*|(fix|float)[a-z]*tf[a-z]*|(eq|ne|lt|le|gt|ge|unord|cmp)tf2)$' |
            sort -u || true)
  if [ -n "$helpers" ]; then
    echo "long double arithmetic in the software build:"; echo "$helpers"; exit 1
  fi
  echo "ok: nineteen exports and the control-word functions; no floating-point arithmetic ($arch)"
  exit 0
fi

bad='(addsd|subsd|mulsd|divsd|sqrtsd|minsd|maxsd|comisd|ucomisd|cmpsd|addss|subss|mulss|divss|comiss|ucomiss|fucom|fucomp|fucompp|fucomi|fucomip|fldcw|fninit|finit|fnclex|fclex|fldenv|fnstenv|frstor|fnsave|fxrstor|ldmxcsr|stmxcsr|f2xm1|fyl2x|fyl2xp1)'
hits=$(objdump -d --no-show-raw-insn "$lib" | grep -E "^\s+[0-9a-f]+:\s+$bad\b" || true)
if [ -n "$hits" ]; then
  echo "instructions outside the x87 contract:"; echo "$hits" | head -20; exit 1
fi
n=$(objdump -d --no-show-raw-insn "$lib" | grep -cE "^\s+[0-9a-f]+:\s+fcomi\b")
[ "$n" -gt 0 ] || { echo "no signalling FCOMI found: comparisons are not on the x87"; exit 1; }
echo "ok: nineteen exports; x87 only, signalling comparisons ($n FCOMI), control word only read, no F2XM1/FYL2X"

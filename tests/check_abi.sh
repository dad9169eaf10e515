#!/usr/bin/env bash
# Checks the built shared library as a host sees it:
# - exactly the nineteen functions are exported, with C names;
# - all floating-point work is on the x87 unit: no SSE arithmetic or
#   comparison (which the caller's control word would not govern), no quiet
#   comparison (FUCOM*, which would not signal on a NaN), and no instruction
#   that loads or resets the control word or the exception flags (FNSTCW,
#   which only reads the control word, is the one allowed);
# - the exponential and the logarithm are the library's own integer code,
#   not F2XM1 or FYL2X, whose last bit differs between CPUs and emulators.
set -euo pipefail
lib=$1
want="zyr_enthalp zyr_hrh zyr_hrom zyr_hrth zyr_hrtr zyr_hth zyr_htr zyr_humspe zyr_omh zyr_omth zyr_psat zyr_trth zyr_tsat zyr_tsh zyr_tshr zyr_tsom zyr_tsth zyr_tstr zyr_tsv"
got=$(nm -D --defined-only "$lib" | awk '$2 == "T" {print $3}' | sort | tr '\n' ' ' | sed 's/ $//')
if [ "$got" != "$want" ]; then
  echo "exported functions differ:"; echo " got:  $got"; echo " want: $want"; exit 1
fi
bad='(addsd|subsd|mulsd|divsd|sqrtsd|minsd|maxsd|comisd|ucomisd|cmpsd|addss|subss|mulss|divss|comiss|ucomiss|fucom|fucomp|fucompp|fucomi|fucomip|fldcw|fninit|finit|fnclex|fclex|fldenv|fnstenv|frstor|fnsave|fxrstor|ldmxcsr|stmxcsr|f2xm1|fyl2x|fyl2xp1)'
hits=$(objdump -d --no-show-raw-insn "$lib" | grep -E "^\s+[0-9a-f]+:\s+$bad\b" || true)
if [ -n "$hits" ]; then
  echo "instructions outside the x87 contract:"; echo "$hits" | head -20; exit 1
fi
n=$(objdump -d --no-show-raw-insn "$lib" | grep -cE "^\s+[0-9a-f]+:\s+fcomi\b")
[ "$n" -gt 0 ] || { echo "no signalling FCOMI found: comparisons are not on the x87"; exit 1; }
echo "ok: nineteen exports; x87 only, signalling comparisons ($n FCOMI), control word only read, no F2XM1/FYL2X"

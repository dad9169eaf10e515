#!/usr/bin/env python3
"""The library's non-integer constants are those of src/air/constants.h,
each written with its bits and checked against them as it compiles: this
lists any other decimal literal in the library's sources whose value is not
exact in binary (0.5 and 2.0 are; 1.006 is not), and fails if there is one.

    tests/air/check_constants.py SOURCE_DIR
"""
import re
import sys
from fractions import Fraction
from pathlib import Path

HOME = Path("src/air/constants.h")
# A decimal floating literal: digits with a point or an exponent (not part
# of a name, a hex literal or another number), with an optional suffix.
LITERAL = re.compile(r"(?<![\w.'])((?:\d+\.\d*|\.\d+)(?:[eE][-+]?\d+)?|\d+[eE][-+]?\d+)[fFlL]?(?![\w.])")
# Comments, string and character literals, which may hold any digits.
NOT_CODE = re.compile(r"//[^\n]*|/\*.*?\*/|\"(?:\\.|[^\"\\\n])*\"|'(?:\\.|[^'\\\n])*'", re.S)


def blank(m):
    return re.sub(r"[^\n]", " ", m.group(0))  # keeps line numbers


def strays(root):
    for path in sorted((root / "src").rglob("*")):
        if path.suffix not in (".h", ".cpp") or path.relative_to(root) == HOME:
            continue
        code = NOT_CODE.sub(blank, path.read_text(encoding="utf-8"))
        for m in LITERAL.finditer(code):
            if Fraction(m.group(1)).denominator & (Fraction(m.group(1)).denominator - 1):
                line = code.count("\n", 0, m.start()) + 1
                yield f"{path.relative_to(root)}:{line}: {m.group(0)}"


def main():
    found = list(strays(Path(sys.argv[1])))
    for f in found:
        print(f"{f}: a decimal constant outside {HOME}, where its bits are written and checked")
    print(f"check_constants: {'FAILED' if found else 'ok'}")
    sys.exit(1 if found else 0)


if __name__ == "__main__":
    main()

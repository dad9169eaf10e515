#!/usr/bin/env python3
"""Writes the seed corpus (fuzz/corpus) and the libFuzzer dictionary
(fuzz/zyr_ah.dict) in the input layout of fuzz_calls.cpp:
export (ordinal - 1), control word byte, seven alias bytes, three doubles."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
ORDINAL = {n: i + 1 for i, n in enumerate(
    "tshr tstr tsth tsom tsh hrom hrh hrtr hrth omh omth htr hth trth psat tsat humspe enthalp tsv".split())}
NAN, INF = float("nan"), float("inf")
P = 101325.0

# (file name, export, a, b, c, control word byte, alias bytes)
# Control word byte: precision (b % 3: 64, 53, 24 bits), rounding (b // 3 % 4).
SEEDS = [
    ("tshr-20-0.5", "tshr", 20, 0.5, P),
    ("tstr-20-9.3", "tstr", 20, 9.3, P),
    ("tsth-25-18", "tsth", 25, 18, P),
    ("tsom-20-0.0073", "tsom", 20, 0.0073, P),
    ("tsh-20-40", "tsh", 20, 40, P),
    ("tsh-30-20-fails", "tsh", 30, 20, P),
    ("tsh-0-0-dry-air", "tsh", 0, 0, P),
    ("tsh-nan-enthalpy", "tsh", 20, NAN, P),
    ("hrom-0.5-0.0073", "hrom", 0.5, 0.0073, P),
    ("hrom-hr-zero", "hrom", 0, 0.0073, P),
    ("hrh-0.5-50", "hrh", 0.5, 50, P),
    ("hrh-outside-interval", "hrh", 0.05, 250, P),
    ("hrtr-0.5-10", "hrtr", 0.5, 10, P),
    ("hrth-0.5-15", "hrth", 0.5, 15, P),
    ("omh-0.01-50", "omh", 0.01, 50, P),
    ("omth-0.01-20", "omth", 0.01, 20, P),
    ("htr-50-10", "htr", 50, 10, P),
    ("hth-50-17.764", "hth", 50, 17.764, P),
    ("hth-below-zero", "hth", -3.3, -6.0, P),
    ("trth-10-15", "trth", 10, 15, P),
    ("psat-0", "psat", 0, 0, 0),
    ("psat-pole", "psat", -272.67, 0, 0),
    ("tsat-101325", "tsat", 101325, 0, 0),
    ("tsat-zero", "tsat", 0, 0, 0),
    ("humspe-pv-equals-p", "humspe", P, P, 0),
    ("enthalp-20-0.0073", "enthalp", 20, 0.0073, 0),
    ("tsv-20-0.84", "tsv", 20, 0.84, P),
    ("tsv-20-0.8-fails", "tsv", 20, 0.8, P),
    ("tsv-nan-pressure", "tsv", 20, 0.84, NAN),
    ("tshr-infinite-pressure", "tshr", 20, 0.5, INF),
    ("tshr-53bit", "tshr", 20, 0.5, P, 1),
    ("hrh-24bit-round-up", "hrh", 0.5, 50, P, 2 + 3 * 2),
    ("tsth-round-toward-zero", "tsth", 25, 18, P, 3 * 3),
    # one variable for ts and tr: slot tr (2) -> variable (2 + 5) % 7 = 0
    ("tstr-shared-ts-tr", "tstr", 25, 10, P, 0, [0, 0, 5, 0, 0, 0, 0]),
    # every slot on one variable
    ("omh-all-shared", "omh", 0.01, 50, P, 0, [7 - s for s in range(7)]),
    ("tsh-fails-om-on-ts", "tsh", 30, 20, P, 0, [0, 0, 0, 0, 3, 0, 0]),
]


def encode(export, a, b, c, cw=0, alias=None):
    alias = alias or [0] * 7
    return bytes([ORDINAL[export] - 1, cw] + alias) + struct.pack("<3d", a, b, c)


def main():
    corpus = os.path.join(HERE, "corpus")
    os.makedirs(corpus, exist_ok=True)
    for name, *seed in SEEDS:
        with open(os.path.join(corpus, name), "wb") as f:
            f.write(encode(*seed))
    special = {
        "zero": 0.0, "minus_zero": -0.0, "one": 1.0, "half": 0.5, "p_atm": P, "nan": NAN, "inf": INF,
        "minus_inf": -INF, "s0": 611.2234388984114, "ice_pole": -272.67, "low_t": -25.0, "high_t": 50.0,
        "hrh_high": 100.0, "tiny": 5e-324, "dbl_min": 2.2250738585072014e-308, "dbl_max": 1.7976931348623157e308,
    }
    with open(os.path.join(HERE, "zyr_ah.dict"), "w") as f:
        f.write("# Doubles (little-endian) where the library's arithmetic changes character.\n")
        for name, x in special.items():
            f.write('%s="%s"\n' % (name, "".join("\\x%02x" % b for b in struct.pack("<d", x))))
        f.write('snan="\\x01\\x00\\x00\\x00\\x00\\x00\\xf4\\x7f"\n')


if __name__ == "__main__":
    main()

"""The shared table of verdicts (tests/verdicts/cases.json) through the
tool: each state's status, its numbers or none, every finding with its code
and words, on standard error too, and the exit status; where there are
numbers in SI, the library's own, bit for bit (called directly).

Usage: test_verdicts.py ZYR_AH_EXE CASES.json LIBZYR_AH [unittest args]."""
import ctypes
import json
import struct
import subprocess
import sys
import unittest

EXE = CASES = LIB = None
SYMBOLS = ["ts", "th", "tr", "hr", "om", "v", "h"]


def bits(x):
    """A number of the tool's JSON (NaN and the infinities as strings) as its
    bits; any NaN as "nan", whose sign and payload no text keeps."""
    x = float(x)
    return "nan" if x != x else struct.pack("<d", x).hex()


def tool_args(case):
    """The tool's command line for a case, in JSON."""
    units = case["units"].split("+")
    args = ["--units", units[0], *("--" + u for u in units[1:])]
    if "p" in case:
        args += ["-p", case["p"]]
    if "altitude" in case:
        args += ["--altitude", case["altitude"]]
    if case["policy"] != "checked":
        args.append("--" + case["policy"])
    return [*args, "--json", case["pair"], "--", case["a"], case["b"]]


def library_state(case):
    """The state of an SI case from the library's calculator, one call."""
    lib = ctypes.CDLL(LIB)
    f = getattr(lib, "zyr_" + case["pair"])
    f.argtypes = [ctypes.c_double] * 3 + [ctypes.POINTER(ctypes.c_double)] * 7
    f.restype = ctypes.c_int32
    out = [ctypes.c_double() for _ in SYMBOLS]
    status = f(float(case["a"]), float(case["b"]), float(case.get("p", "101325")), *map(ctypes.byref, out))
    return status, [x.value for x in out]


class Verdicts(unittest.TestCase):
    def test_every_case(self):
        with open(CASES, encoding="utf-8") as f:
            cases = json.load(f)["cases"]
        self.assertGreaterEqual(len(cases), 30)
        for case in cases:
            with self.subTest(case=case["name"]):
                r = subprocess.run([EXE, *tool_args(case)], capture_output=True, text=True)
                state = json.loads(r.stdout)
                self.assertEqual(state["status"], case["kind"], r.stderr)
                self.assertEqual(r.returncode, 0 if case["numbers"] else 1, r.stderr)
                got = [[f["code"], f["text"]] for f in state.get("findings", [])]
                self.assertEqual(got, case["findings"])
                for f in state.get("findings", []):  # each finding's kind is its code's
                    self.assertIn(f["kind"], ("suspicious", "ambiguous", "out-of-range", "impossible"))
                said = [line.split(": ", 3) for line in r.stderr.splitlines()]  # zyr-ah: PAIR: KIND: TEXT
                self.assertEqual([[kind, text] for _, _, kind, text in said],
                                 [[f["kind"], f["text"]] for f in state.get("findings", [])])
                self.assertEqual(all(s in state for s in SYMBOLS), case["numbers"])
                self.assertFalse(any(s in state for s in SYMBOLS) and not case["numbers"])
                if case["numbers"] and case["units"] == "si" and "altitude" not in case:
                    status, want = library_state(case)
                    self.assertEqual(status, -1)
                    self.assertEqual([bits(state[s]) for s in SYMBOLS], [bits(x) for x in want],
                                     "the library's numbers, bit for bit")


if __name__ == "__main__":
    EXE, CASES, LIB = sys.argv[1:4]
    unittest.main(argv=[sys.argv[0]] + sys.argv[4:])

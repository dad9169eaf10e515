"""Runs the zyr-ah executable as a user would: arguments in, exit status,
stdout and stderr out.  Usage: test_cli.py ZYR_AH_EXE VERSION [unittest args]."""
import json
import math
import os
import re
import subprocess
import sys
import tempfile
import unittest

EXE = VERSION = None
P0 = 101325.0
SYMBOLS = ["ts", "th", "tr", "hr", "om", "v", "h"]

# zyr_tshr(20, 0.5) at 101325 Pa, to the digits published with the model.
TSHR_20_05 = {"ts": "20", "th": "13.762", "tr": "9.2682", "hr": "0.5",
              "om": "0.0072612", "v": "0.83969", "h": "38.539"}


def run(*args, stdin=None):
    return subprocess.run([EXE, *args], input=stdin, capture_output=True, text=True)


def close_to_digits(got, published):
    """True when got rounds to the published figure (half a unit in its last digit)."""
    decimals = len(published.split(".")[1]) if "." in published else 0
    return abs(got - float(published)) <= 0.5 * 10.0 ** -decimals * (1 + 1e-9)


def pair_inputs(pair):
    """'tshr' -> ('ts', 'hr'), 'hth' -> ('h', 'th')."""
    (split,) = [(pair[:k], pair[k:]) for k in (1, 2) if pair[:k] in SYMBOLS and pair[k:] in SYMBOLS]
    return split


class SingleState(unittest.TestCase):
    def json_state(self, *args):
        r = run(*args, "--json")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stderr, "")
        return json.loads(r.stdout)

    def test_json_has_status_and_the_seven_symbols(self):
        s = self.json_state("tshr", "20", "0.5")
        self.assertEqual(list(s), ["status"] + SYMBOLS)
        self.assertEqual(s["status"], "ok")
        for sym, want in TSHR_20_05.items():
            self.assertTrue(close_to_digits(s[sym], want), (sym, s[sym], want))
        # The core calculator hands back its own two inputs exactly.
        self.assertEqual((s["ts"], s["hr"]), (20.0, 0.5))

    def test_table_names_units_and_aligned_points(self):
        r = run("tshr", "20", "0.5")
        self.assertEqual(r.returncode, 0, r.stderr)
        lines = r.stdout.splitlines()
        self.assertEqual([l.split()[0] for l in lines], SYMBOLS)
        for line, unit, name in zip(lines, ["°C"] * 3 + ["fraction", "kg/kg", "m³/kg", "kJ/kg"],
                                    ["dry-bulb", "wet-bulb", "dew-point", "relative humidity",
                                     "humidity ratio", "specific volume", "specific enthalpy"]):
            self.assertTrue(line.endswith(unit), line)
            self.assertIn(name, line)
        numbers = [re.search(r"\s(-?\d[\d.e+-]*)\s", l).group(1) for l in lines]
        for sym, text in zip(SYMBOLS, numbers):
            self.assertLessEqual(len(text.replace(".", "").lstrip("0")), 6, text)
            self.assertTrue(close_to_digits(float(text), TSHR_20_05[sym]), (sym, text))
        # Decimal points (or the end of an integer) share one column.
        columns = {l.index(n) + (n.index(".") if "." in n else len(n)) for l, n in zip(lines, numbers)}
        self.assertEqual(len(columns), 1, r.stdout)

    def test_csv_header_and_row_match_json(self):
        r = run("tshr", "20", "0.5", "--csv")
        self.assertEqual(r.returncode, 0, r.stderr)
        header, row, *rest = r.stdout.splitlines()
        self.assertEqual(rest, [])
        self.assertEqual(header.split(","), SYMBOLS + ["status"])
        values = row.split(",")
        self.assertEqual(values[-1], "ok")
        s = self.json_state("tshr", "20", "0.5")
        # Both print the shortest text that reads back to the same double.
        self.assertEqual([float(x) for x in values[:-1]], [s[k] for k in SYMBOLS])

    def test_pressure_option_reaches_the_calculator(self):
        p = 90000.0
        s = self.json_state("tshr", "20", "0.5", "-p", str(p))
        pv = 0.5 * 2338.5134033011154  # hr times the saturation pressure at 20 degC
        self.assertAlmostEqual(s["om"], 0.62198 * pv / (p - pv), delta=1e-15)
        self.assertAlmostEqual(s["v"], (0.62198 + s["om"]) * 461.24 * 293.15 / p, delta=1e-14)
        self.assertNotAlmostEqual(s["om"], self.json_state("tshr", "20", "0.5")["om"], places=5)

    def test_every_pair_gives_back_the_same_state(self):
        # A state from one calculator, given as any other pair, comes back up to
        # rounding and the search tolerance: catches a pair wired to the wrong
        # calculator or with its inputs swapped.
        ref = self.json_state("tshr", "25", "0.4")
        pairs = ["tshr", "tstr", "tsth", "tsom", "tsh", "tsv", "hrom", "hrh", "hrtr", "hrth",
                 "omh", "omth", "htr", "hth", "trth"]
        for pair in pairs:
            a, b = pair_inputs(pair)
            with self.subTest(pair=pair):
                got = self.json_state(pair, repr(ref[a]), repr(ref[b]))
                for sym in SYMBOLS:
                    self.assertTrue(math.isclose(got[sym], ref[sym], rel_tol=1e-6, abs_tol=1e-7),
                                    (sym, got[sym], ref[sym]))

    def test_one_value_functions(self):
        # Published figures at 101325 Pa, compared to the bit with 17 digits.
        cases = [
            (["psat", "25"], 3168.3990164394713),
            (["psat", "20"], 2338.5134033011154),
            (["psat", "-10"], 259.8840263135711),
            (["psat", "0"], 611.2234388984114),
            (["tsat", "101325"], 99.55414724834922),
            (["tsat", "3168.3990164394713"], 25.0),
            (["tsat", "611"], -0.00443788998383786),
            (["humspe", "2000"], 0.012524137931034483),
            (["humspe", "2000", "-p", "50000"], 0.62198 * 2000 / 48000),
            (["enthalp", "25", "0.01"], 50.60725),
            (["enthalp", "-10", "0.002"], -5.09658),
        ]
        for args, want in cases:
            with self.subTest(args=args):
                r = run(*args, "--digits", "17")
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertEqual(float(r.stdout), want)

    def test_digits_option_and_default(self):
        self.assertEqual(run("psat", "25").stdout, "3168.4\n")
        self.assertEqual(run("psat", "25", "--digits", "3").stdout, "3.17e+03\n")
        self.assertEqual(run("psat", "25", "--json").stdout, '{"psat":3168.3990164394713}\n')

    def test_nan_and_infinities(self):
        cases = [
            (["psat", "nan"], "nan"),
            (["tsat", "0"], "nan"),            # log of zero, then inf/inf
            (["tsat", "-5"], "nan"),
            (["psat", "-272.67"], "inf"),      # just below the pole of the ice branch
            (["enthalp", "--", "0", "-inf"], "-inf"),
            (["humspe", "101325"], "inf"),     # pv equal to p
        ]
        for args, want in cases:
            with self.subTest(args=args):
                for fmt, out in [([], want), (["--digits", "17"], want),
                                 (["--json"], '{"%s":"%s"}' % (args[0], want))]:
                    r = run(*fmt, *args)
                    self.assertEqual((r.returncode, r.stdout.strip()), (0, out), r.stderr)

    def test_failed_calculator_reports_failure_never_numbers(self):
        for args in (["tsv", "20", "0.8"], ["tsh", "30", "20"], ["tsv", "20", "0"]):
            with self.subTest(args=args):
                r = run(*args)
                self.assertEqual(r.returncode, 1)
                self.assertEqual(r.stdout, "")
                self.assertRegex(r.stderr, r"^zyr-ah: %s: .*status 0" % args[0])
                j = run(*args, "--json")
                self.assertEqual(j.returncode, 1)
                obj = json.loads(j.stdout)
                self.assertEqual(obj["status"], "fail")
                self.assertFalse(set(obj) & set(SYMBOLS), obj)
                c = run(*args, "--csv")
                self.assertEqual(c.returncode, 1)
                self.assertEqual(c.stdout.splitlines()[1], "," * 7 + "fail")

    def test_help_and_version(self):
        r = run("--help")
        self.assertEqual(r.returncode, 0)
        for word in ["tshr", "tstr", "tsth", "tsom", "tsh", "tsv", "hrom", "hrh", "hrtr", "hrth",
                     "omh", "omth", "htr", "hth", "trth", "psat", "tsat", "humspe", "enthalp",
                     "--json", "--csv", "--digits", "Batch", "Exit status", "Examples"]:
            self.assertIn(word, r.stdout)
        v = run("--version")
        self.assertEqual((v.returncode, v.stdout.strip()), (0, "zyr-ah " + VERSION))


class CommandLineErrors(unittest.TestCase):
    def test_each_error_has_a_message_and_status_2(self):
        cases = [
            (["frob", "1", "2"], r"unknown command 'frob'"),
            (["tshr", "20", "abc"], r"argument 2: hr is not a number: 'abc'"),
            (["tshr", "x", "0.5"], r"argument 1: ts is not a number: 'x'"),
            (["tshr", "20", "1e999"], r"argument 2: hr is out of the range"),
            (["tshr", "20"], r"argument 2: missing value for hr"),
            (["psat"] + ["1", "2"], r"argument 2: extra value '2'"),
            (["tshr", "20", "0.5", "7"], r"argument 3: extra value '7'"),
            (["psat", "20", "-p", "90000"], r"psat does not use a pressure"),
            (["tshr", "20", "0.5", "-p", "x"], r"pressure"),
            (["tshr", "20", "0.5", "--digits", "18"], r"--digits"),
            (["tshr", "20", "0.5", "--json", "--csv"], r"excludes"),
            (["tshr", "20", "0.5", "--bogus"], r"--bogus"),
            ([], r"command is required"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                r = run(*args)
                self.assertEqual(r.returncode, 2, r.stdout)
                self.assertEqual(r.stdout, "")
                self.assertRegex(r.stderr, r"^zyr-ah: .*" + message)

    def test_negative_values_are_values_not_options(self):
        r = run("tshr", "-5", "0.5", "--json")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(json.loads(r.stdout)["ts"], -5.0)


class Batch(unittest.TestCase):
    def test_mixed_input_skips_bad_lines_and_goes_on(self):
        text = ("20,0.5\n"            # 1
                "25 0.4 90000\n"      # 2 whitespace separated, own pressure
                "\n"                  # 3 ignored
                "# comment\n"         # 4 ignored
                "20,abc\n"            # 5 not a number
                "1,2,3,4\n"           # 6 extra value
                "30\n"                # 7 missing value
                " 25 , 0.4 \r\n"      # 8 spaces around commas, CRLF
                "20,0.5,x\n")         # 9 bad pressure
        r = run("tshr", stdin=text)
        self.assertEqual(r.returncode, 2)
        header, *rows = r.stdout.splitlines()
        self.assertEqual(header, "line," + ",".join(SYMBOLS) + ",status")
        self.assertEqual([row.split(",")[0] for row in rows], ["1", "2", "8"])
        errors = r.stderr.splitlines()
        self.assertEqual(len(errors), 4, r.stderr)
        for err, pattern in zip(errors, [r"line 5, field 2: hr is not a number: 'abc'",
                                         r"line 6, field 4: extra value '4'",
                                         r"line 7, field 2: missing value for hr",
                                         r"line 9, field 3: p is not a number: 'x'"]):
            self.assertRegex(err, pattern)
        # A batch row is the same state as the one-off command with the same inputs.
        single = json.loads(run("tshr", "25", "0.4", "-p", "90000", "--json").stdout)
        self.assertEqual([float(x) for x in rows[1].split(",")[1:8]], [single[k] for k in SYMBOLS])
        at_p0 = json.loads(run("tshr", "25", "0.4", "--json").stdout)
        self.assertEqual([float(x) for x in rows[2].split(",")[1:8]], [at_p0[k] for k in SYMBOLS])

    def test_json_lines_dash_and_default_pressure_option(self):
        text = "20 0.5\n20 0.5 101325\n"
        for args in (["tshr", "-", "--json", "-p", "90000"], ["tshr", "--json", "-p", "90000"]):
            with self.subTest(args=args):
                r = run(*args, stdin=text)
                self.assertEqual(r.returncode, 0, r.stderr)
                a, b = (json.loads(l) for l in r.stdout.splitlines())
                self.assertEqual((a["line"], b["line"]), (1, 2))
                self.assertEqual(a["om"], json.loads(run("tshr", "20", "0.5", "-p", "90000", "--json").stdout)["om"])
                self.assertEqual(b["om"], json.loads(run("tshr", "20", "0.5", "--json").stdout)["om"])

    def test_failed_state_is_a_fail_row_and_exit_1(self):
        r = run("tsv", stdin="20,0.84\n20,0.8\n25,0.86\n")
        self.assertEqual(r.returncode, 1)
        rows = r.stdout.splitlines()[1:]
        self.assertEqual(rows[1], "2," + "," * 7 + "fail")
        self.assertTrue(rows[0].endswith(",ok") and rows[2].endswith(",ok"))
        self.assertRegex(r.stderr, r"^zyr-ah: line 2: tsv: .*status 0")

    def test_one_value_functions_in_batch(self):
        r = run("humspe", "--digits", "17", stdin="2000\n2000,50000\n")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout.splitlines()[0], "line,humspe")
        got = [float(l.split(",")[1]) for l in r.stdout.splitlines()[1:]]
        self.assertEqual(got, [0.012524137931034483, 0.62198 * 2000 / 48000])
        r = run("psat", stdin="25,101325\n")  # psat takes no pressure column
        self.assertEqual(r.returncode, 2)
        self.assertRegex(r.stderr, r"line 1, field 2: extra value '101325'")

    def test_streams_without_holding_the_output(self):
        # Memory must not grow with the stream: the tool's peak resident size
        # is sampled early and late while its output is read.
        n = 300_000  # about 40 MB of CSV
        with tempfile.TemporaryFile("w+") as f:
            f.writelines("%d,%d\n" % (20 + i % 10, 15) for i in range(n))
            f.seek(0)
            proc = subprocess.Popen([EXE, "tsth"], stdin=f, stdout=subprocess.PIPE)
            rows, peaks = 0, []
            for line in proc.stdout:
                rows += 1
                if rows in (n // 10, n * 9 // 10):
                    with open("/proc/%d/status" % proc.pid) as status:
                        peaks.append(int(re.search(r"VmHWM:\s+(\d+)", status.read()).group(1)))
            self.assertEqual(proc.wait(), 0)
        self.assertEqual(rows, n + 1)
        # Far below the 40 MB that went through (a sanitizer's shadow memory
        # aside), and not growing.
        if not os.environ.get("ZYR_AH_SANITIZED"):
            self.assertLess(peaks[1], 16 * 1024, "peak RSS KiB at 10%% and 90%%: %s" % peaks)
        self.assertLess(peaks[1] - peaks[0], 1024, "peak RSS KiB at 10%% and 90%%: %s" % peaks)


if __name__ == "__main__":
    EXE, VERSION = sys.argv[1], sys.argv[2]
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:])

"""Runs the zyr-ah executable as a user would: arguments in, exit status,
stdout and stderr out.  Usage: test_cli.py ZYR_AH_EXE VERSION [unittest args]."""
import csv
import io
import json
import math
import os
import random
import re
import resource
import select
import signal
import subprocess
import sys
import tempfile
import unittest

EXE = VERSION = None
P0 = 101325.0
SYMBOLS = ["ts", "th", "tr", "hr", "om", "v", "h"]
# The fifteen pairs in the tool's order (the catalog's; app/tests/check_copies.py checks it).
PAIRS = ["tshr", "tstr", "tsth", "tsom", "tsh", "tsv", "hrom", "hrh", "hrtr", "hrth", "omh", "omth", "htr", "hth",
         "trth"]

# zyr_tshr(20, 0.5) at 101325 Pa, to the digits published with the model.
TSHR_20_05 = {"ts": "20", "th": "13.762", "tr": "9.2682", "hr": "0.5",
              "om": "0.0072612", "v": "0.83969", "h": "38.539"}


def run(*args, stdin=None):
    return subprocess.run([EXE, *args], input=stdin, capture_output=True, text=True)


def run_bytes(*args, stdin=b"", **kw):
    """The tool with bytes in and out; extra keywords go to subprocess.run."""
    kw.setdefault("stdout", subprocess.PIPE)
    return subprocess.run([EXE, *args], input=stdin, stderr=subprocess.PIPE, **kw)


def json_lines(text):
    return [json.loads(l) for l in text.splitlines()]


SANITIZED = bool(os.environ.get("ZYR_AH_SANITIZED"))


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
        for pair in PAIRS:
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
            for policy in ([], ["--raw"]):  # the library's own failure, checked or not
                with self.subTest(args=args, policy=policy):
                    r = run(*policy, *args)
                    self.assertEqual(r.returncode, 1)
                    self.assertEqual(r.stdout, "")
                    self.assertRegex(r.stderr, r"(?m)^zyr-ah: %s: impossible: no state \(status 0\): " % args[0])
                    j = run(*policy, *args, "--json")
                    self.assertEqual(j.returncode, 1)
                    obj = json.loads(j.stdout)
                    self.assertEqual(obj["status"], "impossible")
                    self.assertIn("library_failed", [f["code"] for f in obj["findings"]])
                    self.assertFalse(set(obj) & set(SYMBOLS), obj)
                    c = run(*policy, *args, "--csv")
                    self.assertEqual(c.returncode, 1)
                    self.assertEqual(c.stdout.splitlines()[1], "," * 7 + "impossible")

    def test_help_and_version(self):
        r = run("--help")
        self.assertEqual(r.returncode, 0)
        for word in PAIRS + ["psat", "tsat", "humspe", "enthalp", "--json", "--csv", "--digits", "--strict",
                             "--raw", "Checks", "Batch", "Exit status", "Examples"]:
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
            (["tshr", "--jobs", "0"], r"--jobs: '0' is not a whole number from 1 to 1024"),
            (["tshr", "--jobs", "2.5"], r"--jobs: '2.5' is not"),
            (["tshr", "--jobs", "x"], r"--jobs: 'x' is not"),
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

    def test_failed_state_is_a_row_without_numbers_and_exit_1(self):
        r = run("tsv", stdin="20,0.84\n20,0.8\n25,0.86\n")
        self.assertEqual(r.returncode, 1)
        rows = r.stdout.splitlines()[1:]
        self.assertEqual(rows[1], "2," + "," * 7 + "impossible")
        self.assertTrue(rows[0].endswith(",ok") and rows[2].endswith(",ok"))
        self.assertRegex(r.stderr, r"^zyr-ah: line 2: tsv: impossible: no state \(status 0\)")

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
        # aside; lines are answered on every processor, some 0.6 MiB each),
        # and not growing.
        if not os.environ.get("ZYR_AH_SANITIZED"):
            limit = 16 * 1024 + 1024 * len(os.sched_getaffinity(0))
            self.assertLess(peaks[1], limit, "peak RSS KiB at 10%% and 90%%: %s" % peaks)
        self.assertLess(peaks[1] - peaks[0], 1024, "peak RSS KiB at 10%% and 90%%: %s" % peaks)


    def test_answers_each_line_while_the_writer_waits(self):
        # A co-process: one line in, wait for its answer, the next line;
        # with --jobs too, each line is answered at once, on one thread.
        for args in (["tshr"], ["tshr", "--jobs", "8"]):
            with self.subTest(args=args):
                self.co_process(args)

    def co_process(self, args):
        proc = subprocess.Popen([EXE, *args], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL)
        got = b""

        def answer(line, row_start):
            nonlocal got
            proc.stdin.write(line)
            proc.stdin.flush()
            deadline = 30
            while not re.search(rb"(^|\n)" + row_start + rb"[^\n]*\n", got):
                ready, _, _ = select.select([proc.stdout], [], [], deadline)
                self.assertTrue(ready, "no answer to %r while the writer waits; got %r" % (line, got))
                chunk = os.read(proc.stdout.fileno(), 65536)
                self.assertTrue(chunk, got)
                got += chunk

        try:
            answer(b"20,0.5\n", rb"1,20,13\.76")
            answer(b"25 0.4\r", rb"2,25,")      # a lone CR ends the line at once
            answer(b"\n30,0.3\r\n", rb"3,30,")  # ... and the LF after it is not a line
            self.assertEqual(threads_of(proc.pid), 1)
        finally:
            proc.stdin.close()
            got += proc.stdout.read()
            self.assertEqual(proc.wait(), 0)
        self.assertEqual([l.split(b",")[0] for l in got.splitlines()], [b"line", b"1", b"2", b"3"])

    def test_line_ends_byte_order_mark_and_trailing_empty_fields(self):
        cases = [  # (input, line numbers answered, messages)
            (b"\xef\xbb\xbf20,0.5\n25,0.4\n", ["1", "2"], []),  # Excel's "CSV UTF-8"
            (b"20,0.5\r25,0.4\r30,0.3", ["1", "2", "3"], []),   # lone CR, no end on the last
            (b"20,0.5\r\n25,0.4\r30,0.3\n\r35,0.2\n", ["1", "2", "3", "5"], []),
            # One rule: empty fields at the end do not count, however many.
            (b"20,0.5,\n20,0.5,101325,\n20,0.5,,,\n20 , 0.5 , , \n", ["1", "2", "3", "4"], []),
            (b",,,\n \t\n20,0.5\n", ["3"], []),
            (b"20,,90000\n", [], [r"line 1, field 2: missing value for hr"]),
            (b"20,0.5,,90000\n", [], [r"line 1, field 4: extra value '90000'"]),
            # A byte-order mark inside the input is a character like any other.
            (b"20,0.5\n\xef\xbb\xbf25,0.4\n", ["1"], [r"line 2, field 1: ts is not a number: '\\ufeff25'"]),
        ]
        for text, answered, messages in cases:
            with self.subTest(text=text):
                r = run_bytes("tshr", stdin=text)
                rows = r.stdout.decode().splitlines()
                self.assertEqual(rows[0], "line," + ",".join(SYMBOLS) + ",status")
                self.assertEqual([row.split(",")[0] for row in rows[1:]], answered)
                errors = r.stderr.decode().splitlines()
                self.assertEqual(len(errors), len(messages), errors)
                for e, m in zip(errors, messages):
                    self.assertRegex(e, m)
                self.assertEqual(r.returncode, 2 if messages else 0)
                for row in rows[1:]:  # every one of them the state of its line's numbers
                    self.assertTrue(row.endswith(",ok"), row)
        bom = run_bytes("tshr", stdin=b"\xef\xbb\xbf20,0.5\r").stdout
        self.assertEqual(bom, run_bytes("tshr", stdin=b"20,0.5\n").stdout)

    def test_long_batches_answer_every_line_as_the_one_off_command(self):
        # Lines are answered in blocks (up to a read or 1024 lines; short
        # lines here, so that both ends occur): across the block ends every
        # row is its own line's state, skipped lines and warnings keep their
        # order, and the states are those of the one-off command, to the last digit.
        ranges = {"ts": (-30, 55), "th": (-30, 40), "tr": (-30, 40), "hr": (0.02, 1.05),
                  "om": (0.0005, 0.04), "v": (0.72, 0.98), "h": (-20, 140)}
        rng = random.Random(3)
        n = 2600
        for pair in ("tshr", "hrh", "hth", "tsv", "trth"):
            with self.subTest(pair=pair):
                a, b = (ranges[s] for s in pair_inputs(pair))
                lines, states = [], {}
                for no in range(1, n + 1):
                    if no % 401 == 0:
                        lines.append("%s,x" % no)  # skipped
                    else:
                        x, y = "%.3g" % rng.uniform(*a), "%.3g" % rng.uniform(*b)
                        p = 9000 if no % 397 == 0 else None  # a domain warning
                        lines.append(x + "," + y + ("" if p is None else ",%d" % p))
                        states[no] = (x, y, p)
                r = run(pair, "--json", "--digits", "17", stdin="\n".join(lines) + "\n")
                rows = json_lines(r.stdout)
                self.assertEqual([row["line"] for row in rows], sorted(states))
                said = [int(m.group(1)) for m in re.finditer(r"^zyr-ah: line (\d+)", r.stderr, re.M)]
                self.assertEqual(said, sorted(said), "messages in line order")
                self.assertTrue({401, 802, 1203, 1604, 2005, 2406} <= set(said))
                self.assertTrue({397, 1191, 1985} <= set(said))
                for no in (1, 2, 1023, 1024, 1025, 1026, 1191, 2047, 2048, 2049, n):
                    x, y, p = states[no]
                    one = json.loads(run(pair, x, y, "--json", "--digits", "17",
                                         *(["-p", str(p)] if p else [])).stdout)
                    self.assertEqual(rows[[row["line"] for row in rows].index(no)], dict(one, line=no), no)

    def test_exit_status_the_highest_wins(self):
        # 0 all done; 1 a failed (or out-of-range) state; 2 a skipped line; 3 I/O.
        cases = [("20,0.84\n", 0), ("20,0.8\n", 1), ("20,x\n", 2),
                 ("20,0.8\n20,x\n", 2), ("20,x\n20,0.8\n20,0.84\n", 2)]
        for text, status in cases:
            with self.subTest(text=text):
                self.assertEqual(run("tsv", stdin=text).returncode, status)
        self.assertEqual(run("hrh", stdin="0.05,200\n0.5,50\n").returncode, 1)
        self.assertEqual(run("hrh", stdin="0.05,200\n0.5,x\n").returncode, 2)
        with open("/dev/full", "wb") as full:
            r = run_bytes("tsv", stdin=b"20,0.8\n20,x\n", stdout=full)
        self.assertEqual(r.returncode, 3, r.stderr)
        helptext = run("--help").stdout
        self.assertRegex(" ".join(helptext.split()), r"Where several apply the highest wins")


def threads_of(pid):
    """How many threads a running process has."""
    return len(os.listdir("/proc/%d/task" % pid))


class Jobs(unittest.TestCase):
    """Batch lines answered on several threads: the same bytes, the same
    messages and the same exit status as on one."""

    # Blocks hold 512 lines or 32 KiB of text: inputs around both ends.
    BLOCK_LINES, BLOCK_TEXT = 512, 32 << 10

    @classmethod
    def inputs(cls):
        """(name, arguments, input bytes): every kind of line a batch meets."""
        rng = random.Random(28)
        bad = [b"20,abc", b"1,2,3,4", b"30", b"20,,90000", b" 25 , 0.4 ", b"# comment", b"", b",,,",
               b"\xef\xbb\xbf25,0.4", b"20,0.5,x", b"20,0.5,9000", b"60,0.9", b"-50,0.5", b"20,1.2"]

        def lines(n, every=37):
            out = []
            for no in range(1, n + 1):
                if no % every == 0:
                    out.append(bad[(no // every) % len(bad)])
                else:
                    out.append(b"%.4g,%.3g" % (rng.uniform(-30, 55), rng.uniform(0.02, 1.02)))
            return out

        ends = [b"\n", b"\r\n", b"\r"]
        mixed = b"".join(l + ends[i % 3] for i, l in enumerate(lines(3000)))
        cases = [("mixed lines and line ends", ["tshr"], b"\xef\xbb\xbf" + mixed),
                 ("the same as JSON", ["tshr", "--json", "--digits", "17"], mixed),
                 ("failures", ["tsv"], b"".join(b"20,%.3f\n" % (0.78 + 0.0001 * i) for i in range(1500))),
                 ("a search at its end", ["hrh", "--strict"],
                  b"".join(b"%.2f,%d\n" % (0.05 + i % 90 / 100, -20 + i % 200) for i in range(1300))),
                 ("mixing", ["mix", "tshr", "tshr"],
                  b"".join(b"20,0.5,%d,30,0.5,%d\n" % (i % 7, i % 5) for i in range(1100))),
                 ("a function", ["humspe"], b"".join(b"%d,%d\n" % (i, 90000 + i) for i in range(1200)))]
        for n in (cls.BLOCK_LINES - 1, cls.BLOCK_LINES, cls.BLOCK_LINES + 1, 2 * cls.BLOCK_LINES + 1):
            cases.append(("%d lines" % n, ["tshr"], b"\n".join(lines(n, 101)) + b"\n"))
        # Lines that fill a block by their text; too long lines among them.
        wide = [l + b" " * rng.choice([0, 3000, cls.BLOCK_TEXT // 2]) for l in lines(400, 11)]
        wide[123] = b"1" * (MIB + 1)
        wide[300] = b"25,0.4" + b" " * (MIB - 6)
        cases.append(("wide and too long lines", ["tshr"], b"\n".join(wide)))
        return cases

    def run_from(self, args, data, jobs, pipe):
        """The tool with --jobs jobs on data from a file or through a pipe."""
        if pipe:
            r = run_bytes(*args, "--jobs", str(jobs), stdin=data)
        else:
            with tempfile.TemporaryFile() as f:
                f.write(data)
                f.seek(0)
                r = subprocess.run([EXE, *args, "--jobs", str(jobs)], stdin=f, capture_output=True)
        return r.returncode, r.stdout, r.stderr

    def assert_same(self, got, want, what):
        """got == want, (status, stdout, stderr); a failure shows where they part."""
        self.assertEqual(got[0], want[0], what + ": exit status")
        for name, a, b in (("stdout", got[1], want[1]), ("stderr", got[2], want[2])):
            if a != b:
                at = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
                self.fail("%s: %s parts at byte %d of %d/%d: %r against %r" %
                          (what, name, at, len(a), len(b), a[max(0, at - 80):at + 80], b[max(0, at - 80):at + 80]))

    def test_one_thread_and_eight_give_the_same_bytes(self):
        for name, args, data in self.inputs():
            for pipe in (False, True):
                with self.subTest(name, pipe=pipe):
                    one = self.run_from(args, data, 1, pipe)
                    self.assertIn(one[0], (0, 1, 2), one[2][-300:])
                    self.assertTrue(one[1].startswith(b"line,") or one[1].startswith(b'{"line":'), one[1][:100])
                    for jobs in (8, 3):
                        self.assert_same(self.run_from(args, data, jobs, pipe), one, "--jobs %d" % jobs)
        # The cases reach what they are meant to: skipped lines, findings, failures.
        status, out, err = self.run_from(["tshr"], self.inputs()[0][2], 8, False)
        self.assertEqual(status, 2)
        for said in (b"hr is not a number", b"extra value", b"missing value", b"suspicious", b"impossible"):
            self.assertIn(said, err)
        status, out, err = self.run_from(["tshr"], self.inputs()[-1][2], 8, False)
        self.assertIn(b"line 124: " + TOO_LONG.encode(), err)
        self.assertIn(b"\n301,25,", out)

    def test_a_file_is_answered_on_every_processor(self):
        # The threads start once a block is full and input is waiting.
        if os.cpu_count() < 2 or len(os.sched_getaffinity(0)) < 2:
            self.skipTest("one processor")
        with tempfile.TemporaryFile() as f:
            f.write(b"".join(b"%d,0.%d\n" % (i % 40, 1 + i % 9) for i in range(200_000)))
            f.seek(0)
            proc = subprocess.Popen([EXE, "tshr"], stdin=f, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            most = 1
            for _ in proc.stdout:
                if most == 1:
                    try:
                        most = max(most, threads_of(proc.pid))
                    except FileNotFoundError:
                        break
            self.assertEqual(proc.wait(), 0)
        self.assertGreater(most, 1, "no worker threads on a file")


MIB = 1 << 20
TOO_LONG = "longer than 1 MiB (1048576 bytes)"


def limited(kib):
    """preexec_fn: the address space (ulimit -v) limited to kib KiB.  A
    sanitizer reserves terabytes of shadow memory: no limit there."""
    if SANITIZED:
        return None
    return lambda: resource.setrlimit(resource.RLIMIT_AS, (kib << 10, kib << 10))


def peak_rss_kib(pid):
    """The peak resident size (VmHWM) of a running process, KiB."""
    with open("/proc/%d/status" % pid) as f:
        return int(re.search(r"VmHWM:\s+(\d+)", f.read()).group(1))


class LongLines(unittest.TestCase):
    """A line is at most 1 MiB: a longer one is skipped with a message, with
    memory bounded whatever the input, even a line that never ends."""

    LIMIT_KIB = 48 << 10  # ulimit -v: a few times what the tool needs, far below what a long line would take

    def test_a_line_past_the_limit_is_skipped_and_the_rest_answered(self):
        # Line 2 of each input; the lines around it are answered.  Exactly 1
        # MiB (blanks around a field do not count) is a line like any other.
        pad = lambda text, n: text + b" " * (n - len(text))
        cases = [  # (line 2, its line end, answered)
            (pad(b"25,0.4", MIB), b"\n", True),
            (pad(b"25,0.4", MIB + 1), b"\n", False),
            (pad(b"25,0.4", MIB), b"\r\n", True),
            (pad(b"25,0.4", MIB + 1), b"\r\n", False),
            (pad(b"25,0.4", MIB + 1), b"\r", False),
            (b"1" * (10 << 20), b"\n", False),     # one long number
            (b"1," * (5 << 20), b"\n", False),     # numbers and commas
            (b"," * (10 << 20), b"\n", False),     # no fields at all
            (b"# " * (5 << 20), b"\n", False),     # a comment
            (b"\0" * (10 << 20), b"\n", False),    # nothing but NUL bytes
        ]
        for line, end, answered in cases:
            with self.subTest(line=line[:8], size=len(line), end=end), tempfile.TemporaryFile() as f:
                f.write(b"20,0.5\n" + line + end + b"30,0.3\n")
                f.seek(0)
                r = subprocess.run([EXE, "tshr"], stdin=f, capture_output=True, preexec_fn=limited(self.LIMIT_KIB))
                rows = [row.split(b",")[0] for row in r.stdout.splitlines()]
                if answered:
                    self.assertEqual((r.returncode, r.stderr), (0, b""))
                    self.assertEqual(rows, [b"line", b"1", b"2", b"3"])
                else:
                    self.assertEqual(r.returncode, 2, r.stderr[-300:])
                    self.assertEqual(r.stderr.decode(), "zyr-ah: line 2: %s; line skipped\n" % TOO_LONG)
                    self.assertEqual(rows, [b"line", b"1", b"3"])
        # The last line, without an end; and a too long line in JSON.
        r = run_bytes("tshr", "--json", stdin=b"20,0.5\n" + b"9" * (MIB + 1), preexec_fn=limited(self.LIMIT_KIB))
        self.assertEqual((r.returncode, [row["line"] for row in json_lines(r.stdout.decode())]), (2, [1]))
        self.assertEqual(r.stderr.decode(), "zyr-ah: line 2: %s; line skipped\n" % TOO_LONG)

    def test_memory_stays_bounded_on_a_10_mb_line(self):
        # Through a pipe, so that the tool still runs when its peak resident
        # size is read: the line has gone through, the line after it not yet.
        proc = subprocess.Popen([EXE, "tshr"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, preexec_fn=limited(self.LIMIT_KIB))
        with proc:
            proc.stdin.write(b"20,0.5\n" + b"1" * (10 << 20) + b"\n")
            proc.stdin.flush()
            ready, _, _ = select.select([proc.stderr], [], [], 60)
            self.assertTrue(ready, "no message about the long line")
            self.assertEqual(proc.stderr.readline().decode(), "zyr-ah: line 2: %s; line skipped\n" % TOO_LONG)
            rss = peak_rss_kib(proc.pid)
            out, err = proc.communicate(b"25,0.4\n")
        self.assertEqual((proc.returncode, err), (2, b""))
        self.assertEqual([row.split(b",")[0] for row in out.splitlines()], [b"line", b"1", b"3"])
        if not SANITIZED:
            self.assertLess(rss, 16 << 10, "peak RSS KiB")

    def endless(self, args, said):
        """The tool on /dev/zero, a line that never ends, under the limit:
        it says so at once, then reads on at bounded memory until stopped."""
        with open("/dev/zero", "rb") as zero:
            proc = subprocess.Popen([EXE, *args], stdin=zero, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                    preexec_fn=limited(self.LIMIT_KIB))
        try:
            ready, _, _ = select.select([proc.stderr], [], [], 60)
            self.assertTrue(ready, "no message about the endless line")
            self.assertEqual(proc.stderr.readline().decode(), said)
            # Reading on: twenty times the limit and more goes through.
            with open("/proc/%d/io" % proc.pid) as io_:
                start = int(re.search(r"rchar: (\d+)", io_.read()).group(1))
            read = start
            for _ in range(600):
                if read - start > 20 * (self.LIMIT_KIB << 10) or proc.poll() is not None:
                    break
                select.select([], [], [], 0.05)
                with open("/proc/%d/io" % proc.pid) as io_:
                    read = int(re.search(r"rchar: (\d+)", io_.read()).group(1))
            self.assertIsNone(proc.poll(), "the tool ended on an endless line")
            self.assertGreater(read - start, 20 * (self.LIMIT_KIB << 10))
            if not SANITIZED:
                self.assertLess(peak_rss_kib(proc.pid), 16 << 10, "peak RSS KiB")
        finally:
            proc.kill()
            proc.wait()
            proc.stderr.close()

    def test_an_endless_line_says_so_at_once_and_keeps_memory_bounded(self):
        self.endless(["tshr"], "zyr-ah: line 1: %s; line skipped\n" % TOO_LONG)
        self.endless(["chart", "--points", "-"], "zyr-ah: chart: standard input:1: the row is %s\n" % TOO_LONG)
        self.endless(["chart", "--points", "/dev/zero"],
                     "zyr-ah: chart: /dev/zero:1: the row is %s\n" % TOO_LONG)

    def test_an_endless_line_ends_with_its_input(self):
        # The same line through a pipe, 64 MiB and then an end: the lines
        # after it are answered and the exit status is that of a skipped line.
        r = run_bytes("tshr", stdin=b"20,0.5\n" + b"\0" * (64 * MIB) + b"\n25,0.4\n",
                      preexec_fn=limited(self.LIMIT_KIB))
        self.assertEqual(r.returncode, 2, r.stderr)
        self.assertEqual(r.stderr.decode(), "zyr-ah: line 2: %s; line skipped\n" % TOO_LONG)
        self.assertEqual([row.split(b",")[0] for row in r.stdout.splitlines()], [b"line", b"1", b"3"])

    def test_out_of_memory_is_a_message_and_status_3_never_an_abort(self):
        # Limits from where the program cannot even load to where it has room
        # for its longest line: at each it loads and answers, or says it is
        # out of memory (what was answered before still goes out).
        if SANITIZED:
            self.skipTest("a sanitizer's allocator reserves far more than any limit here")
        seen = set()
        with tempfile.TemporaryFile() as f:
            f.write(b"20,0.5\n" + b"1" * (3 * MIB) + b"\n25,0.4\n")
            # The window between the two ends is the line's buffer, 2 MiB: steps of a quarter of it.
            for kib in range(2 << 10, 24 << 10, 512):
                f.seek(0)
                r = subprocess.run([EXE, "tshr"], stdin=f, capture_output=True, preexec_fn=limited(kib))
                if (r.returncode == 127 and b"error while loading shared libraries" in r.stderr) or (
                        r.returncode == -signal.SIGABRT and r.stderr == b"terminate called without an active exception\n"):
                    continue  # before the tool: the loader, or the C++ run-time without room for its exceptions
                seen.add(r.returncode)
                with self.subTest(kib=kib):
                    self.assertIn(r.returncode, (2, 3), r.stderr)
                    if r.returncode == 3:
                        self.assertRegex(r.stderr, rb"zyr-ah: out of memory\n$")
                    else:
                        self.assertEqual([row.split(b",")[0] for row in r.stdout.splitlines()], [b"line", b"1", b"3"])
        self.assertEqual(seen, {2, 3}, "the limits did not reach both ends")


class InputOutputErrors(unittest.TestCase):
    """Every write, the final flush and the close are checked, and so is every read."""

    def assert_io_error(self, r, what, why):
        self.assertEqual(r.returncode, 3, r.stderr)
        self.assertRegex(r.stderr.decode(), r"^zyr-ah: cannot %s: %s\n$" % (what, why))

    def test_a_full_device(self):
        batch = "".join("%d,15\n" % (20 + i % 10) for i in range(20000)).encode()
        cases = [(["tshr", "20", "0.5"], b""), (["psat", "25"], b""), (["--help"], b""), (["--version"], b""),
                 (["hrh", "0.5", "50", "--json"], b""), (["tsth"], batch), (["tsth", "--json"], batch),
                 (["mix", "tshr", "30", "0.5", "1", "tshr", "20", "0.5", "1"], b""),
                 (["chart"], b""), (["chart", "--help"], b"")]
        with open("/dev/full", "wb") as full:
            for args, stdin in cases:
                with self.subTest(args=args):
                    r = run_bytes(*args, stdin=stdin, stdout=full)
                    self.assert_io_error(r, "write the output", "No space left on device")

    def test_a_disk_that_fills_up(self):
        # A file-size limit of 64 KiB stands for a small disk: the write that
        # crosses it fails (EFBIG, with SIGXFSZ ignored), and the tool says so.
        def limit():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (65536, 65536))

        batch = "".join("%d,15\n" % (20 + i % 10) for i in range(10000)).encode()
        with tempfile.TemporaryFile() as f:
            r = run_bytes("tsth", stdin=batch, stdout=f, preexec_fn=limit)
            self.assert_io_error(r, "write the output", "File too large")
            self.assertEqual(os.fstat(f.fileno()).st_size, 65536)

    def test_closed_standard_output(self):
        for args in (["tshr", "20", "0.5"], ["--help"], ["tsth", "--json"], ["chart"]):
            with self.subTest(args=args):
                r = run_bytes(*args, stdin=b"20,15\n", stdout=None, preexec_fn=lambda: os.close(1))
                self.assert_io_error(r, "write the output", "Bad file descriptor")
        # Nothing to write (a failed state shows no table): no output error.
        r = run_bytes("tsv", "20", "0.8", stdout=None, preexec_fn=lambda: os.close(1))
        self.assertEqual(r.returncode, 1, r.stderr)

    def test_read_errors_are_not_the_end_of_the_input(self):
        directory = os.open("/", os.O_RDONLY)
        try:
            r = subprocess.run([EXE, "tshr"], stdin=directory, capture_output=True)
        finally:
            os.close(directory)
        self.assert_io_error(r, "read the input", "Is a directory")
        self.assertEqual(r.stdout, b"line," + ",".join(SYMBOLS).encode() + b",status\n")
        r = subprocess.run([EXE, "tshr"], capture_output=True, preexec_fn=lambda: os.close(0))
        self.assert_io_error(r, "read the input", "Bad file descriptor")


class Numbers(unittest.TestCase):
    """One parser for every number: positions, options and batch fields."""

    def test_what_is_not_a_number_anywhere(self):
        bad = [("", "is not a number"), ("0x1p3", "is not a number"), ("1e400", "is out of the range of a double"),
               ("5Pa", "is not a number"), ("1e", "is not a number"), ("++5", "is not a number"),
               (" 5", "is not a number"), ("1,5", "is not a number")]
        for text, why in bad:
            with self.subTest(text=text):
                quoted = re.escape("'%s'" % text)
                for args, where in [(["tshr", "20", text], "argument 2: hr"),
                                    (["tshr", "20", "0.5", "-p", text], "-p: the pressure"),
                                    (["--altitude", text, "tshr", "20", "0.5"], "--altitude"),
                                    (["--units", "ip", "tshr", "68", "0.5", "-p", text], "-p: the pressure"),
                                    (["chart", "-p", text], "chart: -p: the pressure"),
                                    (["chart", "--altitude", text], "chart: --altitude"),
                                    (["chart", "--tmin", text], "chart: --tmin")]:
                    r = run(*args)
                    self.assertEqual((r.returncode, r.stdout), (2, ""), (args, r.stderr))
                    self.assertRegex(r.stderr, "^zyr-ah: %s %s: %s\n$" % (re.escape(where), why, quoted))
                if text and not re.search(r"[\s,]", text):  # a batch field cannot hold blanks or commas
                    r = run("tshr", stdin="20,0.5,%s\n" % text)
                    self.assertEqual(r.returncode, 2)
                    self.assertRegex(r.stderr, "line 1, field 3: p %s: %s; line skipped" % (why, quoted))

    def test_a_number_means_the_same_everywhere(self):
        for text in ("90000", "+9e4", "9.0E+04", "90000.000"):
            with self.subTest(text=text):
                option = json.loads(run("tshr", "20", "0.5", "-p", text, "--json").stdout)
                field = json_lines(run("tshr", "--json", stdin="20 0.5 %s\n" % text).stdout)[0]
                del field["line"]
                self.assertEqual(option, field)
                self.assertEqual(option, json.loads(run("tshr", "+20", "5e-1", "-p", "90000", "--json").stdout))

    def test_the_pressure_option_with_an_equals_sign(self):
        # -p=90000 as -p 90000 (the argument parser would leave '=90000').
        want = json.loads(run("tshr", "20", "0.5", "-p", "90000", "--json").stdout)
        for args in (["-p=90000"], ["-p90000"], ["--pressure=90000"], ["--pressure", "90000"]):
            with self.subTest(args=args):
                r = run("tshr", "20", "0.5", *args, "--json")
                self.assertEqual((r.returncode, r.stderr, json.loads(r.stdout)), (0, "", want))
        self.assertIn(b"90.000 kPa", run_bytes("chart", "-p=90000").stdout)
        for text in ("=", "==90000", "=x"):
            r = run("tshr", "20", "0.5", "-p" + text)
            self.assertEqual((r.returncode, r.stderr), (2, "zyr-ah: -p: the pressure is not a number: '%s'\n" % text))

    def test_digits_is_a_whole_number_from_1_to_17(self):
        for text in ("0", "18", "3.5", "0x10", "", "-1", "nan"):
            with self.subTest(text=text):
                r = run("psat", "25", "--digits", text)
                self.assertEqual(r.returncode, 2)
                self.assertRegex(r.stderr, r"--digits: '.*' is not a whole number from 1 to 17")
        self.assertEqual(run("psat", "25", "--digits", "3e0").stdout, "3.17e+03\n")


class Messages(unittest.TestCase):
    """Offending input is quoted: escaped where a terminal would act on it, cut when long."""

    def assert_printable(self, err):
        self.assertFalse(re.search(rb"[\x00-\x09\x0b-\x1f\x7f]", err), err)
        self.assertNotIn("\u202e".encode(), err)

    def test_control_bytes_and_invisible_characters_are_escaped(self):
        cases = [  # (arguments, batch input, what the message shows)
            (["tshr", "20", "\x1b[2J"], None, r"argument 2: hr is not a number: '\\x1b\[2J'"),
            (["tshr", "20", "a\u202eb\u200b"], None, r"'a\\u202eb\\u200b'"),
            (["fr\x07ob", "1", "2"], None, r"unknown command 'fr\\x07ob'"),
            (["tshr", "20", "0.5", "--bo\x1bgus"], None, r"--bo\\x1bgus"),
            (["tshr", "20", "it's"], None, r"'it\\'s'"),
            (["tshr"], b"20,\x1b[31mred\x00x\n", r"line 1, field 2: hr is not a number: '\\x1b\[31mred\\x00x'"),
            (["tshr"], b"20,\xff\xfe\xc2\x9b\n", r"'\\xff\\xfe\\u009b'"),   # not UTF-8; a C1 control
            (["tshr"], b"20,50\xc2\xb0C\n", r"'50°C'"),                  # UTF-8 stays as it is
            (["tshr"], b"20\t0.5\t1\t2\n", r"extra value '2'"),
        ]
        for args, stdin, shown in cases:
            with self.subTest(args=args, stdin=stdin):
                r = run_bytes(*args, stdin=stdin or b"")
                self.assertEqual(r.returncode, 2)
                self.assert_printable(r.stderr)
                self.assertRegex(r.stderr.decode(), shown)

    def test_spaces_other_than_the_blank_are_escaped(self):
        # They look like a blank, but the parser takes no blank inside a number.
        for char in ["\u00a0", "\u2003", "\u2009", "\u202f", "\u205f", "\u3000", "\u1680"]:
            shown = r"\u%04x" % ord(char)
            with self.subTest(char=shown):
                r = run("tshr", "20", "0.5" + char)
                self.assertEqual((r.returncode, r.stderr), (2, "zyr-ah: argument 2: hr is not a number: '0.5%s'\n" % shown))
                r = run("tshr", stdin="20,%s0.5\n" % char)
                self.assertIn("hr is not a number: '%s0.5'" % shown, r.stderr)

    def test_long_values_are_shortened(self):
        long = "9" * 100000
        cases = [(["tshr", "20", "x" + long], b"", r"'x9{39}…' \(100001 bytes\)"),
                 (["tshr"], b"20," + long.encode() + b"\n", r"'9{40}…' \(100000 bytes\)"),
                 (["frob" + long], b"", r"'frob9{36}…' \(100004 bytes\)")]
        for args, stdin, shown in cases:
            with self.subTest(shown=shown):
                r = run_bytes(*args, stdin=stdin)
                self.assertEqual(r.returncode, 2)
                self.assertLess(len(r.stderr), 400, r.stderr[:400])
                self.assertRegex(r.stderr.decode(), shown)



# The I-P units from their definitions (independent of the tool's constants).
LB = 0.45359237                    # kg
FT = 0.3048                        # m
BTU_PER_LB = 2.326                 # kJ/kg (International Table Btu)
PSI = LB * 9.80665 / 0.0254 ** 2   # Pa: lbf/in²
INHG = 3386.389                    # Pa: conventional inch of mercury
H_DRY_0F = 1.006 * (0 - 32) / 1.8  # kJ/kg: the library's dry air at 0 °F


def to_ip(sym, x, grains=False, inhg=False):
    """An SI value as the I-P value of the same quantity."""
    if sym in ("ts", "th", "tr", "t", "tsat"):
        return x * 1.8 + 32
    if sym in ("om", "humspe"):
        return x * 7000 if grains else x
    if sym == "v":
        return x * LB / FT ** 3
    if sym in ("h", "enthalp"):
        return (x - H_DRY_0F) / BTU_PER_LB
    if sym in ("p", "pv", "psat"):
        return x / (INHG if inhg else PSI)
    if sym == "rho":
        return x * FT ** 3 / LB
    if sym == "dv":
        return x * FT ** 3 / LB * (7000 if grains else 1)
    return x  # hr, mu


def to_si(sym, x, grains=False, inhg=False):
    one = to_ip(sym, 1.0, grains, inhg) - to_ip(sym, 0.0, grains, inhg)
    return (x - to_ip(sym, 0.0, grains, inhg)) / one


def state_json(*args):
    r = run(*args, "--json")
    return r, (json.loads(r.stdout) if r.stdout else None)


class Units(unittest.TestCase):
    def test_a_state_given_in_ip_is_the_si_state(self):
        # The SI state, given as each pair in I-P (psia, or inHg; lb/lb, or
        # grains), comes back in I-P; converted to SI it is the SI state to the
        # conversions' rounding (a search may end a step apart: 1e-9).
        _, ref = state_json("tsom", "27", "0.012", "-p", "90000")
        options = [((), False, False), (("--grains",), True, False), (("--inhg",), False, True)]
        for pair in PAIRS:
            a, b = pair_inputs(pair)
            _, si = state_json(pair, repr(ref[a]), repr(ref[b]), "-p", "90000")
            for flags, grains, inhg in options:
                with self.subTest(pair=pair, flags=flags):
                    r, ip = state_json("--units", "ip", *flags, pair, repr(to_ip(a, ref[a], grains)),
                                       repr(to_ip(b, ref[b], grains)), "-p", repr(to_ip("p", 90000.0, inhg=inhg)))
                    self.assertEqual((r.returncode, ip["status"]), (0, "ok"), r.stderr)
                    search = pair in ("hrh", "hrth", "hth", "omth", "trth")
                    for sym in SYMBOLS:
                        back = to_si(sym, ip[sym], grains)
                        self.assertTrue(math.isclose(back, si[sym], rel_tol=1e-9 if search else 1e-12,
                                                     abs_tol=1e-12), (sym, back, si[sym]))

    def test_ip_outputs_are_the_si_outputs_converted(self):
        # Each kind's factor and datum, against the definitions above.
        _, si = state_json("tshr", "30", "0.6", "--more")
        for flags, grains, inhg in [((), False, False), (("--grains", "--inhg"), True, True)]:
            with self.subTest(flags=flags):
                _, ip = state_json("--units", "ip", *flags, "tshr", repr(to_ip("ts", 30.0)), "0.6", "--more")
                for sym in SYMBOLS + ["p", "pv", "mu", "rho", "dv"]:
                    self.assertTrue(math.isclose(ip[sym], to_ip(sym, si[sym], grains, inhg), rel_tol=1e-13),
                                    (sym, ip[sym], to_ip(sym, si[sym], grains, inhg)))
        table = run("--units", "ip", "--grains", "--inhg", "tshr", "86", "0.6", "--more").stdout
        for unit in ["°F", "gr/lb", "ft³/lb", "Btu/lb", "inHg", "lb/ft³", "gr/ft³"]:
            self.assertIn(unit, table)

    def test_enthalpy_datum_is_dry_air_at_0F(self):
        cases = [(["enthalp", "0", "0"], 0.0),                        # dry air at 0 °F
                 (["enthalp", "32", "0"], 1.006 * 160 / 9 / 2.326),   # ≈ 0.240 Btu/(lb °F) · 32 °F
                 (["enthalp", "32", "0.01"], (1.006 * 160 / 9 + 25) / 2.326)]  # water counts from 32 °F
        for args, want in cases:
            with self.subTest(args=args):
                got = float(run("--units", "ip", "--digits", "17", *args).stdout)
                self.assertAlmostEqual(got, want, delta=1e-12)
        self.assertAlmostEqual(cases[1][1], 0.240 * 32, delta=0.01)

    def test_altitude_gives_the_handbook_standard_atmosphere(self):
        # ASHRAE Handbook—Fundamentals (2017), ch. 1, Table 1: standard
        # atmospheric data.  The SI column is the relation's own, to 1 Pa.
        si = [(-500, 107478), (0, 101325), (500, 95461), (1000, 89875), (1500, 84556),
              (4000, 61640), (10000, 26436)]
        for z, kpa in si:
            with self.subTest(z=z):
                _, s = state_json("--altitude", str(z), "tshr", "20", "0.5", "--more")
                self.assertAlmostEqual(s["p"], kpa, delta=1)
                _, at_p = state_json("-p", repr(s["p"]), "tshr", "20", "0.5", "--more")
                self.assertEqual(s, at_p)
        # I-P: feet through metres; the I-P table (the 1976 standard atmosphere
        # itself) lies within 0.003 psia of the relation up to 10 000 ft.
        for z, psia in [(-1000, 15.236), (0, 14.696), (1000, 14.175), (3000, 13.173), (10000, 10.108)]:
            with self.subTest(ft=z):
                _, s = state_json("--units", "ip", "--altitude", str(z), "tshr", "68", "0.5", "--more")
                metres = json.loads(run("--altitude", repr(z * FT), "tshr", "20", "0.5", "--more", "--json").stdout)
                self.assertTrue(math.isclose(s["p"], metres["p"] / PSI, rel_tol=1e-14))
                self.assertAlmostEqual(s["p"], psia, delta=0.003)
        _, s = state_json("--units", "ip", "--inhg", "--altitude", "0", "tshr", "68", "0.5", "--more")
        self.assertAlmostEqual(s["p"], 29.921, delta=0.0005)

    def test_batch_fields_are_in_the_chosen_units(self):
        r = run("--units", "ip", "tshr", "--json", stdin="68,0.5\n68 0.5 13.053\n")
        a, b = json_lines(r.stdout)
        self.assertAlmostEqual(a["ts"], 68.0, delta=1e-12)
        _, one = state_json("--units", "ip", "tshr", "68", "0.5", "-p", "13.053")
        del b["line"]
        self.assertEqual(b, one)

    def test_unit_options_that_do_not_fit(self):
        cases = [(["--grains", "tshr", "20", "0.5"], r"--grains needs --units ip"),
                 (["--inhg", "tshr", "20", "0.5"], r"--inhg needs --units ip"),
                 (["--units", "us", "tshr", "20", "0.5"], r"--units"),
                 (["--altitude", "1000", "-p", "90000", "tshr", "20", "0.5"], r"excludes"),
                 (["--altitude", "1000", "psat", "20"], r"psat does not use a pressure"),
                 (["--strict", "--raw", "tshr", "20", "0.5"], r"excludes"),
                 (["chart", "--grains"], r"^zyr-ah: chart: --grains needs --units ip"),
                 (["chart", "--units", "us"], r"--units"),
                 (["chart", "--altitude", "1000", "-p", "90000"], r"excludes"),
                 (["--altitude", "1000", "chart"], r"chart takes its options after its name")]
        for args, message in cases:
            with self.subTest(args=args):
                r = run(*args)
                self.assertEqual((r.returncode, r.stdout), (2, ""))
                self.assertRegex(r.stderr, message)


    def test_an_altitude_outside_the_standard_atmosphere_is_suspicious(self):
        # The relation is the troposphere's: beyond it the pressure is a guess
        # (a warning, the numbers kept), far beyond it none (1 - 2.25577e-5 z
        # < 0 above 44 331 m: no pressure, no state).
        cases = [  # (arguments, exit status, lines of the table, messages)
            (["--altitude", "12000", "tshr", "20", "0.5"], 0, 7,
             ["suspicious: altitude = 12000 m is outside the standard atmosphere's -5000 m to 11000 m"]),
            (["--units", "ip", "--altitude", "40000", "tshr", "68", "0.5"], 0, 7,
             ["suspicious: altitude = 40000 ft is outside the standard atmosphere's -16404.199 ft to 36089.239 ft"]),
            (["--strict", "--altitude", "12000", "tshr", "20", "0.5"], 1, 0,
             ["suspicious: altitude = 12000 m is outside the standard atmosphere's -5000 m to 11000 m"]),
            (["--altitude", "50000", "tshr", "20", "0.5"], 1, 0,
             ["suspicious: altitude = 50000 m is outside the standard atmosphere's -5000 m to 11000 m",
              "impossible: p = nan Pa is not a finite number"]),
        ]
        for args, status, lines, messages in cases:
            with self.subTest(args=args):
                r = run(*args)
                self.assertEqual((r.returncode, len(r.stdout.splitlines())), (status, lines), r.stderr)
                self.assertEqual(r.stderr.splitlines(), ["zyr-ah: tshr: " + m for m in messages])
        # The chart at such an altitude: drawn with the warning, or with
        # --strict not at all.
        r = run("chart", "--units", "ip", "--altitude", "40000")
        self.assertEqual((r.returncode, r.stderr), (0, "zyr-ah: chart: suspicious: altitude = 40000 ft is outside "
                                                       "the standard atmosphere's -16404.199 ft to 36089.239 ft\n"))
        self.assertIn("<svg", r.stdout)
        r = run("chart", "--strict", "--altitude", "12000")
        self.assertEqual((r.returncode, r.stdout), (1, ""))


class Checks(unittest.TestCase):
    """Every state's verdict: states that do not reproduce their inputs, pairs
    that fit two states, values and states outside the physical domain, and
    values that look mistaken.  The wording of each finding is the shared
    table's (tests/verdicts/cases.json, test_verdicts.py); here, what the
    tool does with a verdict."""

    def assert_no_numbers(self, args, kind):
        """The tool gives a state of that kind no numbers, in any format."""
        r, s = state_json(*args)
        self.assertEqual((r.returncode, s["status"]), (1, kind), r.stderr)
        self.assertFalse(set(s) & set(SYMBOLS), s)
        table = run(*args)
        self.assertEqual((table.returncode, table.stdout), (1, ""))
        self.assertEqual(run(*args, "--csv").stdout.splitlines()[1], "," * 7 + kind)
        return r, s

    def test_a_search_held_at_its_interval_end_is_out_of_range(self):
        cases = [  # (arguments, kind, what the message says)
            (["hrh", "0.05", "200"], "out-of-range",
             r"h = 200 kJ/kg is not reached: the state gives 189\.93242 kJ/kg "
             r"\(the dry bulb is searched from -25 °C to 100 °C\)"),
            (["hrth", "0.5", "60"], "impossible", r"hr = 0\.5 is not reached: the state gives 1\.66"),  # and worse
            (["hth", "50", "10"], "out-of-range",
             r"h = 50 kJ/kg is not reached: the state gives 29\.22.*from th = 10 °C to 50 °C"),
            (["tshr", "-24.5", "0.01"], "out-of-range", r"th = -25 °C is the end of the wet-bulb search"),
            (["tshr", "-30", "0.5"], "out-of-range", r"th = -30 °C is the end of the wet-bulb search"),
            (["omth", "0.0001", "-30"], "out-of-range", r"th = -30 °C is not reached: the state gives -29\.668326 °C"),
        ]
        for args, kind, message in cases:
            with self.subTest(args=args):
                r, s = self.assert_no_numbers(args, kind)
                self.assertRegex(r.stderr, r"(?m)^zyr-ah: %s: out-of-range: %s" % (args[0], message))
                self.assertIn("out-of-range", [f["kind"] for f in s["findings"]])
                raw, numbers = state_json("--raw", *args)  # the library's numbers, as they are
                self.assertEqual((raw.returncode, raw.stderr, numbers["status"]), (0, "", "unchecked"))
                self.assertEqual(set(SYMBOLS) - set(numbers), set())
        _, s = state_json("--raw", "hrh", "0.05", "200")
        self.assertAlmostEqual(s["h"], 189.93242325638184, delta=1e-9)

    def test_no_flag_where_the_searches_find_the_state(self):
        # States from -20 to 45 °C, 5 to 100 %, given as every pair: none is
        # out of range (saturated air and 0 °C, where searches end at an
        # interval end or run to their limit, included).  A dew point below
        # -40 °C is outside the saturation formula's stated accuracy: a
        # warning, the numbers kept.
        grid = [(t, hr) for t in (-20, -5, 0, 0.5, 10, 20, 32, 45) for hr in (0.05, 0.3, 0.7, 1.0)]
        states = json_lines(run("tshr", "--json", stdin="".join("%r,%r\n" % g for g in grid)).stdout)
        self.assertEqual({s["status"] for s in states}, {"ok", "suspicious"})
        for pair in PAIRS[1:]:
            a, b = pair_inputs(pair)
            # Below 0 °C the (h, th) pair fits two states (test_hth_below_freezing_fits_two_states).
            use = [s for s in states if pair != "hth" or s["ts"] > 0]
            with self.subTest(pair=pair):
                r = run(pair, "--json", stdin="".join("%r,%r\n" % (s[a], s[b]) for s in use))
                got = json_lines(r.stdout)
                flagged = [(g["line"], use[g["line"] - 1]["ts"], use[g["line"] - 1]["hr"])
                           for g in got if g["status"] not in ("ok", "suspicious")]
                self.assertEqual(flagged, [], r.stderr)
                self.assertEqual(r.returncode, 0, r.stderr)

    def test_hth_below_freezing_fits_two_states(self):
        # Below 0 °C enthalpy along a line of constant wet bulb is not
        # monotonic: zyr_hth's residual has two zeros, z and th - z.  Fed back
        # its (h, th), the state at -5 °C and 50 % comes back at -2.07 °C, the
        # other state: both hold, so the pair does not say which is meant.
        _, s = state_json("tshr", "-5", "0.5", "--digits", "17")
        r, v = self.assert_no_numbers(["hth", repr(s["h"]), repr(s["th"])], "ambiguous")
        (two,) = [f for f in v["findings"] if f["code"] == "two_states"]
        self.assertAlmostEqual(two["value"], -2.0675, delta=1e-4)
        self.assertAlmostEqual(two["other_value"], -5, delta=1e-6)
        self.assertIn("ambiguous: h and th fit two states at or below 0 °C: the search found ts = -2.0675042 °C, "
                      "the other has ts = -5.0000002 °C", r.stderr)
        # Where the state found is none the model holds (a negative humidity
        # ratio), the other is named all the same.
        _, s = state_json("tsth", "-10", "-11.49", "--digits", "17")
        r, v = self.assert_no_numbers(["hth", repr(s["h"]), "-11.49"], "impossible")
        self.assertIn("two_states", [f["code"] for f in v["findings"]])
        # Above 0 °C the other zero lies below th, outside the search: one state.
        _, s = state_json("tshr", "5", "0.5", "--digits", "17")
        r, v = state_json("hth", repr(s["h"]), repr(s["th"]))
        self.assertEqual((r.returncode, v["status"]), (0, "ok"), r.stderr)

    def test_values_and_states_outside_the_physical_domain(self):
        cases = [  # (arguments, code of the first finding, its words, kind)
            (["tshr", "20", "1.2"], "hr_is_percent", r"hr = 1\.2 is outside 0…1: relative humidity is a fraction",
             "impossible"),
            (["tshr", "20", "-0.1"], "hr_outside", r"hr = -0\.1 is outside 0…1$", "impossible"),
            (["tsth", "20", "25"], "above", r"th = 25 °C is above ts = 20 °C", "impossible"),
            (["tstr", "20", "25"], "above", r"tr = 25 °C is above ts = 20 °C", "impossible"),
            (["trth", "15", "10"], "above", r"tr = 15 °C is above th = 10 °C", "impossible"),
            (["tsom", "20", "-0.001"], "om_negative", r"om = -0\.001 kg/kg is negative", "impossible"),
            (["tsv", "20", "-1"], "v_not_positive", r"v = -1 m³/kg is not positive", "impossible"),
            (["tshr", "-300", "0.5"], "below_absolute_zero", r"ts = -300 °C is below absolute zero", "impossible"),
            (["tshr", "nan", "0.5"], "not_finite", r"ts = nan °C is not a finite number", "impossible"),
            (["tshr", "20", "0.5", "-p", "-5"], "p_not_positive", r"p = -5 Pa is not positive", "impossible"),
            (["tsom", "20", "0.02"], "hr_outside", r"the state is supersaturated \(hr = 1\.3", "impossible"),
            (["tshr", "20", "0.5", "-p", "101.325"], "pressure_unit",
             r"p = 101\.325 Pa is below 10000 Pa: not an atmospheric pressure in Pa \(101\.325 kPa is 101325 Pa\)",
             "impossible"),  # and at 101 Pa the vapour pressure is above it
            (["tshr", "0", "0.5", "-p", "1013.25"], "pressure_unit",
             r"p = 1013\.25 Pa is below 10000 Pa: not an atmospheric pressure in Pa \(1013\.25 hPa is 101325 Pa\)",
             "suspicious"),
            (["--units", "ip", "tshr", "68", "0.5", "-p", "1.01325"], "pressure_unit",
             r"p = 1\.01325 psia is below 1\.4503774 psia: not an atmospheric pressure in psia "
             r"\(1\.01325 bar is 14\.695949 psia\)", "suspicious"),
            (["tshr", "60", "0.2"], "outside_accuracy",
             r"ts = 60 °C is outside -40 °C to 50 °C, where the saturation pressure's accuracy is stated; "
             r"towards boiling its error in the humidity ratio grows fast", "suspicious"),
        ]
        for args, code, words, kind in cases:
            with self.subTest(args=args):
                r, s = state_json(*args)
                first = s["findings"][0]
                self.assertEqual((s["status"], first["code"]), (kind, code), r.stderr)
                self.assertRegex(first["text"], words)
                self.assertRegex(r.stderr.splitlines()[0], r"^zyr-ah: \w+: %s: %s" % (first["kind"], words))
                if kind == "suspicious":  # a warning: the numbers kept, but with --strict
                    self.assertEqual((r.returncode, set(SYMBOLS) - set(s)), (0, set()))
                    self.assert_no_numbers(["--strict", *args], "suspicious")
                else:
                    self.assert_no_numbers(args, kind)
                raw = run("--raw", *args)  # no checks: the library's numbers, or its own failure
                if "library_failed" in [f["code"] for f in s["findings"]]:
                    self.assertEqual((raw.returncode, raw.stdout), (1, ""))
                else:
                    self.assertEqual((raw.returncode, raw.stderr, len(raw.stdout.splitlines())), (0, "", 7))
        # Plain states say nothing, even with --strict: dry air (whose dew
        # point is no number), saturated air.
        for args in (["tshr", "20", "0.5"], ["tsth", "20", "20"], ["tshr", "20", "1"], ["tshr", "20", "0"]):
            r = run("--strict", *args)
            self.assertEqual((r.returncode, r.stderr), (0, ""), args)

    def test_every_finding_is_reported(self):
        # Findings about the inputs do not hide those about the state they
        # give; what an input's own check said is not said again, and a state
        # computed from a value that is none says nothing more.
        cases = [  # (arguments, the findings in order)
            (["tshr", "20", "0.5", "-p", "1"],
             [r"suspicious: p = 1 Pa is below 10000 Pa: not an atmospheric pressure in Pa \(1 bar is 100000 Pa\)",
              r"impossible: the state has a negative humidity ratio \(om = -0\.62251",
              r"impossible: the state's specific volume is not positive",
              r"impossible: the state's vapour pressure pv = 1169\.2567 Pa is at or above the total pressure p = 1 Pa",
              r"impossible: the state's dew point tr = 9\.2681\d* °C is above its wet bulb th = -8\.2842\d* °C"]),
            (["tshr", "nan", "0.5", "-p", "1"],
             [r"impossible: ts = nan °C is not a finite number", r"suspicious: p = 1 Pa is below"]),
            (["tsom", "20", "-0.001"], [r"impossible: om = -0\.001 kg/kg is negative",
                                         r"impossible: the state's tr = nan °C is not a finite number",
                                         r"impossible: the state's hr = -0\.069774886 is outside 0…1"]),
            (["trth", "15", "10"], [r"impossible: tr = 15 °C is above th = 10 °C",
                                     r"impossible: the state is supersaturated",
                                     r"impossible: the state's dew point tr = 15 °C is above its dry bulb",
                                     r"out-of-range: th = 10 °C is not reached"]),
            (["tsth", "20", "25"], [r"impossible: th = 25 °C is above ts = 20 °C",
                                     r"impossible: the state is supersaturated \(hr = 1\.49",
                                     r"impossible: the state's dew point tr = 26\.61\d* °C is above its dry bulb",
                                     r"impossible: the state's dew point tr = 26\.61\d* °C is above its wet bulb"]),
        ]
        for args, findings in cases:
            with self.subTest(args=args):
                r, s = state_json(*args)
                said = re.findall(r"(?m)^zyr-ah: \w+: (.*)$", r.stderr)
                self.assertEqual(len(said), len(findings), r.stderr)
                for text, pattern in zip(said, findings):
                    self.assertRegex(text, "^" + pattern)
                self.assertEqual(["%s: %s" % (f["kind"], f["text"]) for f in s["findings"]], said)

    def test_checks_in_batch_name_the_line(self):
        r = run("hrh", stdin="0.5,50\n0.05,200\n0.5,50,9000\n")
        self.assertEqual(r.returncode, 1)
        self.assertEqual([row.rsplit(",", 1)[1] for row in r.stdout.splitlines()[1:]],
                         ["ok", "out-of-range", "suspicious"])
        self.assertRegex(r.stderr, r"(?m)^zyr-ah: line 2: hrh: out-of-range: .*\n"
                                   r"zyr-ah: line 3: hrh: suspicious: p = 9000 Pa is below 10000 Pa")
        r = run("--strict", "hrh", stdin="0.5,50\n1.5,50\n0.5,50,9000\n")
        self.assertEqual([row.split(",", 2)[:2] for row in r.stdout.splitlines()[1:]][1:], [["2", ""], ["3", ""]])
        # The altitude of --altitude is a line's only where it has no pressure of its own.
        r = run("--altitude", "12000", "tshr", "--json", stdin="20,0.5\n20,0.5,90000\n")
        self.assertEqual([s["status"] for s in json_lines(r.stdout)], ["suspicious", "ok"])


class More(unittest.TestCase):
    def test_more_properties_from_the_library_results(self):
        for args in (["tshr", "25", "0.4"], ["hrh", "0.5", "50", "-p", "90000"], ["tsth", "-5", "-6"]):
            with self.subTest(args=args):
                r, s = state_json(*args, "--more", "--digits", "17")
                self.assertEqual(list(s), ["status"] + SYMBOLS + ["p", "pv", "mu", "rho", "dv"])
                p = float(args[args.index("-p") + 1]) if "-p" in args else P0
                psat = float(run("--digits", "17", "psat", "--", repr(s["ts"])).stdout)
                om_sat = float(run("humspe", repr(psat), "-p", repr(p), "--digits", "17").stdout)
                self.assertEqual(s["p"], p)
                self.assertTrue(math.isclose(s["pv"], s["hr"] * psat, rel_tol=1e-15))
                self.assertTrue(math.isclose(s["mu"], s["om"] / om_sat, rel_tol=1e-15))
                self.assertTrue(math.isclose(s["rho"], (1 + s["om"]) / s["v"], rel_tol=1e-15))
                self.assertTrue(math.isclose(s["dv"], s["om"] / s["v"], rel_tol=1e-15))
                # The vapour pressure is the one the humidity ratio stands for.
                self.assertTrue(math.isclose(s["om"], 0.62198 * s["pv"] / (p - s["pv"]), rel_tol=1e-12))
        _, s = state_json("tshr", "25", "0.4", "--more")
        self.assertAlmostEqual(s["rho"], 1.18, delta=0.01)       # air near sea level
        self.assertAlmostEqual(s["dv"], 0.0092, delta=0.0001)    # about 9.2 g/m³
        self.assertLess(s["mu"], s["hr"])
        table = run("tshr", "25", "0.4", "--more").stdout.splitlines()
        self.assertEqual([l.split()[0] for l in table], SYMBOLS + ["p", "pv", "mu", "rho", "dv"])
        self.assertEqual(run("tshr", stdin="25,0.4\n", *["--more"]).stdout.splitlines()[0],
                         "line," + ",".join(SYMBOLS) + ",p,pv,mu,rho,dv,status")
        r = run("psat", "25", "--more")
        self.assertEqual(r.returncode, 2)
        self.assertRegex(r.stderr, r"--more adds properties of a state")


class Mix(unittest.TestCase):
    def test_mixing_by_mass_and_energy_balance(self):
        # By hand: 1 kg/s at 30 °C, 0.015 kg/kg with 3 kg/s at 20 °C, 0.005 kg/kg:
        #   om = (0.015 + 3·0.005)/4 = 0.0075
        #   h1 = 1.006·30 + (1.829·30 + 2500)·0.015 = 68.50305
        #   h2 = 1.006·20 + (1.829·20 + 2500)·0.005 = 32.8029
        #   h  = (68.50305 + 3·32.8029)/4 = 41.7279375
        #   ts = (h − 2500·om)/(1.829·om + 1.006) = 22.97794/1.0197175
        om, h = 0.0075, 41.7279375
        ts = (h - 2500 * om) / (1.829 * om + 1.006)
        self.assertAlmostEqual(ts, 22.533, delta=0.001)
        for flows in (("1", "3"), ("0.25", "0.75"), ("1000", "3000")):
            with self.subTest(flows=flows):
                r, s = state_json("mix", "tsom", "30", "0.015", flows[0], "tsom", "20", "0.005", flows[1])
                self.assertEqual((r.returncode, s["status"]), (0, "ok"), r.stderr)
                self.assertTrue(math.isclose(s["om"], om, rel_tol=1e-12), s["om"])
                self.assertTrue(math.isclose(s["h"], h, rel_tol=1e-12), s["h"])
                self.assertTrue(math.isclose(s["ts"], ts, rel_tol=1e-12), s["ts"])
        # The mixture is the state omh gives for that pair; streams may be any pairs.
        _, direct = state_json("omh", repr(om), repr(h))
        _, s = state_json("mix", "tsom", "30", "0.015", "1", "tsom", "20", "0.005", "3")
        for sym in SYMBOLS:
            self.assertTrue(math.isclose(s[sym], direct[sym], rel_tol=1e-12), sym)
        _, a = state_json("tshr", "32", "0.4")
        _, b = state_json("tshr", "24", "0.5")
        _, by_pairs = state_json("mix", "tshr", "32", "0.4", "1", "tsth", "24", repr(b["th"]), "3")
        _, by_hr = state_json("mix", "tshr", "32", "0.4", "1", "tshr", "24", "0.5", "3")
        for sym in SYMBOLS:  # b's wet bulb is a search's answer: equal to 1e-9 or so
            self.assertTrue(math.isclose(by_pairs[sym], by_hr[sym], rel_tol=1e-7), sym)
        self.assertTrue(math.isclose(by_hr["om"], (a["om"] + 3 * b["om"]) / 4, rel_tol=1e-12))

    def test_mix_in_batch_in_ip_and_with_more(self):
        r = run("mix", "tsom", "tsom", "--json", stdin="30,0.015,1,20,0.005,3\n30 0.015 1 20 0.005 3 90000\n")
        a, b = json_lines(r.stdout)
        _, single = state_json("mix", "tsom", "30", "0.015", "1", "tsom", "20", "0.005", "3")
        del a["line"]
        self.assertEqual(a, single)
        _, at_p = state_json("mix", "tsom", "30", "0.015", "1", "tsom", "20", "0.005", "3", "-p", "90000")
        del b["line"]
        self.assertEqual(b, at_p)
        _, ip = state_json("--units", "ip", "mix", "tsom", "86", "0.015", "1", "tsom", "68", "0.005", "3")
        self.assertTrue(math.isclose(to_si("ts", ip["ts"]), single["ts"], rel_tol=1e-12))
        _, more = state_json("mix", "tsom", "30", "0.015", "1", "tsom", "20", "0.005", "3", "--more")
        self.assertEqual(set(more) - set(single), {"p", "pv", "mu", "rho", "dv"})

    def test_what_mixing_cannot_do(self):
        cases = [  # (arguments, exit status, message)
            (["mix", "tsh", "30", "20", "1", "tshr", "20", "0.5", "1"], 1,
             r"mix: impossible: stream 1: no state \(status 0\): ts and h give a negative humidity ratio"),
            (["mix", "tshr", "20", "50", "1", "tshr", "20", "0.5", "1"], 1,
             r"mix: impossible: stream 1: hr = 50 is outside 0…1"),
            (["mix", "tshr", "30", "0.5", "0", "tshr", "20", "0.5", "0"], 1, r"mix: impossible: no mixture: the flows"),
            (["mix", "tshr", "30", "0.5", "-1", "tshr", "20", "0.5", "3"], 1,
             r"mix: impossible: no mixture: the flow m1 = -1 is negative"),
            # Saturated streams far apart mix to fog: more water than the air holds.
            (["mix", "tshr", "5", "1", "1", "tshr", "35", "1", "1"], 1, r"mix: impossible: the state is supersaturated"),
            (["mix", "tshr", "30", "0.5", "1", "tshr", "20", "0.5"], 2, r"mix takes mix PAIR A B M PAIR A B M"),
            (["mix", "psat", "30", "0.5", "1", "tshr", "20", "0.5", "1"], 2, r"mix: stream 1: unknown pair 'psat'; one of: tshr"),
            (["mix", "tshr", "x", "0.5", "1", "tshr", "20", "0.5", "1"], 2, r"argument 2: ts1 is not a number: 'x'"),
            (["mix", "tshr", "30", "0.5", "1", "tshr", "20", "0.5", "y"], 2, r"argument 8: m2 is not a number"),
        ]
        for args, status, message in cases:
            with self.subTest(args=args):
                r = run(*args)
                self.assertEqual(r.returncode, status, r.stderr)
                self.assertRegex(r.stderr, r"^zyr-ah: " + message)
        r = run("mix", "tshr", "tshr", stdin="30,0.5,1,20,0.5\n")
        self.assertRegex(r.stderr, r"line 1, field 6: missing value for m2 \(mix takes ts1,hr1,m1,ts2,hr2,m2\[,p\]\)")

    def test_only_the_ratio_of_the_flows_counts(self):
        # Flows in the same ratio give the same bits, down to the smallest
        # double and up to the largest; a flow far below the other is none.
        streams = (("tshr", "20", "0.5"), ("tshr", "30", "0.5"))
        mix = lambda m1, m2: state_json("mix", *streams[0], m1, *streams[1], m2, "--digits", "17")
        _, one_to_one = mix("1", "1")
        _, three_to_one = mix("3", "1")
        cases = [  # (m1, m2, the state)
            ("5e-324", "5e-324", one_to_one), ("1e308", "1e308", one_to_one),
            ("1.7976931348623157e308", "1.7976931348623157e308", one_to_one), ("1e-300", "1e-300", one_to_one),
            ("1.5e-323", "5e-324", three_to_one), ("3e300", "1e300", three_to_one), ("0.75", "0.25", three_to_one),
            ("5e-324", "1e308", state_json("tshr", "30", "0.5", "--digits", "17")[1]),
            ("0", "7", state_json("tshr", "30", "0.5", "--digits", "17")[1]),
        ]
        for m1, m2, want in cases:
            with self.subTest(m1=m1, m2=m2):
                r, s = mix(m1, m2)
                self.assertEqual((r.returncode, r.stderr), (0, ""))
                self.assertEqual(s, want)
        self.assertNotEqual(one_to_one, three_to_one)

    def test_flows_that_are_no_flows(self):
        cases = [  # (m1, m2, message)
            ("inf", "1", "the flow m1 = inf is not finite"), ("1", "-inf", "the flow m2 = -inf is negative"),
            ("nan", "1", "the flow m1 = nan is not a number"), ("1", "-5e-324", "the flow m2 = -4.9406565e-324 is negative"),
            ("-1", "3", "the flow m1 = -1 is negative"), ("0", "0", "the flows m1 and m2 are both 0"),
            ("-0", "0", "the flows m1 and m2 are both 0"),
        ]
        for m1, m2, why in cases:
            with self.subTest(m1=m1, m2=m2):
                if m2 != "-inf":  # on the command line it would need '--' before it
                    r, s = state_json("mix", "tshr", "20", "0.5", m1, "tshr", "30", "0.5", m2)
                    self.assertEqual((r.returncode, s["status"], [f["text"] for f in s["findings"]]),
                                     (1, "impossible", ["no mixture: " + why]))
                    self.assertEqual(r.stderr, "zyr-ah: mix: impossible: no mixture: %s\n" % why)
                # In batch: a failed row, the lines around it mixed.
                r = run("mix", "tshr", "tshr", stdin="20,0.5,1,30,0.5,1\n20,0.5,%s,30,0.5,%s\n"
                        "20,0.5,5e-324,30,0.5,5e-324\n" % (m1, m2))
                self.assertEqual(r.returncode, 1)
                rows = r.stdout.splitlines()[1:]
                self.assertEqual(rows[1], "2," + "," * 7 + "impossible")
                self.assertEqual(rows[0][1:], rows[2][1:])
                self.assertEqual(r.stderr, "zyr-ah: line 2: mix: impossible: no mixture: %s\n" % why)


if __name__ == "__main__":
    EXE, VERSION = sys.argv[1], sys.argv[2]
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:])

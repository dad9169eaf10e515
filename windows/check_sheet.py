"""check_sheet.py RUN BITS HOST WORKBOOK_DIR CASES_JSON LINUX_TOOL

The worksheet module's way through the Windows DLLs, under Wine: HOST
(windows/sheet_host.c), copied alone into a folder of its own, loads the
DLLs of its bitness from WORKBOOK_DIR's x86\\ or x64\\ as ZyrAh.bas does,
finds every Declare of WORKBOOK_DIR's ZyrAh.bas, and computes the states
of the shared table of verdicts (CASES_JSON) as ZyrState and ZyrWhy do.
Checked here: each state's status (numbers or #NUM!) and kind are the
table's under both control words, its findings in words under 037F (the
table's, the Linux tool's precision) and its first under 027F (Excel's);
ZyrWhy's text is the findings joined; the numbers under 037F (the Linux tool's precision) are
the Linux tool's, bit for bit.  The module offers the tool's checked policy
and a pressure (ZyrPressure gives an altitude's): the table's strict, raw
and altitude cases are not the module's.  Exit 77 when Wine is not set up."""
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

RUN = BITS = HOST = WORKBOOK = CASES = LINUX = None
UNITS = {"si": 0, "ip": 1, "ip+grains": 3, "ip+inhg": 5}


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def module_cases():
    with open(CASES, encoding="utf-8") as f:
        cases = json.load(f)["cases"]
    return [c for c in cases if c["policy"] == "checked" and "altitude" not in c]


def run_host(cases):
    with tempfile.TemporaryDirectory() as tmp:
        exe = os.path.join(tmp, "sheet_host.exe")
        shutil.copy(HOST, exe)
        table = os.path.join(tmp, "cases.txt")
        with open(table, "w") as f:
            for c in cases:
                f.write("%s %s %s %d %s\n" % (c["pair"], c["a"], c["b"], UNITS[c["units"]], c.get("p", "-")))
        p = subprocess.run([RUN, "run%s" % BITS, exe, windows_path(WORKBOOK),
                            windows_path(os.path.join(WORKBOOK, "ZyrAh.bas")), windows_path(table)],
                           capture_output=True, timeout=900)
    return p.returncode, p.stdout.decode("utf-8").replace("\r\n", "\n")


def parse(output):
    """{(case number, control word): {"status", "kind", "findings", "why", "values"}}"""
    results, current = {}, None
    for line in output.splitlines():
        if line.startswith("case "):
            head, rest = line.split(": ", 1)
            _, n, _, cw = head.split()
            status, kind = rest.split()
            current = results[(int(n), cw)] = {"status": int(status), "kind": kind, "findings": []}
        elif line.startswith("finding "):
            code, words = line[len("finding "):].split("\t", 1)
            current["findings"].append([code, words])
        elif line.startswith("why "):
            current["why"] = line[len("why "):]
        elif line.startswith("values "):
            current["values"] = [struct.unpack("<d", bytes.fromhex(h)[::-1])[0] for h in line.split()[1:]]
    return results


def tool_values(case):
    units = case["units"].split("+")
    args = [LINUX, "--units", units[0], *("--" + u for u in units[1:]), case["pair"], case["a"], case["b"], "--json"]
    if "p" in case:
        args += ["-p", case["p"]]
    out = json.loads(subprocess.run(args, capture_output=True, text=True).stdout)
    return [out[k] for k in ("ts", "th", "tr", "hr", "om", "v", "h")]


class Sheet(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.cases = module_cases()
        cls.status, cls.output = run_host(cls.cases)
        cls.results = parse(cls.output)

    def test_loading_and_declares(self):
        self.assertEqual(self.status, 0, self.output[-3000:])
        self.assertIn("\\%s\\zyr_ah_app.dll" % ("x86" if BITS == "32" else "x64"), self.output)

    def test_verdicts_are_the_tables(self):
        self.assertGreaterEqual(len(self.cases), 30)
        for n, case in enumerate(self.cases, 1):
            for cw in ("027F", "037F"):
                with self.subTest(case["name"], cw=cw):
                    got = self.results[(n, cw)]
                    self.assertEqual(got["status"] == -1, case["numbers"])
                    self.assertEqual(got["kind"], case["kind"])
                    self.assertEqual(got["why"], "; ".join(w for _, w in got["findings"]))
                    if cw == "037F":
                        self.assertEqual(got["findings"], case["findings"])
                    else:
                        # At 53 bits the numbers of an absurd state (below absolute
                        # zero) differ, and with them its later findings: the
                        # verdict and the finding that decides it do not.
                        self.assertEqual(got["findings"][:1], case["findings"][:1])

    def test_numbers_are_the_linux_tools(self):
        shown = [(n, c) for n, c in enumerate(self.cases, 1) if c["numbers"]]
        self.assertGreaterEqual(len(shown), 5)
        for n, case in shown:
            with self.subTest(case["name"]):
                want = tool_values(case)
                got = self.results[(n, "037F")]["values"]
                # NaN (the dew point of dry air) equals NaN here.
                self.assertEqual([repr(x) for x in got], [repr(float(x)) if x is not None else "nan" for x in want])


if __name__ == "__main__":
    RUN, BITS, HOST, WORKBOOK, CASES, LINUX = sys.argv[1:7]
    probe = subprocess.run([RUN, "run%s" % BITS, HOST], capture_output=True)
    if probe.returncode == 77:
        print(probe.stdout.decode().strip())
        sys.exit(77)
    unittest.main(argv=[sys.argv[0]])

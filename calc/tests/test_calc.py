"""test_calc.py OXT TOOL UNOPKG SOFFICE

The Calc extension in LibreOffice itself: `unopkg add` installs it into a
fresh profile, headless; `soffice --headless` opens a spreadsheet of
formulas (written here as flat ODF), recalculates it and converts it to
CSV; the values are the tool's (TOOL) for a table of states, in SI and
I-P, whole states spilled as a row and a range argument as a column; the
states the tool refuses are #NUM! and ZyrWhy gives the tool's reasons; a
bad argument is an error; the names work as a user types them.  Calc writes at most 15 significant digits into a
CSV file: the tool's numbers are compared rounded to 15.

unopkg refuses to install into root's own profile: run as root, the test
runs LibreOffice as the user nobody, in a folder of its own."""
import csv
import decimal
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from xml.sax.saxutils import quoteattr

OXT = TOOL = UNOPKG = SOFFICE = None
SYMBOLS = ("ts", "th", "tr", "hr", "om", "v", "h")
FN = "org.zyrah.calc.ZyrAh."  # how an ODF file names an add-in's function

# pair, a, b, pressure (or None), units
STATES = [
    ("tshr", 20, 0.5, None, "SI"),
    ("hrh", 0.5, 50, 90000, "SI"),
    ("tsom", 25, 0.01, None, "SI"),
    ("trth", 10, 15, None, "SI"),
    ("tshr", 68, 0.5, None, "IP"),
    ("hrh", 0.5, 20, 13, "IP"),
    ("hrth", 0.1, 30, None, "SI"),     # the dry-bulb search held at 50 °C: refused
    ("tshr", 20, 50, None, "SI"),      # relative humidity typed in percent: refused
    ("tsv", 25, 0.5, None, "SI"),      # no state
    ("tshr", 99, 1, None, "SI"),       # near boiling: a warning, with numbers
]


def tool_json(*args):
    return json.loads(subprocess.run([TOOL, *map(str, args), "--json"], capture_output=True, text=True).stdout)


def tool(pair, a, b, p, units):
    return tool_json("--units", units.lower(), pair, a, b, *(("-p", p) if p is not None else ()))


def as_shown(x):
    """The tool's number as Calc writes it: its shortest digits rounded to
    15 significant ones, half up."""
    d = decimal.Decimal(repr(float(x)))
    if d == 0:
        return 0.0
    return float(d.quantize(decimal.Decimal(1).scaleb(d.adjusted() - 14), rounding=decimal.ROUND_HALF_UP))


def cell(formula, rows=1, cols=1):
    spans = (' table:number-matrix-rows-spanned="%d" table:number-matrix-columns-spanned="%d"' % (rows, cols)
             if rows * cols > 1 else "")
    return "<table:table-cell table:formula=%s%s/>" % (quoteattr("of:=" + formula), spans)


def value(x):
    return '<table:table-cell office:value-type="float" office:value="%r"/>' % x


def text(s):
    return '<table:table-cell office:value-type="string"><text:p>%s</text:p></table:table-cell>' % s


def arg(x):
    return "" if x is None else repr(x)


def sheet(rows):
    body = "\n".join("<table:table-row>%s</table:table-row>" % "".join(r) for r in rows)
    return """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet><table:table table:name="States">
%s
</table:table></office:spreadsheet></office:body></office:document>
""" % body


def rows_of_the_sheet():
    """Row by row: one state a row, its seven by symbol, the same spilled, its reason."""
    rows = []
    for pair, a, b, p, units in STATES:
        args = '"%s";%s;%s' % (pair, a, b)
        tail = ";%s;%s" % (arg(p), '"%s"' % units)  # p and units, after the symbol
        rows.append([cell('%sZyrState(%s;"%s"%s)' % (FN, args, s, tail)) for s in SYMBOLS] +
                    [cell("%sZyrState(%s;%s)" % (FN, args, tail), 1, 7),  # no symbol: ";;"
                     *["<table:table-cell/>"] * 6,
                     cell("%sZyrWhy(%s%s)" % (FN, args, tail))])
    # A column of dry bulbs and one of relative humidities, and the wet
    # bulbs of the pairs as one array formula over the two ranges.
    n = len(rows)
    ts, hr = (18.0, 22.0, 26.0), (0.3, 0.5, 0.7)
    for i in range(3):
        formula = cell('%sZyrState("tshr";A%d:A%d;B%d:B%d;"th")' % (FN, n + 1, n + 3, n + 1, n + 3), 3, 1) \
            if i == 0 else "<table:table-cell/>"
        rows.append([value(ts[i]), value(hr[i]), formula])
    rows.append([cell("%sZyrPressure(1500)" % FN), cell('%sZyrPressure(5000;"IP")' % FN),
                 cell("%sZyrPsat(25)" % FN), cell('%sZyrPsat(77;"IP")' % FN),
                 cell('%sZyrState("nosuchpair";20;0.5;"th")' % FN), cell('%sZyrState("tshr";20;0.5;"x")' % FN),
                 cell('%sZyrState("tshr";20;0.5;"th";;"kelvin")' % FN)])
    return rows


def run(argv, user):
    if user:
        argv = ["runuser", "-u", user, "--"] + argv
    return subprocess.run(argv, capture_output=True, text=True, timeout=300)


class Calc(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="zyr_ah_calc.")
        user = "nobody" if os.geteuid() == 0 else None
        home = os.path.join(cls.dir, "home")
        os.makedirs(home)
        oxt = os.path.join(cls.dir, "zyr_ah.oxt")
        shutil.copy(OXT, oxt)
        fods = os.path.join(cls.dir, "states.fods")
        with open(fods, "w", encoding="utf-8") as f:
            f.write(sheet(rows_of_the_sheet()))
        if user:
            shutil.chown(cls.dir, user)
            for root, dirs, files in os.walk(cls.dir):
                for name in dirs + files:
                    shutil.chown(os.path.join(root, name), user)
        profile = "-env:UserInstallation=file://" + os.path.join(cls.dir, "profile")
        env = ["env", "HOME=" + home]
        cls.add = run(env + [UNOPKG, "add", profile, oxt], user)
        cls.listed = run(env + [UNOPKG, "list", profile], user)
        out = os.path.join(cls.dir, "out")
        # Text CSV: comma, double quotes, UTF-8, from row 1; values, not as shown (all 15 digits).
        run(env + [SOFFICE, profile, "--headless", "--convert-to",
                   "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false", "--outdir", out, fods],
            user)
        with open(os.path.join(out, "states.csv"), encoding="utf-8") as f:
            cls.csv = list(csv.reader(f))
        # Formulas as a user types them (the names case-blind, ";" between
        # arguments), read from a text file with its formulas evaluated.
        typed = os.path.join(cls.dir, "typed.csv")
        with open(typed, "w", encoding="utf-8") as f:
            f.write('=ZYRSTATE("tshr";20;0.5;"th")\n=ZyrWhy("hrth";0.1;30)\n=zyrstate("tshr";68;0.5;"h";;"IP")\n')
        if user:
            shutil.chown(typed, user)
        run(env + [SOFFICE, profile, "--headless",
                   "--infilter=Text - txt - csv (StarCalc):44,34,76,1,,1033,false,false,false,false,false,-1,true",
                   "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false",
                   "--outdir", os.path.join(cls.dir, "typed"), typed], user)
        with open(os.path.join(cls.dir, "typed", "typed.csv"), encoding="utf-8") as f:
            cls.typed = [row[0] for row in csv.reader(f)]

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir, ignore_errors=True)

    def test_unopkg_installs_it(self):
        self.assertEqual(self.add.returncode, 0, self.add.stderr)
        self.assertIn("org.zyrah.calc", self.listed.stdout)
        self.assertIn("is registered: yes", self.listed.stdout)

    def test_states_are_the_tools(self):
        refused = 0
        for row, state in zip(self.csv, STATES):
            with self.subTest(state=state):
                want = tool(*state)
                if want["status"] in ("ok", "suspicious"):
                    numbers = [as_shown(want[s]) for s in SYMBOLS]
                    self.assertEqual([float(x) for x in row[:7]], numbers)
                    self.assertEqual([float(x) for x in row[7:14]], numbers)  # spilled
                else:
                    refused += 1
                    self.assertEqual(row[:14], ["#NUM!"] * 14)
                reason = "; ".join(f["text"] for f in want.get("findings", []))
                self.assertEqual(row[14], want["status"] + (": " + reason if reason else ""))
        self.assertEqual(refused, 3)

    def test_the_names_as_typed(self):
        self.assertEqual(float(self.typed[0]), as_shown(tool("tshr", 20, 0.5, None, "SI")["th"]))
        self.assertTrue(self.typed[1].startswith("out-of-range: hr = 0.1 is not reached"), self.typed[1])
        self.assertEqual(float(self.typed[2]), as_shown(tool("tshr", 68, 0.5, None, "IP")["h"]))

    def test_a_range_gives_a_column(self):
        n = len(STATES)
        got = [float(self.csv[n + i][2]) for i in range(3)]
        want = [as_shown(tool("tshr", ts, hr, None, "SI")["th"]) for ts, hr in ((18.0, 0.3), (22.0, 0.5), (26.0, 0.7))]
        self.assertEqual(got, want)

    def test_pressure_psat_and_bad_arguments(self):
        row = self.csv[len(STATES) + 3]
        self.assertEqual(float(row[0]), as_shown(tool_json("tshr", 20, 0.5, "--altitude", 1500, "--more")["p"]))
        self.assertEqual(float(row[1]), as_shown(tool_json("--units", "ip", "tshr", 68, 0.5, "--altitude", 5000,
                                                           "--more")["p"]))
        self.assertEqual(float(row[2]), as_shown(tool_json("psat", 25)["psat"]))
        self.assertEqual(float(row[3]), as_shown(tool_json("--units", "ip", "psat", 77)["psat"]))
        self.assertEqual(row[4:7], ["Err:502"] * 3)


if __name__ == "__main__":
    OXT, TOOL, UNOPKG, SOFFICE = sys.argv[1:5]
    unittest.main(argv=[sys.argv[0]])

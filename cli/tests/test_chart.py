"""`zyr-ah chart` checked where a reader looks: the SVG rendered by rsvg-convert
and by headless Chromium, with each curve's colour at the pixel where the
library's own numbers (asked of the built tool) put it.

Usage: test_chart.py ZYR_AH_EXE SOURCE_DIR [unittest args].  Exits 77 (skipped)
when rsvg-convert, xmllint or chromium is missing (scripts/deps.sh installs them).
With ZYR_AH_CHART_KEEP=DIR set, the renderings are kept there to look at.
"""
import csv
import io
import json
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "app", "tests"))
from png import read_png  # noqa: E402  (the PNG reader the page's tests share)

EXE = SRC = None
SVG_NS = "{http://www.w3.org/2000/svg}"
ZOOM = 2  # renderings at twice the page size: every curve covers whole pixels


def ink(hex_colour):
    return tuple(int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))


# The family colours, as the chart's legend shows them.
SATURATION, RH, WET_BULB, ENTHALPY, VOLUME, STATE = map(
    ink, ["#08306b", "#008000", "#b35806", "#7b3294", "#8c6d31", "#d7191c"])
GRID = ink("#b8b8b8")
WHITE = (255, 255, 255)

# The chart's defaults: -10 to 50 degC, 0 to 0.030 kg/kg.
SI_RANGE = (-10.0, 50.0, 0.030)
# 0 degF dry air: the I-P enthalpy datum, in the library's kJ/kg from 0 degC.
H_AT_0F = -1.006 * 160 / 9


def run(*args, stdin=None, cwd=None):
    """The tool; every chart it writes is checked to be well-formed XML (by
    xmllint), and it writes one only with exit status 0."""
    r = subprocess.run([EXE, *args], input=None if stdin is None else stdin.encode(), capture_output=True, cwd=cwd)
    if args[:1] == ("chart",) and "--help" not in args:
        if r.returncode != 0:
            assert r.stdout == b"", f"exit {r.returncode} with a chart written: {args}"
        else:
            check = subprocess.run(["xmllint", "--noout", "--nonet", "-"], input=r.stdout, capture_output=True)
            assert check.returncode == 0 and check.stderr == b"", f"not well-formed: {args}: {check.stderr[:500]}"
            assert ET.fromstring(r.stdout).tag == SVG_NS + "svg", args
    r.stdout, r.stderr = r.stdout.decode(errors="replace"), r.stderr.decode(errors="replace")
    return r


def state(pair, a, b):
    """The library's state of (a, b) at 101325 Pa, SI."""
    r = run(pair, repr(a), repr(b), "--json")
    assert r.returncode == 0, r.stderr
    return json.loads(r.stdout)


def f_from_c(t):
    return t * 1.8 + 32


def keep(png, name):
    if name and os.environ.get("ZYR_AH_CHART_KEEP"):
        os.makedirs(os.environ["ZYR_AH_CHART_KEEP"], exist_ok=True)
        shutil.copy(png, os.path.join(os.environ["ZYR_AH_CHART_KEEP"], name + ".png"))


class Image:
    """A rendering at ZOOM times the page size."""

    def __init__(self, path):
        self.w, self.h, self.bpp, self.px = read_png(path)

    def rgb(self, i, j):
        at = (j * self.w + i) * self.bpp
        return tuple(self.px[at:at + 3])

    def nearest(self, page_xy, colour, radius=2):
        """The smallest colour distance to colour among the pixels within
        radius of the page point."""
        ci, cj = int(page_xy[0] * ZOOM), int(page_xy[1] * ZOOM)
        return min(math.dist(self.rgb(i, j), colour)
                   for i in range(ci - radius, ci + radius + 1)
                   for j in range(cj - radius, cj + radius + 1))


    def farthest(self, page_xy, colour, radius=2):
        """The largest colour distance to colour within radius of the page point."""
        ci, cj = int(page_xy[0] * ZOOM), int(page_xy[1] * ZOOM)
        return max(math.dist(self.rgb(i, j), colour)
                   for i in range(ci - radius, ci + radius + 1)
                   for j in range(cj - radius, cj + radius + 1))


class Chart:
    """A chart the tool made: its SVG, its plot frame and its property ranges."""

    def __init__(self, *args, ranges=SI_RANGE, stdin=None):
        r = run("chart", *args, stdin=stdin)
        assert r.returncode == 0, r.stderr
        self.svg, self.stderr = r.stdout, r.stderr
        self.root = ET.fromstring(self.svg)
        rect = self.root.find(f".//{SVG_NS}clipPath[@id='plot-area']/{SVG_NS}rect")
        self.left, self.top = float(rect.get("x")), float(rect.get("y"))
        self.width, self.height = float(rect.get("width")), float(rect.get("height"))
        self.t0, self.t1, self.om_max = ranges

    def page(self, t, om):
        """Page coordinates of dry bulb t and humidity ratio om, in the chart's units."""
        return (self.left + (t - self.t0) / (self.t1 - self.t0) * self.width,
                self.top + self.height - om / self.om_max * self.height)

    def render(self, tmp, keep_as=None):
        svg, png = os.path.join(tmp, "chart.svg"), os.path.join(tmp, "chart.png")
        with open(svg, "w") as f:
            f.write(self.svg)
        r = subprocess.run(["rsvg-convert", "--zoom", str(ZOOM), "-o", png, svg],
                           capture_output=True, text=True)
        assert r.returncode == 0, r.stderr
        keep(png, keep_as)
        return Image(png)

    def paths(self, colour):
        """The vertices of every path drawn in colour, as lists of page points."""
        hex_colour = "#%02x%02x%02x" % colour
        out = []
        for g in self.root.iter(f"{SVG_NS}g"):
            if g.get("stroke") != hex_colour:
                continue
            for p in g.iter(f"{SVG_NS}path"):
                out.append([tuple(map(float, xy.split(",")))
                            for xy in re.findall(r"-?[\d.]+,-?[\d.]+", p.get("d"))])
        return out

    def texts(self):
        return ["".join(t.itertext()) for t in self.root.iter(f"{SVG_NS}text")]


class Pixels(unittest.TestCase):
    """Assertions on a rendering: a colour at the library's point, and only there."""

    # Distance in RGB below which a pixel is the line's own colour (the best
    # pixel of a line covers at least 90 % of a pixel at ZOOM 2).
    ON, OFF = 45, 100

    def assert_curve(self, image, chart, t, om, colour, what, steep=False):
        """colour at (t, om) and not 6 page px beside it (left and right of a
        steep line, above and below another)."""
        x, y = chart.page(t, om)
        self.assertLess(image.nearest((x, y), colour), self.ON, f"{what} missing at {(t, om)}")
        for d in (-6, 6):
            beside = (x + d, y) if steep else (x, y + d)
            self.assertGreater(image.nearest(beside, colour), self.OFF, f"{what} also {d} px off {(t, om)}")


class Curves(Pixels):
    """The default chart: each family's colour where the library puts it."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp()
        cls.chart = Chart()
        cls.image = cls.chart.render(cls.tmp, keep_as="default-rsvg")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    def test_each_family_where_the_library_puts_it(self):
        om_h60 = 0.010
        cases = [
            ("saturation at 20 °C", SATURATION, 20, state("tshr", 20, 1)["om"]),
            ("saturation over ice at -5 °C", SATURATION, -5, state("tshr", -5, 1)["om"]),
            ("relative humidity 50 % at 30 °C", RH, 30, state("tshr", 30, 0.5)["om"]),
            ("relative humidity 20 % at 45 °C", RH, 45, state("tshr", 45, 0.2)["om"]),
            ("wet bulb 20 °C at 30 °C", WET_BULB, 30, state("tsth", 30, 20)["om"]),
            ("enthalpy 60 kJ/kg at 0.010", ENTHALPY, state("omh", om_h60, 60)["ts"], om_h60),
            ("volume 0.86 m³/kg at 25 °C", VOLUME, 25, state("tsv", 25, 0.86)["om"]),
        ]
        for what, colour, t, om in cases:
            with self.subTest(what):
                self.assert_curve(self.image, self.chart, t, om, colour, what, steep=colour == VOLUME)

    def test_dry_bulb_gridline_stops_at_saturation(self):
        # 25 °C is a labelled tick: its gridline runs up to the saturation curve
        # and the page above the curve is blank.
        self.assertLess(self.image.nearest(self.chart.page(25, 0.005), GRID), self.ON)
        for t, om in [(25, 0.025), (-5, 0.020)]:
            with self.subTest(t=t, om=om):
                self.assertEqual(self.image.farthest(self.chart.page(t, om), WHITE, radius=3), 0)

    def test_curves_are_within_the_tolerance_of_the_library(self):
        # Between the vertices of the saturation curve, the polyline stays
        # within 0.25 px of the library's saturation humidity ratio: sampled
        # densely enough wherever the curve bends.
        (sat,) = self.chart.paths(SATURATION)
        ts = []
        for (x0, y0), (x1, y1) in zip(sat, sat[1:]):
            for f in (0.25, 0.5, 0.75):
                x = x0 + f * (x1 - x0)
                ts.append((x, y0 + f * (y1 - y0)))
        t_of = lambda x: self.chart.t0 + (x - self.chart.left) / self.chart.width * (self.chart.t1 - self.chart.t0)
        r = run("tshr", "-", stdin="".join(f"{t_of(x)!r},1\n" for x, _ in ts))
        self.assertEqual(r.returncode, 0, r.stderr)
        rows = list(csv.DictReader(io.StringIO(r.stdout)))
        worst = max(abs(self.chart.page(0, float(row["om"]))[1] - y) for row, (_, y) in zip(rows, ts))
        self.assertLess(worst, 0.25)
        # ... and no denser than that: a wet-bulb line is straight on the page
        # to well within the tolerance, so it is drawn with its two ends.
        self.assertTrue(all(len(p) == 2 for p in self.chart.paths(WET_BULB)))
        self.assertLess(len(sat), 80)

    def test_line_families_can_be_left_out(self):
        chart = Chart("--lines", "h,v")
        image = chart.render(self.tmp)
        point_50 = chart.page(30, state("tshr", 30, 0.5)["om"])
        self.assertGreater(image.nearest(point_50, RH), self.OFF)
        self.assertGreater(image.nearest(chart.page(30, state("tsth", 30, 20)["om"]), WET_BULB), self.OFF)
        # Saturation is always drawn; the families asked for are.
        self.assert_curve(image, chart, 20, state("tshr", 20, 1)["om"], SATURATION, "saturation")
        self.assert_curve(image, chart, 25, state("tsv", 25, 0.86)["om"], VOLUME, "volume", steep=True)

    def test_pressure_and_altitude(self):
        # At 1500 m the standard atmosphere gives 84.556 kPa, and the curves
        # move to that pressure's humidity ratios.
        chart = Chart("--altitude", "1500")
        self.assertIn("Psychrometric chart at 1500 m altitude, 84.556 kPa", chart.texts())
        image = chart.render(self.tmp)
        p = 101325 * (1 - 2.25577e-5 * 1500) ** 5.2559
        om_high = json.loads(run("tshr", "30", "0.5", "-p", repr(p), "--json").stdout)["om"]
        self.assertGreater(om_high - state("tshr", 30, 0.5)["om"], 0.002)
        self.assert_curve(image, chart, 30, om_high, RH, "50 % at 1500 m")
        self.assertIn("Psychrometric chart at 90.000 kPa", Chart("-p", "90000").texts())


class Renderers(Pixels):
    """Well-formed, standalone, and drawn alike by a second renderer."""

    def test_well_formed_and_standalone(self):
        with tempfile.TemporaryDirectory() as tmp:
            points = os.path.join(tmp, "p.csv")
            with open(points, "wb") as f:
                f.write(b'tshr,24,0.5,"Label with <&> ""quotes"" and \x01 \xff"\n')
            for args in [(), ("--units", "ip", "--grains"), ("--points", points)]:
                with self.subTest(args=args):
                    chart = Chart(*args)
                    path = os.path.join(tmp, "c.svg")
                    with open(path, "w") as f:
                        f.write(chart.svg)
                    r = subprocess.run(["xmllint", "--noout", path], capture_output=True, text=True)
                    self.assertEqual((r.returncode, r.stderr), (0, ""))
                    # Nothing to fetch or run: references are fragments of the document.
                    self.assertNotIn("<script", chart.svg)
                    self.assertNotIn("<image", chart.svg)
                    self.assertNotIn("@import", chart.svg)
                    for ref in re.findall(r'(?:href="|url\()([^")]*)', chart.svg):
                        self.assertTrue(ref.startswith("#"), ref)
            self.assertIn('Label with <&> "quotes" and \ufffd \ufffd', chart.texts())

    def test_chromium_draws_the_same_curves(self):
        chart = Chart()
        with tempfile.TemporaryDirectory() as tmp:
            svg, png = os.path.join(tmp, "chart.svg"), os.path.join(tmp, "shot.png")
            with open(svg, "w") as f:
                f.write(chart.svg)
            r = subprocess.run(
                ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                 "--no-first-run", "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", f"--user-data-dir={os.path.join(tmp, 'profile')}",
                 "--hide-scrollbars", "--window-size=1000,700", f"--force-device-scale-factor={ZOOM}",
                 f"--screenshot={png}", "file://" + svg],
                capture_output=True, text=True, timeout=120)
            self.assertEqual(r.returncode, 0, r.stderr[-2000:])
            keep(png, "default-chromium")
            image = Image(png)
        self.assertEqual((image.w, image.h), (1000 * ZOOM, 700 * ZOOM))
        self.assert_curve(image, chart, 20, state("tshr", 20, 1)["om"], SATURATION, "saturation")
        self.assert_curve(image, chart, 30, state("tshr", 30, 0.5)["om"], RH, "50 %")


class Points(Pixels):
    """--points: states at their pixels, processes between them, and the errors."""

    def setUp(self):
        self.tmp = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def points(self, text):
        path = os.path.join(self.tmp, "points.csv")
        with open(path, "w") as f:
            f.write(text)
        return path

    def test_states_and_a_process(self):
        path = self.points("pair,a,b,label,process\n"
                           "# a state by another pair, and one off the chart\n"
                           "tsth,30,21,Warm\n"
                           "tshr,16,0.8,Cool,arrow\n"
                           "tshr,55,0.1,Hot,line\n")
        chart = Chart("--points", path)
        self.assertRegex(chart.stderr, r"^zyr-ah: chart: \S*points\.csv:5: tshr: suspicious: ts = 55 °C is outside "
                                       r"-40 °C to 50 °C, .*\n"
                                       r"zyr-ah: chart: \S*points\.csv:5: the state 'Hot' \(ts = 55 °C, "
                                       r"om = 0\.009\d+ kg/kg\) lies outside the chart; not drawn, "
                                       r"nor the process to it\n$")
        image = chart.render(self.tmp, keep_as="points-rsvg")
        warm, cool = state("tsth", 30, 21), state("tshr", 16, 0.8)
        a, b = chart.page(warm["ts"], warm["om"]), chart.page(cool["ts"], cool["om"])
        for p in (a, b):
            self.assertLess(image.nearest(p, STATE), self.ON)
        # The process joins them: red along the segment, not beside it.
        dx, dy = b[0] - a[0], b[1] - a[1]
        n = (-dy / math.hypot(dx, dy), dx / math.hypot(dx, dy))
        for f in (0.3, 0.5, 0.7):
            m = (a[0] + f * dx, a[1] + f * dy)
            self.assertLess(image.nearest(m, STATE), self.ON, f)
            for side in (-6, 6):
                self.assertGreater(image.nearest((m[0] + side * n[0], m[1] + side * n[1]), STATE), self.OFF)
        self.assertIn("Warm", chart.texts())
        self.assertNotIn("Hot", chart.texts())
        # Nothing runs from Cool towards Hot: a line cut at the frame would
        # read as a process that ends at the edge of the range.
        hot = state("tshr", 55, 0.1)
        c = chart.page(hot["ts"], hot["om"])
        to_frame = (chart.left + chart.width - b[0]) / (c[0] - b[0])  # of the way from Cool to Hot
        for f in (0.3, 0.6, 0.95):
            on_the_way = (b[0] + f * to_frame * (c[0] - b[0]), b[1] + f * to_frame * (c[1] - b[1]))
            self.assertGreater(image.nearest(on_the_way, STATE), self.OFF, f)
        self.assertEqual(len(chart.paths(STATE)), 1)

    def test_processes_around_a_state_off_the_chart(self):
        # Off the chart between two states: neither process is drawn, the
        # states on either side are, and stderr says what was left out.
        path = self.points("tshr,20,0.5,A\ntshr,20,0.5,B,line\ntshr,-20,0.5,Cold,line\n"
                           "tshr,30,0.4,C,arrow\ntshr,26,0.5,D,arrow\n")
        chart = Chart("--points", path)
        self.assertIn(":3: the state 'Cold' (ts = -20 °C, om = ", chart.stderr)
        self.assertIn("not drawn, nor the processes to and from it\n", chart.stderr)
        self.assertEqual(chart.stderr.count("\n"), 1)
        self.assertEqual(len(chart.paths(STATE)), 1)  # C to D; A to B is shorter than a mark
        self.assertEqual(sorted(t for t in chart.texts() if t.isalpha() and len(t) == 1), ["A", "B", "C", "D"])

    def test_labels_leave_the_saturation_curve_and_the_processes_visible(self):
        # The chart page's example, drawn with its labels and without: wherever
        # the unlabelled chart shows the saturation curve, a process or a
        # mark, the labelled one shows the same pixel (no label or halo over
        # it).  Its Coil leaving state lies by the curve, between two arrows.
        with open(os.path.join(SRC, "docs", "chart-example.csv"), newline="") as f:
            rows = list(csv.reader(f))
        unlabelled = io.StringIO()
        csv.writer(unlabelled).writerows([r[:3] + [""] + r[4:] if len(r) > 3 and r[0] != "pair" else r for r in rows])
        labelled_chart = Chart("--points", os.path.join(SRC, "docs", "chart-example.csv"))
        labelled = labelled_chart.render(self.tmp, keep_as="readme-rsvg")
        bare = Chart("--points", "-", stdin=unlabelled.getvalue()).render(self.tmp)
        self.assertGreater(len([t for t in labelled_chart.texts() if t in ("Coil leaving", "Supply", "Mixed")]), 2)
        covered = changed = 0
        stride = bare.w * bare.bpp
        for j in range(bare.h):
            row_a, row_b = labelled.px[j * stride:(j + 1) * stride], bare.px[j * stride:(j + 1) * stride]
            if row_a == row_b:
                continue
            for i in range(bare.w):
                if labelled.rgb(i, j) == bare.rgb(i, j):
                    continue
                changed += 1
                if min(math.dist(bare.rgb(i, j), c) for c in (SATURATION, STATE)) < self.ON:
                    covered += 1
        self.assertGreater(changed, 1000)  # the labels are there
        self.assertEqual(covered, 0)

    def test_points_from_standard_input(self):
        chart = Chart("--points", "-", stdin="tshr,20,0.5,Here\n")
        self.assertIn("Here", chart.texts())

    def test_bad_rows_are_reported_and_no_chart_written(self):
        cases = [
            ("tshr,20\n", 2, r":1: expected pair,a,b\[,label\[,process\]\], found 2 fields"),
            ("tshr,20,0.5,a,line,x\n", 2, r":1: field 6: extra value 'x' \(a row is pair,a,b"),
            ("psat,20,0.5\n", 2, r":1: unknown pair 'psat'; one of: tshr "),
            ("tshr,20,abc\n", 2, r":1: field 3: hr is not a number: 'abc'"),
            ("tshr,20,0x1p3\n", 2, r":1: field 3: hr is not a number: '0x1p3'"),
            ("tshr,\x1b[2J,0.5\n", 2, r":1: field 2: ts is not a number: '\\x1b\[2J'"),
            ("# note\n\ntshr,20,0.5,,line\n", 2, r":3: the process 'line' has no state before it"),
            ("tshr,20,0.5\ntshr,25,0.5,,jump\n", 2, r":2: field 5: process 'jump' is not line, arrow"),
            ('tshr,20,0.5,"open\n', 2, r":1: a quoted field has no closing quote"),
            ("tsv,25,0.5\n", 1, r":1: tsv: impossible: no state \(status 0\)"),
            # A search held at its interval end: not the state asked for, so not drawn.
            ("hrh,0.05,200\n", 1, r":1: hrh: out-of-range: h = 200 kJ/kg is not reached"),
            ("tsth,20,22\n", 1, r":1: tsth: impossible: th = 22 °C is above ts = 20 °C"),
        ]
        for text, status, message in cases:
            with self.subTest(text=text):
                r = run("chart", "--points", self.points(text))
                self.assertEqual(r.returncode, status, r.stderr)
                self.assertRegex(r.stderr, message)
                self.assertEqual(r.stdout, "")
        for path, why in [(os.path.join(self.tmp, "missing.csv"), "No such file or directory"), ("/", "Is a directory")]:
            with self.subTest(path=path):
                r = run("chart", "--points", path)
                self.assertEqual((r.returncode, r.stdout), (3, ""))
                self.assertEqual(r.stderr, "zyr-ah: chart: cannot read the points file '%s': %s\n" % (path, why))

    def test_a_points_file_that_is_no_file(self):
        # An empty name is a name that cannot be opened, not "no points".
        r = run("chart", "--points", "")
        self.assertEqual((r.returncode, r.stdout), (3, ""))
        self.assertEqual(r.stderr, "zyr-ah: chart: cannot read the points file '': No such file or directory\n")

    def test_a_row_past_the_line_limit(self):
        # Reported and left out as any bad row; the rows after it are read.
        path = self.points("tshr,20,0.5,A\n" + "tshr,25,0.4," + "x" * (1 << 20) + "\ntshr,20,abc\n")
        r = run("chart", "--points", path)
        self.assertEqual((r.returncode, r.stdout), (2, ""))
        self.assertRegex(r.stderr, r"^zyr-ah: chart: \S*points\.csv:2: the row is longer than 1 MiB \(1048576 bytes\)\n"
                                   r"zyr-ah: chart: \S*points\.csv:3: field 3: hr is not a number: 'abc'\n$")
        path = self.points("tshr,20,0.5,A\ntshr,25,0.4," + "x" * ((1 << 20) - len("tshr,25,0.4,")) + "\n")
        self.assertEqual(run("chart", "--points", path).returncode, 0)  # exactly 1 MiB

    def test_checks_of_the_tool(self):
        # A suspicious state (its dew point below -40 °C, where the
        # saturation formula's accuracy is not stated) is drawn with the
        # tool's warning; --strict gives it no numbers and no chart.
        # Spreadsheet padding is no extra field.
        path = self.points("tshr,-8,0.01,Odd,,,,\n")
        chart = Chart("--points", path)
        self.assertIn(":1: tshr: suspicious: the state's tr = -51.925018 °C is outside -40 °C to 50 °C", chart.stderr)
        self.assertIn("Odd", chart.texts())
        r = run("chart", "--points", path, "--strict")
        self.assertEqual((r.returncode, r.stdout), (1, ""))
        self.assertIn(":1: tshr: suspicious: the state's tr = -51.925018 °C", r.stderr)
        # A pressure or altitude the checks find suspicious: a warning, or
        # with --strict no chart.
        for args in (["--altitude", "20000"], ["-p", "5000"]):
            with self.subTest(args=args):
                r = run("chart", *args)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertRegex(r.stderr, r"^zyr-ah: chart: suspicious: ")
                self.assertEqual(run("chart", *args, "--strict").returncode, 1)


class Options(unittest.TestCase):
    def test_bad_options(self):
        cases = [
            ["--tmin", "abc"], ["--tmin", ""], ["--tmax", "1e400"], ["--tmin", "30", "--tmax", "20"],
            ["--om-max", "0"], ["-p", "-5"], ["-p", "9e4", "--altitude", "100"],
            ["--units", "cgs"], ["--grains"], ["--size", "100x100"], ["--size", "800x600x2"],
            ["--lines", "hr,rh"], ["extra"],
        ]
        for args in cases:
            with self.subTest(args=args):
                r = run("chart", *args)
                self.assertEqual(r.returncode, 2, r.stderr)
                self.assertTrue(r.stderr.startswith("zyr-ah: chart: "), r.stderr)
                self.assertEqual(r.stdout, "")

    def test_ranges_and_pressures_the_chart_cannot_draw(self):
        # Refused before drawing, with what the chart takes; their bounds drawn.
        pressure = r"no chart at p = %s: the chart takes pressures from 100 Pa to 10000000 Pa$"
        top = r"the humidity ratio at the top, om = %s, must be from 1e-09 kg/kg to 1 kg/kg$"
        cases = [
            (["-p", "1e300"], pressure % r"1e\+300 Pa"), (["-p", "1e47"], pressure % r"1e\+47 Pa"),
            (["-p", "1.1e7"], pressure % "11000000 Pa"), (["-p", "inf"], pressure % "inf Pa"),
            (["-p", "1e-44"], pressure % "1e-44 Pa"), (["-p", "99"], pressure % "99 Pa"),
            (["-p", "0"], r"no chart at p = 0 Pa: the pressure must be above 0$"),
            (["-p", "nan"], r"no chart at p = nan Pa: the pressure must be above 0$"),
            (["--units", "ip", "-p", "1e300"], r"no chart at p = 1e\+300 psia: the chart takes pressures from "
                                               r"0\.014503774 psia to 1450\.3774 psia$"),
            (["--om-max", "1e-300"], top % "1e-300 kg/kg"), (["--om-max", "1e-45"], top % "1e-45 kg/kg"),
            (["--om-max", "9.99e-10"], top % "9.99e-10 kg/kg"), (["--om-max", "1.0001"], top % "1.0001 kg/kg"),
            (["--om-max", "-0.01"], top % "-0.01 kg/kg"), (["--om-max", "nan"], top % "nan kg/kg"),
            (["--units", "ip", "--grains", "--om-max", "1e-300"],
             r"the humidity ratio at the top, om = 1e-300 gr/lb, must be from 7e-06 gr/lb to 7000 gr/lb$"),
            (["--tmin", "-101"], r"the dry-bulb range -101 °C to 50 °C must lie within -100 °C to 200 °C"),
            (["--tmin", "20", "--tmax", "20.5"], r"the dry-bulb range 20 °C to 20\.5 °C .* span at least 1 K$"),
        ]
        for args, said in cases:
            with self.subTest(args=args):
                r = run("chart", *args)
                self.assertEqual((r.returncode, r.stdout), (2, ""))
                self.assertRegex(r.stderr, r"^zyr-ah: chart: " + said)
                self.assertEqual(r.stderr.count("\n"), 1)
        for args in (["-p", "100"], ["-p", "1e7"], ["--om-max", "1e-9"], ["--om-max", "1"],
                     ["--tmin", "-100", "--tmax", "-99", "--om-max", "1e-9", "-p", "100"],
                     ["--tmin", "-100", "--tmax", "200", "--om-max", "1", "-p", "1e7"],
                     ["--units", "ip", "--grains", "--om-max", "7e-6", "--size", "20000x240"]):
            with self.subTest(args=args):
                self.assertEqual(run("chart", *args).returncode, 0)

    def test_size_and_help(self):
        chart = Chart("--size", "640x480")
        self.assertEqual((chart.root.get("width"), chart.root.get("height")), ("640", "480"))
        r = run("chart", "--help")
        self.assertEqual(r.returncode, 0)
        self.assertIn("--points", r.stdout)
        self.assertIn("chart", run("--help").stdout)


class ImperialUnits(Pixels):
    """--units ip: °F across, lb/lb (or grains/lb) up, Btu/lb from 0 °F dry air."""

    IP_RANGE = (10.0, 120.0, 0.030)  # the defaults in round °F

    def setUp(self):
        self.tmp = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def test_axes_in_fahrenheit_and_pounds(self):
        chart = Chart("--units", "ip", ranges=self.IP_RANGE)
        texts = chart.texts()
        self.assertIn("Dry-bulb temperature, °F", texts)
        self.assertIn("Humidity ratio, lb/lb dry air", texts)
        self.assertIn("Psychrometric chart at 14.696 psia", texts)
        for label in ["10", "20", "50", "100", "120", "0.010", "0.030"]:
            self.assertIn(label, texts)
        image = chart.render(self.tmp, keep_as="ip-rsvg")
        # The saturation curve at 68 °F (20 °C) where the °F axis puts it.
        self.assert_curve(image, chart, 68, state("tshr", 20, 1)["om"], SATURATION, "saturation at 68 °F")

    def test_enthalpy_counts_from_dry_air_at_0F(self):
        # The 30 Btu/lb line at 0.010 lb/lb: 30 Btu/lb above dry air at 0 °F.
        chart = Chart("--units", "ip", ranges=self.IP_RANGE)
        self.assertIn("30", chart.texts())
        image = chart.render(self.tmp)
        t = f_from_c(state("omh", 0.010, 30 * 2.326 + H_AT_0F)["ts"])
        self.assert_curve(image, chart, t, 0.010, ENTHALPY, "30 Btu/lb")
        # Counted from 0 °C instead, the line would lie 7.7 Btu/lb away, between two lines.
        t_wrong = f_from_c(state("omh", 0.010, 30 * 2.326)["ts"])
        self.assertGreater(image.nearest(chart.page(t_wrong, 0.010), ENTHALPY), self.OFF)

    def test_grains_and_points_in_ip(self):
        # 70 grains/lb = 0.01 lb/lb at 77 °F, given and drawn in I-P.
        path = os.path.join(self.tmp, "p.csv")
        with open(path, "w") as f:
            f.write("tsom,77,70,Here\n")
        chart = Chart("--units", "ip", "--grains", "--points", path,
                      ranges=(10.0, 120.0, 210.0))
        self.assertIn("Humidity ratio, gr/lb dry air", chart.texts())
        self.assertIn("140", chart.texts())
        image = chart.render(self.tmp)
        s = state("tsom", 25, 0.01)
        self.assertLess(image.nearest(chart.page(f_from_c(s["ts"]), s["om"] * 7000), STATE), self.ON)


def contrast(hex_colour):
    """WCAG contrast of an ink on white."""
    def lin(c):
        c /= 255
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (lin(c) for c in ink(hex_colour))
    return 1.05 / (0.2126 * r + 0.7152 * g + 0.0722 * b + 0.05)


class Labels(Pixels):
    """States' labels in a crowd: never outside the plot (so never over the
    axes' labels), the ones without room left out and counted."""

    def setUp(self):
        self.tmp = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def test_a_crowd_at_the_edges_leaves_the_axes_labels_alone(self):
        # 400 long labels packed along the bottom, right and left edges,
        # where the places around a mark reach over the tick labels.
        rows = ["pair,a,b,label"]
        for i in range(400):
            side = i % 3
            t = [-9.8 + 59.6 * i / 400, 49.8, -9.8][side]
            om = [0.0002, 0.0003 + 0.0265 * i / 400, 0.0002 + 0.0012 * i / 400][side]
            rows.append(f"tsom,{t!r},{om!r},a rather long label {i}")
        path = os.path.join(self.tmp, "crowd.csv")
        with open(path, "w") as f:
            f.write("\n".join(rows) + "\n")
        crowded, bare = Chart("--points", path), Chart()
        self.assertRegex(crowded.stderr, r"chart: \d+ labels left out: no room beside their marks\n$")
        placed = [t for t in crowded.texts() if t.startswith("a rather long label")]
        self.assertGreater(len(placed), 10)
        left_out = int(re.search(r"(\d+) labels left out", crowded.stderr)[1])
        self.assertEqual(len(placed) + left_out, 400)
        a, b = crowded.render(self.tmp, keep_as="crowd-rsvg"), bare.render(self.tmp)
        # Outside the plot (and the marks' 4 px rims) the two renderings are
        # the same pixels: the tick labels, axis names and scales untouched.
        margin = 6
        x0, y0 = (crowded.left - margin) * ZOOM, (crowded.top - margin) * ZOOM
        x1, y1 = (crowded.left + crowded.width + margin) * ZOOM, (crowded.top + crowded.height + margin) * ZOOM
        differ = [(i, j) for j in range(0, a.h, 2) for i in range(0, a.w, 2)
                  if not (x0 <= i <= x1 and y0 <= j <= y1) and a.rgb(i, j) != b.rgb(i, j)]
        self.assertEqual(differ[:5], [])

    def test_a_year_of_hours_as_dots(self):
        # 8760 hourly states: small translucent dots, their labels placed
        # where there is room, in well under the benchmark's seconds.
        rows = [f"tshr,{15 + 12 * math.sin(i / 1000) + 4 * math.sin(i / 3.8):.2f},"
                f"{0.5 + 0.3 * math.sin(i / 7.1):.3f},h{i}" for i in range(8760)]
        chart = Chart("--points", "-", stdin="\n".join(rows) + "\n")
        circles = [c for c in chart.root.iter(f"{SVG_NS}circle") if c.get("r") == "1.3"]
        self.assertEqual(len(circles), 8760)
        placed = [t for t in chart.texts() if re.fullmatch(r"h\d+", t)]
        left_out = int(re.search(r"(\d+) labels left out", chart.stderr)[1])
        self.assertEqual(len(placed) + left_out, 8760)
        self.assertGreater(len(placed), 50)


class Additions(Pixels):
    """The protractor, zones, the g/kg axis, large pages, inks in print."""

    def setUp(self):
        self.tmp = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def test_protractor_rays_are_the_librarys_process_directions(self):
        # A sensible heat ratio s is a change of s kJ/kg at constant humidity
        # ratio and 1 - s at constant dry bulb: its ray on the page, from the
        # library's enthalpy at 24 °C and 50 %, as the chart lays out K and kg/kg.
        chart = Chart()
        group = chart.root.find(f".//{SVG_NS}g[@id='protractor']")
        circle = group.find(f"{SVG_NS}circle")
        cx, cy = float(circle.get("cx")), float(circle.get("cy"))
        ref = state("tshr", 24, 0.5)
        h = lambda t, om: json.loads(run("tsom", repr(t), repr(om), "--json").stdout)["h"]
        a = (h(ref["ts"] + 1, ref["om"]) - h(ref["ts"] - 1, ref["om"])) / 2
        b = (h(ref["ts"], ref["om"] + 0.001) - h(ref["ts"], ref["om"] - 0.001)) / 0.002
        sx, sy = chart.width / 60, chart.height / 0.030
        labels = {"".join(t.itertext()): (float(t.get("x")), float(t.get("y")) - 3) for t in group.iter(f"{SVG_NS}text")}
        for shr in (1.0, 0.6, 0.4, 0.0, -0.5):
            with self.subTest(shr=shr):
                x, y = labels[f"{shr:.1f}".replace("-", "\u2212")]
                want = math.atan2(-(1 - shr) / b * sy, shr / a * sx)
                self.assertAlmostEqual(math.atan2(y - cy, x - cx), want, delta=math.radians(1))
        # The outer scale: dh/dw = b (kJ/kg of water) is the ray of s = 0, up.
        x, y = labels["2500"]
        self.assertAlmostEqual(math.degrees(math.atan2(y - cy, x - cx)), math.degrees(math.atan2(-1, (2500 - b) / b * 0)),
                               delta=2.5)
        self.assertNotIn("protractor", Chart("--lines", "hr,h").svg)

    def test_zone_given_and_drawn(self):
        chart = Chart("--zone", "20,26,0.3,0.6,comfort (given)")
        (path,) = [p for p in chart.root.iter(f"{SVG_NS}path") if p.get("fill") == "#2166ac"]
        pts = [tuple(map(float, xy.split(","))) for xy in re.findall(r"-?[\d.]+,-?[\d.]+", path.get("d"))]
        for t, hr in ((20, 0.3), (26, 0.3), (26, 0.6), (20, 0.6)):
            want = chart.page(t, state("tshr", t, hr)["om"])
            self.assertLess(min(math.dist(p, want) for p in pts), 0.05, (t, hr))
        self.assertIn("comfort (given)", chart.texts())
        for bad in ("20,26,0.3", "26,20,0.3,0.6", "20,26,0.6,0.3", "20,60,0.3,0.6", "20,26,0.3,1.5", "a,26,0.3,0.6"):
            with self.subTest(zone=bad):
                r = run("chart", "--zone", bad)
                self.assertEqual((r.returncode, r.stdout), (2, ""))
                self.assertTrue(r.stderr.startswith("zyr-ah: chart: --zone "), r.stderr)

    def test_grams_per_kilogram_axis(self):
        chart = Chart("--grams", "--om-max", "20", ranges=(-10.0, 50.0, 0.020))
        texts = chart.texts()
        self.assertIn("Humidity ratio, g/kg dry air", texts)
        for label in ("0", "4", "10", "20"):
            self.assertIn(label, texts)
        image = chart.render(self.tmp)
        self.assert_curve(image, chart, 20, state("tshr", 20, 1)["om"], SATURATION, "saturation in g/kg")
        self.assertEqual(run("chart", "--grams", "--units", "ip").returncode, 2)

    def test_large_pages_scale_the_layout(self):
        # A poster is the screen's chart, text and all, not 11 px text on it.
        big = Chart("--size", "20000x14000")
        self.assertEqual((big.root.get("width"), big.root.get("height"), big.root.get("viewBox")),
                         ("20000", "14000", "0 0 1000.00 700.00"))
        small = Chart()
        self.assertEqual(big.texts(), small.texts())
        self.assertEqual((big.left, big.width), (small.left, small.width))

    def test_label_inks_readable_and_families_apart_in_grey(self):
        chart = Chart()
        fills = {g.get("fill") for g in chart.root.iter(f"{SVG_NS}g") if g.find(f"{SVG_NS}text") is not None}
        self.assertGreaterEqual(len(fills), 5)
        for fill in fills:
            self.assertGreaterEqual(contrast(fill), 4.5, fill)
        widths = {}  # each family's lines: its first group
        for g in chart.root.iter(f"{SVG_NS}g"):
            if g.get("stroke-width") and g.find(f"{SVG_NS}path") is not None:
                widths.setdefault(g.get("stroke"), float(g.get("stroke-width")))
        # Wet-bulb and enthalpy lines run nearly parallel: in grey they differ by weight.
        self.assertGreaterEqual(widths["#7b3294"] / widths["#b35806"], 2)


class Docs(unittest.TestCase):
    def test_committed_chart_is_the_tools_output(self):
        # The chart page's command, run as written from the source tree,
        # makes exactly the committed SVG.
        with open(os.path.join(SRC, "docs", "chart.md"), encoding="utf-8") as f:
            (command,) = re.findall(r"^\s*\S*zyr-ah (chart .*?) > (docs/\S+\.svg)$", f.read(), re.M)
        args, target = command
        r = run(*args.split(), cwd=SRC)
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(os.path.join(SRC, target)) as f:
            self.assertEqual(r.stdout, f.read(), f"{target} is stale: run the chart page's command to remake it")


if __name__ == "__main__":
    EXE, SRC = os.path.abspath(sys.argv[1]), sys.argv[2]
    missing = [t for t in ("rsvg-convert", "xmllint", "chromium") if not shutil.which(t)]
    if missing:
        print(f"SKIPPED: {', '.join(missing)} not installed (scripts/deps.sh installs them)")
        sys.exit(77)
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:])

"""The calculator page in headless Chromium, driven through chromedriver by
Selenium as a person would use it: states typed into the form give zyr-ah's
17-digit output, the chart marks them where the library puts them (read off
a screenshot), bad input gets its message and leaves no numbers, every state
of the shared table of verdicts gets its verdict and its words, the address
restores a state and its table, and everything works from a folder
(file://) and from the keyboard alone.

Usage: test_page.py PAGE_DIR ZYR_AH_EXE LIBZYR_AH GROUP [unittest args];
the group Verdicts reads tests/verdicts/cases.json beside the page's sources.
Exits 77 (skipped) without chromium, chromedriver or Selenium (scripts/deps.sh
installs them).  With ZYR_AH_WEB_KEEP=DIR set, the screenshots are kept there.
"""
import base64
import csv
import decimal
import ctypes
import ctypes.util
import functools
import http.server
import io
import json
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "app", "tests"))
from png import read_png  # noqa: E402  (the chart tests' PNG reader)

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import Select, WebDriverWait
except ImportError:
    webdriver = None

PAGE = EXE = LIB = None
SYMBOLS = ["ts", "th", "tr", "hr", "om", "v", "h"]
MORE = ["p", "pv", "mu", "rho", "dv"]
STATE_INK = (0xd7, 0x19, 0x1c)
MARKS = "#chart svg g[fill='#d7191c'] circle"  # the states' marks (the protractor has a circle too)

# ---- The page, served and driven -------------------------------------------


class Server:
    """The page's folder on a local static server, as any would serve it."""

    def __init__(self, folder):
        class Quiet(http.server.SimpleHTTPRequestHandler):
            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(
            ("127.0.0.1", 0), functools.partial(Quiet, directory=folder))
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}/index.html"
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def browser(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                f"--user-data-dir={profile}", "--window-size=1280,1800", "--force-device-scale-factor=1"):
        options.add_argument(arg)
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


class Page(unittest.TestCase):
    """One browser and one server for a group of tests, and the page's parts."""

    @classmethod
    def setUpClass(cls):
        cls.profile = tempfile.mkdtemp()
        cls.server = Server(PAGE)
        cls.driver = browser(cls.profile)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.close()
        shutil.rmtree(cls.profile, ignore_errors=True)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def load(self, url=None):
        """The page at url (the server's, by default), its first state and chart shown."""
        self.driver.get("about:blank")
        self.driver.get(url or self.server.url)
        self.elements = {}
        WebDriverWait(self.driver, 60).until(lambda d: self.js("return document.body.dataset.charts"))
        self.info = self.js("""const d = document.body.dataset;
                               return {precision53: d.precision53 === '1'}""")
        return self.js("""return [performance.getEntriesByName('zyr-ah:first-result')[0].startTime,
                                  performance.getEntriesByName('zyr-ah:first-chart')[0].startTime]""")

    def el(self, id_):
        if id_ not in self.elements:
            self.elements[id_] = self.driver.find_element(By.ID, id_)
        return self.elements[id_]

    def type(self, id_, text):
        """Replaces a field's text by typing it."""
        self.el(id_).send_keys(Keys.CONTROL, "a", Keys.NULL, Keys.DELETE, text)

    # Choosing from a list and ticking a box as the page gets them from a
    # person (a change event; a click), in one command each: the keyboard's
    # way is the Keyboard group's.
    def choose(self, id_, value):
        self.js("""const e = arguments[0];
                   if (e.value !== arguments[1]) { e.value = arguments[1]; e.dispatchEvent(new Event('change')); }""",
                self.el(id_), value)

    def tick(self, id_, on=True):
        self.js("if (arguments[0].checked !== arguments[1]) arguments[0].click()", self.el(id_), on)

    def settle(self):
        """Waits until the chart has followed the last change."""
        WebDriverWait(self.driver, 60).until(lambda d: self.js(
            "return !document.body.dataset.pending"))

    def enter(self, state, more=True, digits=True):
        """A State typed into the form (the fields that differ)."""
        self.choose("units", state.system)
        ip = state.system == "ip"
        self.choose("hr-unit", "percent" if "percent" in state.units else "fraction")
        self.choose("om-unit", ("gr/lb" if "grains" in state.units else "lb/lb") if ip
                    else ("g/kg" if "gkg" in state.units else "kg/kg"))
        self.choose("p-unit", ("inHg" if "inhg" in state.units else "psia") if ip
                    else ("kPa" if "kpa" in state.units else "Pa"))
        self.choose("pair", state.pair)
        self.choose("pmode", "altitude" if state.altitude else "p")
        shown = self.js("return ['p', 'a', 'b'].map(f => document.getElementById(f).value)")
        for field, text, now in zip("pab", (state.altitude or state.p, state.a, state.b), shown):
            if text != now:
                self.type(field, text)
        self.tick("more", more)
        self.tick("digits", digits)

    def csv(self):
        """The table's CSV rows, each state's columns by symbol ("ts (°C)" as "ts")."""
        rows = list(csv.DictReader(io.StringIO(self.el("csv").get_attribute("value"))))
        return [{k.split(" (")[0] if " (" in k and not k.startswith("unit") else k: v for k, v in r.items()}
                for r in rows]

    def values(self):
        """The state shown: symbol to text."""
        return self.js("""return Object.fromEntries([...document.querySelectorAll('#properties tbody tr')]
                          .map(r => [r.dataset.sym, r.querySelector('td.num').innerText]))""")

    def message(self, at):
        return self.el(f"{at}-msg").text

    def keep(self, png, name):
        if os.environ.get("ZYR_AH_WEB_KEEP"):
            os.makedirs(os.environ["ZYR_AH_WEB_KEEP"], exist_ok=True)
            with open(os.path.join(os.environ["ZYR_AH_WEB_KEEP"], name + ".png"), "wb") as f:
                f.write(png)


# ---- The references: the tool and the library -------------------------------


class State:
    """A state as the form and the tool take it: pair, two values, pressure
    or altitude, units ("si", "ip", "ip+grains", "ip+inhg")."""

    def __init__(self, pair, a, b, p=None, altitude=None, units="si"):
        self.pair, self.a, self.b, self.altitude, self.units = pair, a, b, altitude, units
        self.system = units.split("+")[0]
        self.p = p or ("101325" if self.system == "si" else "14.696")

    def __repr__(self):
        where = f"altitude {self.altitude}" if self.altitude else f"p {self.p}"
        return f"{self.pair} {self.a} {self.b} at {where} in {self.units}"

    def tool_args(self, *options):
        """The tool's command line for the state, with options of its own."""
        args = [self.pair, "--units", self.system, *options]
        args += ["--altitude", self.altitude] if self.altitude else ["-p", self.p]
        return args + ["--" + u for u in self.units.split("+")[1:]] + ["--", self.a, self.b]


def tool(state, *options):
    """zyr-ah's CSV row of a state: symbol to text."""
    r = subprocess.run([EXE, *state.tool_args("--csv", *options)], capture_output=True, text=True)
    rows = list(csv.DictReader(io.StringIO(r.stdout)))
    assert len(rows) == 1, (state, r.stdout, r.stderr)
    return rows[0]


class Fenv(ctypes.Structure):
    """glibc's x87 and SSE environment on x86-64, the control word first."""
    _fields_ = [("control_word", ctypes.c_ushort), ("rest", ctypes.c_ubyte * 30)]


def library_state(state, control_word):
    """The seven properties of an SI state from the native library's
    calculator under an x87 control word (0x27f: 53 bits, as Windows starts
    its threads), in 17 digits as the tool writes them.  A library built with
    the software x87 unit (ZYR_AH_PORTABLE) takes the word through its own
    setter instead."""
    libm, lib = ctypes.CDLL(ctypes.util.find_library("m")), ctypes.CDLL(LIB)
    f = getattr(lib, "zyr_" + state.pair)
    f.argtypes = [ctypes.c_double] * 3 + [ctypes.POINTER(ctypes.c_double)] * 7
    f.restype = ctypes.c_int32
    out = [ctypes.c_double() for _ in SYMBOLS]
    set_cw = getattr(lib, "zyr_ah_set_control_word", None)
    if set_cw is None:
        saved, env = Fenv(), Fenv()
        libm.fegetenv(ctypes.byref(saved))
        libm.fegetenv(ctypes.byref(env))
        env.control_word = control_word
        libm.fesetenv(ctypes.byref(env))
    else:
        set_cw(control_word)
    try:
        status = f(float(state.a), float(state.b), float(state.p), *[ctypes.byref(x) for x in out])
    finally:
        if set_cw is None:
            libm.fesetenv(ctypes.byref(saved))
        else:
            set_cw(0x37F)
    assert status == -1, state
    return {s: "%.17g" % x.value for s, x in zip(SYMBOLS, out)}


class Numbers(Page):
    """The page's numbers against a reference's: the same text, since the
    page's library gives the x87 unit's bits."""

    def assert_numbers(self, got, want, what):
        self.assertEqual(sorted(got), sorted(want), what)
        for sym, text in want.items():
            self.assertEqual(got[sym], text, f"{what}: {sym}")


# ---- The groups ---------------------------------------------------------------

# Every pair in SI, at a pressure or an altitude, then I-P with its variants;
# plain I-P last, so that the table ends in the units of its last rows.  In
# runs of one pressure: the chart's lines are traced again for another.
STATES = [
    State("tshr", "25", "0.4"),
    State("tsth", "35", "24"),
    State("tsom", "-5", "0.002"),
    State("tsv", "22", "0.85"),
    State("hrom", "0.6", "0.009"),
    State("hrtr", "0.3", "5"),
    State("hrth", "0.7", "18"),
    State("omh", "0.01", "55"),
    State("htr", "45", "10"),
    State("hth", "39.2", "14"),
    State("trth", "8", "12"),
    State("tstr", "30", "12.5", p="90000"),
    State("hrh", "0.5", "50", p="90000"),
    State("tsh", "28", "60", altitude="1500"),
    State("omth", "0.008", "15", altitude="-200"),
    State("omth", "45", "60", units="ip+grains"),
    State("tsth", "100", "75", p="29.5", units="ip+inhg"),
    State("tshr", "68", "0.5", units="ip"),
    State("hrh", "0.45", "28", altitude="5000", units="ip"),
    State("tsom", "95", "0.012", p="13.5", units="ip"),
]


class States(Numbers):
    """States typed in SI and I-P: the page's 17 digits are zyr-ah's, and so
    is the table as CSV."""

    def test_states_and_the_table_as_csv(self):
        first = self.load()
        print(f"\n  first result {first[0]:.0f} ms, first chart {first[1]:.0f} ms after navigation start",
              file=sys.stderr)
        for state in STATES:
            with self.subTest(state=state):
                self.enter(state)
                want = tool(state, "--more", "--digits", "17")
                self.assertEqual(want.pop("status"), "ok")
                self.assertEqual(self.el("state-msg").text, "")
                self.assert_numbers(self.values(), want, repr(state))
                self.el("add").click()
        # The rows are shown and copied in the page's units: those given in
        # them are the tool's rows, after what was given and in what units.
        header = next(csv.reader(io.StringIO(self.el("csv").get_attribute("value"))))
        self.assertEqual(header, ["#", "label", "pair", "given a", "unit of a", "given b", "unit of b",
                                  "given p or altitude", "unit of p or altitude", "ts (°F)", "th (°F)", "tr (°F)",
                                  "hr (fraction)", "om (lb/lb)", "v (ft³/lb)", "h (Btu/lb)", "p (psia)", "pv (psia)",
                                  "mu (fraction)", "rho (lb/ft³)", "dv (lb/ft³)", "status"])
        rows = self.csv()
        self.assertEqual(len(rows), len(STATES))
        for row, state in zip(rows, STATES):
            self.assertEqual([row["pair"], row["given a"], row["given b"], row["given p or altitude"]],
                             [state.pair, state.a, state.b, state.altitude or state.p])
            if state.units == STATES[-1].units:
                self.assertEqual(row["status"], "ok")
                self.assert_numbers({s: row[s] for s in SYMBOLS + MORE},
                                    {k: v for k, v in tool(state, "--more", "--digits", "17").items()
                                     if k != "status"}, f"CSV row of {state}")

    def test_rows_follow_the_units_and_digits_shown(self):
        self.load()
        # 20 °C is 68 °F both ways, and 0 m is 0 ft: the same state in I-P.
        si, ip = State("tshr", "20", "0.5", altitude="0"), State("tshr", "68", "0.5", altitude="0", units="ip")
        self.enter(si, more=False, digits=False)
        self.el("add").click()
        self.choose("units", "ip")
        cells = [td.text for td in self.driver.find_elements(By.CSS_SELECTOR, "#states tbody tr td.num")]
        # The seven properties and the pressure, which every row shows.
        self.assertEqual(cells, [tool(ip, "--digits", "6")[s] for s in SYMBOLS] + ["14.6959"])
        self.tick("digits")
        rows = self.csv()
        self.assert_numbers({s: rows[0][s] for s in SYMBOLS},
                            {s: tool(ip, "--digits", "17")[s] for s in SYMBOLS}, "row in I-P")

    def test_units_switch_converts_the_values_given(self):
        self.load()
        self.enter(State("tshr", "20", "0.5"), digits=False)
        self.choose("units", "ip")
        self.assertEqual([self.el(f).get_attribute("value") for f in "abp"], ["68", "0.5", "14.6959"])
        self.assertEqual(self.values()["ts"], "68")
        self.assertIn("(°F)", self.el("a-label").text)
        self.choose("units", "si")
        self.assertEqual(self.el("a").get_attribute("value"), "20")

    def test_another_pair_keeps_the_state(self):
        self.load()
        self.enter(State("tshr", "25", "0.4"), digits=False)
        shown = self.values()
        self.choose("pair", "hrh")
        self.assertEqual([self.el(f).get_attribute("value") for f in "ab"], [shown["hr"], shown["h"]])
        self.assertEqual(self.el("b-label").text, "Specific enthalpy h (kJ/kg)")


class Chart(Numbers):
    """The state on the chart: its marker at the pixel of the library's dry
    bulb and humidity ratio, in a screenshot of the page."""

    def chart(self):
        """The chart's screenshot and where a state's (ts, om) falls in it."""
        self.settle()
        svg = self.el("chart").find_element(By.TAG_NAME, "svg")
        frame = self.js("""const r = document.querySelector('#chart #plot-area rect'), s = r.ownerSVGElement;
            return [s.viewBox.baseVal.width, s.clientWidth, s.clientLeft, s.clientTop,
                    ...['x', 'y', 'width', 'height'].map(a => +r.getAttribute(a))]""")
        view, shown, border_x, border_y, left, top, width, height = frame
        self.js("arguments[0].scrollIntoView({block: 'start'})", svg)
        png = svg.screenshot_as_png
        path = os.path.join(self.profile, "chart.png")
        with open(path, "wb") as f:
            f.write(png)
        w, h, bpp, px = read_png(path)
        scale = shown / view

        def at(t, om, t0, t1, om_max):
            return (border_x + (left + (t - t0) / (t1 - t0) * width) * scale,
                    border_y + (top + height - om / om_max * height) * scale)

        def nearest(xy, radius=1):
            """The smallest distance in RGB to the states' ink around a point."""
            ci, cj = round(xy[0]), round(xy[1])
            return min(math.dist(px[(j * w + i) * bpp:(j * w + i) * bpp + 3], STATE_INK)
                       for i in range(ci - radius, ci + radius + 1) for j in range(cj - radius, cj + radius + 1))
        return png, at, nearest

    def test_marker_where_the_library_puts_the_state(self):
        self.load()
        for state, t0, t1 in ((State("tshr", "30", "0.4"), -10, 50),
                              (State("omh", "0.004", "12"), -10, 50),
                              (State("tshr", "86", "0.4", units="ip"), 10, 120)):
            with self.subTest(state=state):
                self.enter(state, more=False)
                png, at, nearest = self.chart()
                self.keep(png, f"chart-{state.pair}-{state.units}")
                want = tool(state, "--digits", "17")
                x, y = at(float(want["ts"]), float(want["om"]), t0, t1, 0.030)
                self.assertLess(nearest((x, y)), 60, f"no marker at {(x, y)}")
                for dx, dy in ((-14, 0), (14, 0), (0, -14), (0, 14)):
                    self.assertGreater(nearest((x + dx, y + dy), 2), 100, f"marker also at {(x + dx, y + dy)}")

    def test_table_states_numbered_and_those_off_the_chart_named(self):
        self.load()
        self.enter(State("tshr", "24", "0.5"), more=False)
        self.el("add").click()
        self.enter(State("tshr", "55", "0.1"), more=False)
        self.el("add").click()
        self.enter(State("tshr", "30", "0.5", p="90000"), more=False)
        self.el("add").click()
        self.enter(State("tshr", "12", "0.9"), more=False)
        self.settle()
        labels = [t.text for t in self.driver.find_elements(By.CSS_SELECTOR, "#chart svg g[font-weight=bold] text")]
        self.assertEqual(labels, ["1"])
        notes = self.el("chart-notes").text
        self.assertIn("the state '2' (ts = 55 °C, om = ", notes)
        self.assertIn("lies outside the chart; not drawn", notes)
        self.assertIn("the state '3' is at p = 90000 Pa, not at the chart's pressure; not drawn", notes)
        self.assertEqual(len(self.driver.find_elements(By.CSS_SELECTOR, MARKS)), 2)

    def test_no_chart_at_a_pressure_of_none(self):
        self.load()
        self.enter(State("tshr", "20", "0.5", p="-5"), more=False)
        self.settle()
        self.assertEqual(self.message("p"), "p = -5 Pa is not positive")
        self.assertEqual(self.el("chart").text, "")
        self.assertEqual(self.el("chart-notes").text, "No chart at p = -5 Pa: the pressure must be above 0.")
        r = subprocess.run([EXE, "chart", "-p", "-5"], capture_output=True, text=True)
        self.assertIn("no chart at p = -5 Pa: the pressure must be above 0", r.stderr)


# Bad input after a good state: the message beside its field (its start,
# where the rest has the state's numbers), and what the tool says of the same
# text; no numbers left from the state before.  Warnings come with numbers.
# The last: whether the pressure field holds no pressure (no chart).
BAD = [
    (State("tshr", "", "0.5"), "a", "missing value for ts", "ts is not a number: ''", False, False),
    (State("tshr", "abc", "0.5"), "a", "ts is not a number: 'abc'", None, False, False),
    (State("tshr", "20", "1e999"), "b", "hr is out of the range of a double: '1e999'", None, False, False),
    (State("tshr", "20", "0.5", p="1O1325"), "p", "p is not a number: '1O1325'",
     "the pressure is not a number: '1O1325'", False, True),
    (State("tshr", "20", "0.5", altitude="20000"), "p",
     "Warning: altitude = 20000 m is outside the standard atmosphere's -5000 m to 11000 m",
     "altitude = 20000 m is outside the standard atmosphere's -5000 m to 11000 m", True, False),
    (State("tsh", "30", "20"), "pair", "no state (status 0): ts and h give a negative humidity ratio", None,
     False, False),
    (State("tsv", "20", "0.5"), "pair",
     "no state (status 0): ts, v and p give a humidity ratio that is not positive", None, False, False),
    (State("hrh", "0.05", "200"), "b", "h = 200 kJ/kg is not reached: the state gives ", None, False, False),
    (State("tshr", "20", "1.5"), "b", "hr = 1.5 is outside 0…1: relative humidity is a fraction (1.5 % is 0.015)",
     None, False, False),
    (State("tsth", "20", "25"), "b", "th = 25 °C is above ts = 20 °C", None, False, False),
    (State("tshr", "20", "0.5", p="101.325"), "p",
     "Warning: p = 101.325 Pa is below 10000 Pa: not an atmospheric pressure in Pa (101.325 kPa is 101325 Pa)",
     "p = 101.325 Pa is below 10000 Pa", False, False),  # and the state has no numbers: pv is above p
    (State("tshr", "99", "1"), "a",
     "Warning: ts = 99 °C is outside -40 °C to 50 °C, where the saturation pressure's accuracy is stated",
     "ts = 99 °C is outside -40 °C to 50 °C", True, False),
]


class BadInput(Page):
    """Bad input shows its message beside its field and never stale numbers."""

    def circles(self):
        return len(self.driver.find_elements(By.CSS_SELECTOR, MARKS))

    def test_each_bad_input_beside_its_field(self):
        self.load()
        good = State("tshr", "20", "0.5")
        for state, field, text, tool_text, numbers, no_pressure in BAD:
            with self.subTest(state=state):
                self.enter(good, more=False, digits=False)
                self.settle()
                self.assertEqual(len(self.values()), 7)
                self.assertEqual(self.circles(), 1)
                self.enter(state, more=False, digits=False)
                self.settle()
                self.assertTrue(self.message(field).startswith(text), self.message(field))
                r = subprocess.run([EXE, *state.tool_args()], capture_output=True, text=True)
                self.assertIn(tool_text or text, r.stderr)
                invalid = self.el(field).get_attribute("aria-invalid")
                self.assertEqual(invalid, None if text.startswith("Warning: ") else "true")
                if numbers:
                    self.assertEqual(len(self.values()), 7)
                else:
                    self.assertEqual(self.values(), {})
                    self.assertTrue(self.el("state-msg").text.startswith("No state: "))
                    self.assertEqual(self.circles(), 0)
                if no_pressure:
                    self.assertEqual(self.el("chart").text, "")
                    self.assertIn("No chart", self.el("chart-notes").text)
        # Corrected, the message goes.
        self.enter(good, more=False, digits=False)
        self.assertEqual([self.message(f) for f in ("a", "b", "p", "pair", "state")], [""] * 5)

    def test_strict_turns_warnings_into_errors(self):
        self.load()
        self.tick("strict")
        self.enter(State("tshr", "99", "1"), more=False)
        self.assertTrue(self.message("a").startswith("ts = 99 °C is outside -40 °C to 50 °C"))
        self.assertEqual(self.values(), {})
        self.tick("strict", False)
        self.assertTrue(self.message("a").startswith("Warning: ts = 99 °C is outside -40 °C to 50 °C"))
        self.assertEqual(len(self.values()), 7)

    def test_out_of_range_named_with_the_state(self):
        self.load()
        self.enter(State("tshr", "-30", "0.2"), more=False)
        self.assertTrue(self.el("state-msg").text.startswith(
            "No state: th = -30 °C is the end of the wet-bulb search, not the wet bulb of this state"))
        self.assertIn("; Warning: the state's tr = -44.545635 °C is outside", self.el("state-msg").text)


class Verdicts(Page):
    """Every state of the shared table of verdicts (tests/verdicts/cases.json)
    but those of the raw policy, which the page has not: the verdict, numbers
    or none, and every finding's code and words where the page shows it."""

    def findings(self):
        return self.js("""return [...document.querySelectorAll('.finding')]
                          .map(e => [e.dataset.code, e.textContent])""")

    def test_every_case(self):
        path = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "verdicts", "cases.json")
        with open(path, encoding="utf-8") as f:
            cases = [c for c in json.load(f)["cases"] if c["policy"] != "raw"]
        self.assertGreaterEqual(len(cases), 30)
        self.load()
        for case in cases:
            with self.subTest(case=case["name"]):
                # The tool's pressure where none is given: 101325 Pa, which
                # altitude 0 gives in every unit.
                state = State(case["pair"], case["a"], case["b"], p=case.get("p"),
                              altitude=case.get("altitude", None if "p" in case else "0"), units=case["units"])
                self.enter(state, more=False, digits=False)
                self.tick("strict", case["policy"] == "strict")
                self.settle()
                self.assertEqual(self.el("result").get_attribute("data-verdict"), case["kind"])
                self.assertEqual(len(self.values()) == 7, case["numbers"])
                self.assertEqual(sorted(self.findings()), sorted(case["findings"]))
        self.tick("strict", False)


class Sharing(Numbers):
    """The address holds the inputs and the table: opened again, from the
    server or from the folder, it shows the same state and rows."""

    def snapshot(self):
        fields = {f: self.el(f).get_attribute("value")
                  for f in ("pair", "a", "b", "pmode", "p", "units", "hr-unit", "om-unit", "p-unit")}
        boxes = {f: self.el(f).is_selected() for f in ("more", "digits", "strict", "bits53")}
        return fields, boxes, self.values(), self.el("csv").get_attribute("value")

    def test_address_restores_state_and_table(self):
        self.load()
        self.enter(State("tshr", "86", "0.3", altitude="3000", units="ip"))
        self.el("add").click()
        self.enter(State("hrh", "0.45", "28", altitude="5000", units="ip+grains"), more=True)
        self.el("add").click()
        self.tick("strict")
        self.settle()
        before, url = self.snapshot(), self.driver.current_url
        self.assertIn("#pair=hrh&a=0.45&b=28&altitude=5000&units=ip%2Bgrains", url)
        self.assertEqual(len(before[3].splitlines()), 3)
        for where in (url, "file://" + os.path.join(PAGE, "index.html") + url[url.index("#"):]):
            with self.subTest(where=where.split("#")[0]):
                first = self.load(where)
                print(f"\n  {where.split(':')[0]}: first result {first[0]:.0f} ms, first chart {first[1]:.0f} ms",
                      file=sys.stderr)
                self.assertEqual(self.snapshot(), before)
                self.assertEqual(self.driver.current_url, where)
        # And the state is the tool's.
        self.assert_numbers(self.values(), {k: v for k, v in tool(
            State("hrh", "0.45", "28", altitude="5000", units="ip+grains"), "--more", "--digits", "17").items()
            if k != "status"}, "restored")

    def test_page_from_a_folder(self):
        self.load("file://" + os.path.join(PAGE, "index.html"))
        self.assertEqual(self.values()["th"], tool(State("tshr", "20", "0.5"), "--digits", "6")["th"])
        errors = [e for e in self.driver.get_log("browser") if e["level"] == "SEVERE"]
        self.assertEqual(errors, [])


class Sizes(Page):
    """Phone and desktop: no page wider than a phone's screen; on a desktop
    the inputs, the state and the chart in the first screen."""

    def at_size(self, width, height):
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": 1, "mobile": width < 600})

    def tearDown(self):
        self.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})

    # The widest the page gets: every property at 17 digits, two rows.
    WIDE = ("#pair=tshr&a=-12.3456789012345&b=0.123456789012345&p=101325&units=si&more=1&digits=1"
            "&row=tshr,25,0.4,p,101325,si,none,Outdoor%20air%20in%20July&row=tsth,30,21,p,101325,si,arrow,2")

    def test_phone_without_horizontal_scroll(self):
        for width in (360, 390):
            with self.subTest(width=width):
                self.at_size(width, 844)
                self.load(self.server.url + self.WIDE)
                self.settle()
                self.assertEqual(len(self.values()), 12)
                self.assertEqual(self.js("return [document.documentElement.scrollWidth, innerWidth]"), [width, width])
                # The chart as wide as the page allows.
                chart = self.js("return document.querySelector('#chart svg').getBoundingClientRect().width")
                self.assertGreater(chart, width - 40)

    def test_desktop_first_screen(self):
        self.at_size(1366, 900)
        self.load(self.server.url + self.WIDE)
        self.settle()
        bottoms = self.js("""return ['#a', '#b', '#p', '#add', '#properties', '#chart svg'].map(
            s => document.querySelector(s).getBoundingClientRect().bottom)""")
        self.assertEqual(self.js("return [scrollY, innerHeight]"), [0, 900])
        for where, bottom in zip(['a', 'b', 'p', 'add', 'state', 'chart'], bottoms):
            self.assertLessEqual(bottom, 900, where)


class UnitsPerQuantity(Numbers):
    """Relative humidity in %, humidity ratio in g/kg, pressure in kPa: the
    digits typed with the point moved, the state the library's; the text
    typed kept across every change of view."""

    def fields(self):
        return [self.el(f).get_attribute("value") for f in ("pair", "a", "b", "p")]

    def test_percent_grams_and_kilopascals(self):
        self.load()
        for state, same, shown in (
                (State("tshr", "20", "50", units="si+percent"), State("tshr", "20", "0.5"), {"hr": 2}),
                (State("tshr", "20", "33.3", units="si+percent"), State("tshr", "20", "0.333"), {"hr": 2}),
                (State("tsom", "25", "12.5", p="101.325", units="si+gkg+kpa"), State("tsom", "25", "0.0125"),
                 {"om": 3, "p": -3, "pv": -3}),
                (State("tshr", "68", "45", units="ip+percent"), State("tshr", "68", "0.45", units="ip"), {"hr": 2})):
            with self.subTest(state=state):
                self.enter(state, more=True)
                # The tool's 17 digits, the point moved for the page's units.
                want = tool(same, "--more", "--digits", "17")
                want.pop("status")
                for sym, k in shown.items():
                    want[sym] = format(decimal.Decimal(want[sym]).scaleb(k), "f")
                self.assert_numbers(self.values(), want, repr(state))
                self.tick("digits", False)
                self.assertEqual(self.values()[next(iter(shown))], {"hr": state.b, "om": state.b}[next(iter(shown))])
                self.tick("digits")
        self.settle()
        self.assertIn("units=ip%2Bpercent", self.driver.current_url)
        self.load(self.driver.current_url)
        self.assertEqual([self.el(f).get_attribute("value") for f in ("units", "hr-unit", "om-unit", "p-unit")],
                         ["ip", "percent", "lb/lb", "psia"])
        self.assertEqual(self.values()["hr"], "45.000000000000001")  # 17 digits of 0.45

    def test_typed_text_survives_every_view_change(self):
        self.load()
        self.choose("pair", "tsom")
        for field, text in (("a", "21.123456789"), ("b", "0.0123456789"), ("p", "98765.4321")):
            self.type(field, text)
        typed = self.fields()
        # Units and back, each quantity's unit and back, pressure as altitude and back.
        for id_, there, back in (("units", "ip", "si"), ("om-unit", "g/kg", "kg/kg"), ("p-unit", "kPa", "Pa"),
                                 ("pmode", "altitude", "p")):
            with self.subTest(change=id_):
                self.choose(id_, there)
                self.assertNotEqual(self.fields(), typed)
                self.choose(id_, back)
                self.assertEqual(self.fields(), typed)
        # A round of every pair.
        self.choose("pair", "tshr")
        self.type("b", "0.4")
        typed = self.fields()
        pairs = self.js("return [...document.getElementById('pair').options].map(o => o.value)")
        for pair in pairs[1:] + pairs[:1]:
            self.choose("pair", pair)
        self.assertEqual(self.fields(), typed)
        # Typing makes a new state: the views before it are gone.
        self.choose("units", "ip")
        self.type("a", "70")
        self.choose("units", "si")
        self.assertEqual(self.el("a").get_attribute("value"), "21.1111")


class ChartOnThePage(Numbers):
    """The chart's controls: processes between rows at the library's
    pixels, mixing, click-to-pick, range, size and downloads."""

    def chart_frame(self):
        return Chart.chart(self)

    def set_row(self, row, what, value):
        cell = self.driver.find_elements(By.CSS_SELECTOR, "#states tbody tr")[row]
        if what == "link":
            element = cell.find_element(By.TAG_NAME, "select")
            self.js("arguments[0].value = arguments[1]; arguments[0].dispatchEvent(new Event('change'))", element, value)
        else:
            element = cell.find_element(By.CSS_SELECTOR, "input[type=text]")
            element.send_keys(Keys.CONTROL, "a", Keys.NULL, Keys.DELETE, value, Keys.TAB)

    def test_process_line_between_rows(self):
        self.load()
        ends = [State("tshr", "30", "0.4"), State("tshr", "15", "0.8")]
        for state in ends:
            self.enter(state, more=False)
            self.el("add").click()
        self.enter(State("tshr", "45", "0.05"), more=False)  # the form's state out of the way
        points = [(float(w["ts"]), float(w["om"])) for w in (tool(s, "--digits", "17") for s in ends)]
        along = [tuple(p0 + f * (p1 - p0) for p0, p1 in zip(*points)) for f in (0.3, 0.5, 0.7)]
        png, at, nearest = self.chart_frame()
        for t, om in along:
            self.assertGreater(nearest(at(t, om, -10, 50, 0.030), 1), 100, "a line before it is asked for")
        self.set_row(1, "link", "line")
        self.set_row(1, "label", "Coil")
        png, at, nearest = self.chart_frame()
        self.keep(png, "chart-process")
        for t, om in along:
            x, y = at(t, om, -10, 50, 0.030)
            self.assertLess(nearest((x, y), 2), 60, f"no process line at {(t, om)}")
        self.assertIn("Coil", [t.text for t in self.driver.find_elements(By.CSS_SELECTOR, "#chart svg text")])
        self.settle()
        self.assertIn("row=tshr%2C15%2C0.8%2Cp%2C101325%2Csi%2Cline%2CCoil", self.driver.current_url)

    def test_mixing_two_rows(self):
        self.load()
        for state in (State("tshr", "30", "0.4"), State("tshr", "15", "0.8")):
            self.enter(state, more=False)
            self.el("add").click()
        self.type("mix-f", "0.3")
        self.el("mix").click()
        self.tick("digits")
        rows = self.csv()
        self.assertEqual([len(rows), rows[2]["label"]], [3, "mix 1+2"])
        r = subprocess.run([EXE, "mix", "tshr", "30", "0.4", "0.3", "tshr", "15", "0.8", "0.7", "--digits", "17",
                            "--csv"], capture_output=True, text=True)
        want = list(csv.DictReader(io.StringIO(r.stdout)))[0]
        self.assertEqual({s: rows[2][s] for s in SYMBOLS}, {s: want[s] for s in SYMBOLS})
        self.type("mix-f", "1.5")
        self.el("mix").click()
        self.assertIn("between 0 and 1", self.message("mix"))

    def test_click_picks_dry_bulb_and_humidity_ratio(self):
        self.load()
        self.settle()
        svg = self.el("chart").find_element(By.TAG_NAME, "svg")
        self.js("arguments[0].scrollIntoView({block: 'start'})", svg)
        # The pointer at 25 °C and 0.012 kg/kg, in the window's pixels.
        x, y = self.js("""const s = arguments[0], r = s.querySelector('#plot-area rect');
            const [x, y, w, h] = ['x', 'y', 'width', 'height'].map(a => +r.getAttribute(a));
            const p = new DOMPoint(x + w * 35 / 60, y + h * (1 - 0.012 / 0.030)).matrixTransform(s.getScreenCTM());
            return [p.x, p.y]""", svg)
        actions = ActionChains(self.driver)
        actions.w3c_actions.pointer_action.move_to_location(round(x), round(y)).click()
        actions.perform()
        self.assertEqual(self.el("pair").get_attribute("value"), "tsom")
        self.assertAlmostEqual(float(self.el("a").get_attribute("value")), 25, delta=0.15)
        self.assertAlmostEqual(float(self.el("b").get_attribute("value")), 0.012, delta=0.0001)
        self.assertEqual(len(self.values()), 7)

    def test_tracing_in_a_worker(self):
        # Served, the chart's lines are traced in a worker of the page's own,
        # with the same lines and marks as the page's thread draws them.
        self.load(self.server.url + "#pair=tshr&a=25&b=0.4&p=101325&row=tshr,20,0.5,p,101325,si,none,1")
        WebDriverWait(self.driver, 60).until(lambda d: self.js("return document.body.dataset.tracer") == "worker")
        self.type("p", "90000")
        self.settle()
        self.assertEqual(self.driver.find_element(By.CSS_SELECTOR, "#chart svg title").get_attribute("textContent"),
                         "Psychrometric chart at 90.000 kPa")
        self.assertEqual(len(self.driver.find_elements(By.CSS_SELECTOR, MARKS)), 1)  # the row is at 101325 Pa
        self.type("p", "101325")
        self.settle()
        self.assertEqual(len(self.driver.find_elements(By.CSS_SELECTOR, MARKS)), 2)

    def test_settled_only_when_the_last_change_is_drawn(self):
        # An answer from the worker that comes in while a newer change waits
        # to be traced is shown, but the chart has not settled: nothing may
        # replace it after the page says it has.  The worker's answers are
        # held back here until the newer change has been typed.
        hook = self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": """
            window.sent = 0; window.holding = false; window.held = [];
            const post = Worker.prototype.postMessage, listen = Worker.prototype.addEventListener;
            Worker.prototype.postMessage = function (...a) { window.sent++; return post.apply(this, a); };
            Worker.prototype.addEventListener = function (type, f, ...r) {
              const g = type !== 'message' ? f : (e) => window.holding ? window.held.push(() => f(e)) : f(e);
              return listen.call(this, type, g, ...r);
            };"""})
        self.addCleanup(self.driver.execute_cdp_cmd, "Page.removeScriptToEvaluateOnNewDocument", hook)
        self.load(self.server.url + "#pair=tshr&a=25&b=0.4&p=101325")
        WebDriverWait(self.driver, 60).until(lambda d: self.js("return document.body.dataset.tracer") == "worker")
        self.js("window.sent = 0; window.holding = true")
        self.type("tmax", "60")
        WebDriverWait(self.driver, 60, poll_frequency=0.05).until(lambda d: self.js("return window.held.length") == 1)
        self.type("ommax", "0.05")
        self.assertEqual(self.js("""window.holding = false; window.held.splice(0).forEach((f) => f());
                                    return [window.sent, document.body.dataset.pending]"""), [1, "1"])
        self.settle()
        drawn = self.js("return [window.sent, document.body.dataset.charts]")
        self.assertEqual(drawn[0], 2)
        time.sleep(1)
        self.assertEqual(self.js("return [window.sent, document.body.dataset.charts]"), drawn)

    def test_range_size_and_downloads(self):
        folder = tempfile.mkdtemp(dir=self.profile)
        self.driver.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": folder})
        self.load()
        self.enter(State("tshr", "55", "0.1"), more=False)
        self.settle()
        self.assertIn("lies outside the chart", self.el("chart-notes").text)
        self.type("tmin", "-20")
        self.type("tmax", "60")
        self.type("ommax", "0.05")
        png, at, nearest = self.chart_frame()
        want = tool(State("tshr", "55", "0.1"), "--digits", "17")
        self.assertLess(nearest(at(float(want["ts"]), float(want["om"]), -20, 60, 0.05)), 60)
        self.choose("size", "800x600")
        self.settle()
        svg = self.el("chart").find_element(By.TAG_NAME, "svg")
        self.assertEqual((svg.get_attribute("width"), svg.get_attribute("height")), ("800", "600"))
        self.el("svg-download").click()
        self.el("png-download").click()
        names = ("psychrometric-chart.svg", "psychrometric-chart.png")
        WebDriverWait(self.driver, 20).until(lambda d: all(os.path.exists(os.path.join(folder, n)) for n in names))
        time.sleep(0.5)
        with open(os.path.join(folder, names[0]), encoding="utf-8") as f:
            self.assertIn("Psychrometric chart at 101.325 kPa", f.read())
        w, h, _, _ = read_png(os.path.join(folder, names[1]))
        self.assertEqual((w, h), (1600, 1200))
        self.type("tmax", "abc")
        self.settle()
        self.assertIn("is not a number: 'abc'", self.el("chart-notes").text)


class Hardening(Page):
    """The page under its strict policy; an address too long refused; the
    text of a link shown as quoted input; Clear undone; the CSV."""

    POLICY = "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; img-src 'self' data:"

    def test_policy_present_and_the_page_works_under_it(self):
        self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": (
            "window.violations = []; document.addEventListener('securitypolicyviolation',"
            " e => window.violations.push(e.violatedDirective + ' ' + e.blockedURI))")})
        for where in (self.server.url, "file://" + os.path.join(PAGE, "index.html")):
            with self.subTest(where=where.split(":")[0]):
                self.load(where)
                meta = self.js("return document.querySelector('meta[http-equiv=Content-Security-Policy]').content")
                self.assertEqual(" ".join(meta.split()), self.POLICY)
                self.assertEqual(len(self.values()), 7)
                self.el("add").click()
                self.el("png-download").click()
                self.settle()
                # Enforced: a style attribute added now is not applied.
                colour = self.js("""const e = document.createElement('p'); e.setAttribute('style', 'color: rgb(1, 2, 3)');
                    document.body.append(e); const c = getComputedStyle(e).color; e.remove(); return c""")
                self.assertNotEqual(colour, "rgb(1, 2, 3)")
                self.assertEqual([v for v in self.js("return window.violations") if "style-src" not in v], [])

    def test_an_address_too_long_is_refused_with_a_message(self):
        # Pasted into the tab: the browser's own navigation to a 2 MB address
        # takes a minute here (a blank page's too), so the page's part of it
        # is timed, from the event to the end of the page's handler.
        self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": (
            "addEventListener('hashchange', () => { window.hashAt = performance.now() })")})
        self.load()
        self.driver.set_script_timeout(300)  # the browser's part, on a busy machine
        took = self.js("""return new Promise(done => {
              addEventListener('hashchange', () => done([performance.now() - window.hashAt]), {once: true});
              location.hash = 'pair=tshr&a=' + '1'.repeat(2000000) + '&b=0.5&p=101325';
            })""")
        print(f"\n  a 2 MB address read and refused by the page in {took[0]:.0f} ms", file=sys.stderr)
        self.assertIn("This address is 2,000,027 characters long; the page reads addresses of up to 16,384 characters",
                      self.el("address-msg").text)
        self.assertEqual([self.el(f).get_attribute("value") for f in "ab"], ["20", "0.5"])
        rows = "".join(f"&row=tshr,{20 + i % 10},0.5,p,101325,si" for i in range(150))
        self.load(self.server.url + "#pair=tshr&a=20&b=0.5&p=101325" + rows)
        self.assertIn("The address holds 150 states; the table keeps the first 100", self.el("address-msg").text)
        self.assertEqual(len(self.driver.find_elements(By.CSS_SELECTOR, "#states tbody tr")), 100)

    def test_text_of_a_link_shown_quoted(self):
        markup = "<img src=x onerror=alert(1)>"
        self.load(self.server.url + "#pair=tshr&a=20&b=0.5&p=101325&row=tshr,%3Cb%3E1%3C/b%3E,0.5,p,101325,si,none," +
                  markup.replace("<", "%3C").replace(">", "%3E").replace(" ", "%20"))
        given = self.driver.find_element(By.CSS_SELECTOR, "#states td.given").text
        self.assertEqual(given, "tshr: ts '<b>1</b>' °C, hr '0.5' fraction, p '101325' Pa")
        self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, "#states b, #states img, #chart img"), [])
        label = self.driver.find_element(By.CSS_SELECTOR, "#states tbody input[type=text]")
        self.assertEqual(label.get_attribute("value"), markup)
        self.assertTrue(self.driver.find_element(By.CSS_SELECTOR, "#states tbody tr td:nth-last-child(2)").text
                        .startswith("unread: ts is not a number: '<b>1</b>'"))

    def test_clear_can_be_undone(self):
        self.load()
        for a in ("20", "25"):
            self.type("a", a)
            self.el("add").click()
        before = self.el("csv").get_attribute("value")
        self.el("clear").click()
        self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, "#states tbody tr"), [])
        self.assertEqual(self.el("copy-msg").text, "Cleared 2 states.")
        self.el("undo").click()
        self.assertEqual(self.el("csv").get_attribute("value"), before)
        self.assertFalse(self.el("undo").is_displayed())

    def test_csv_names_units_pressure_and_inputs(self):
        self.load("%s#pair=tshr&a=20&b=0.5&p=0&units=si&row=tsh,28,60,altitude,1500,si+kpa,none,%%3Dcmd" %
                  self.server.url)
        (row,) = list(csv.DictReader(io.StringIO(self.el("csv").get_attribute("value"))))
        self.assertEqual([row[k] for k in ("label", "pair", "given a", "unit of a", "given b", "unit of b",
                                           "given p or altitude", "unit of p or altitude")],
                         ["'=cmd", "tsh", "28", "°C", "60", "kJ/kg", "1500", "m"])
        # The shortest digits that read back as the tool's 17.
        want = tool(State("tsh", "28", "60", altitude="1500"), "--more", "--digits", "17")
        self.assertEqual([float(row["ts (°C)"]), float(row["p (Pa)"])], [float(want["ts"]), float(want["p"])])


class Print(Page):
    """Printed: the state, the chart and the table on one page; the form not."""

    def test_one_page_with_chart_and_table(self):
        rows = "".join(f"&row=tshr,{t},0.5,p,101325,si,line,{t}%20°C" for t in (15, 20, 25, 30))
        self.load(self.server.url + "#pair=tshr&a=22&b=0.45&p=101325&more=1" + rows)
        self.settle()
        pdf = base64.b64decode(self.driver.execute_cdp_cmd("Page.printToPDF", {"preferCSSPageSize": True})["data"])
        pages = len(re.findall(rb"/Type\s*/Page\b(?!s)", pdf))
        self.assertEqual(pages, 1)
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
        try:
            shown = self.js("""return ['#form', '#chart svg', '#states', '#properties'].map(
                s => getComputedStyle(document.querySelector(s)).display !== 'none')""")
        finally:
            self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": ""})
        self.assertEqual(shown, [False, True, True, True])


class Keyboard(Page):
    """Every control labelled and reachable by Tab; a state entered, kept,
    copied and removed with the keyboard alone."""

    def focused(self):
        return self.driver.switch_to.active_element.get_attribute("id")

    def test_every_control_labelled(self):
        self.load()
        self.enter(State("tshr", "20", "0.5"))
        self.el("add").click()
        unnamed = self.js("""return [...document.querySelectorAll('input, select, textarea, button')].filter(e =>
            !(e.labels && e.labels.length && e.labels[0].textContent.trim()) &&
            !e.getAttribute('aria-label') && !(e.tagName == 'BUTTON' && e.textContent.trim())).map(e => e.outerHTML)""")
        self.assertEqual(unnamed, [])

    def test_keyboard_alone(self):
        self.load()
        self.js("document.activeElement.blur()")
        body = self.driver.find_element(By.TAG_NAME, "body")
        body.send_keys(Keys.TAB)
        order = [self.focused()]
        for _ in range(13):
            self.driver.switch_to.active_element.send_keys(Keys.TAB)
            order.append(self.focused())
        self.assertEqual(order[:13], ["pair", "a", "b", "pmode", "p", "add", "units", "hr-unit", "om-unit",
                                      "p-unit", "more", "digits", "strict"])
        # Choose hrh by typing on the list, then its values, Enter keeps it.
        self.el("pair").send_keys("hrh")
        self.assertEqual(self.el("pair").get_attribute("value"), "hrh")
        active = self.driver.switch_to.active_element
        active.send_keys(Keys.TAB)
        self.assertEqual(self.focused(), "a")
        self.driver.switch_to.active_element.send_keys(Keys.CONTROL, "a", Keys.NULL, Keys.DELETE, "0.5", Keys.TAB)
        self.driver.switch_to.active_element.send_keys(Keys.CONTROL, "a", Keys.NULL, Keys.DELETE, "50", Keys.ENTER)
        self.assertEqual(len(self.driver.find_elements(By.CSS_SELECTOR, "#states tbody tr")), 1)
        self.assertEqual(self.values()["h"], "50")
        # A check box by Space.
        self.el("more").send_keys(Keys.SPACE)
        self.assertEqual(len(self.values()), 12)
        # Copy, then remove the row, by Enter on their buttons.
        self.el("copy").send_keys(Keys.ENTER)
        WebDriverWait(self.driver, 10).until(lambda d: self.message("copy"))
        self.assertIn("1 state", self.message("copy"))
        remove = self.driver.find_element(By.CSS_SELECTOR, "#states tbody button")
        self.assertEqual(remove.get_attribute("aria-label"), "Remove state 1")
        remove.send_keys(Keys.ENTER)
        self.assertEqual(len(self.driver.find_elements(By.CSS_SELECTOR, "#states tbody tr")), 0)
        self.assertEqual(self.focused(), "add")


class Precision(Page):
    """The 53-bit switch: a 32-bit Windows host's numbers, where this build
    can set the precision; a clear message and no numbers where not."""

    def test_switch_where_the_build_cannot_set_the_precision(self):
        self.load()
        if self.info["precision53"]:
            self.skipTest("this build computes at 53 bits")
        self.enter(State("tshr", "20", "0.5"), more=False)
        self.el("add").click()
        self.tick("bits53")
        self.settle()
        self.assertIn("53-bit precision is not available in this build", self.message("bits53"))
        self.assertEqual(self.values(), {})
        self.assertTrue(self.el("state-msg").text.startswith("No state: "))
        self.assertEqual([td.text for td in self.driver.find_elements(By.CSS_SELECTOR, "#states td.num")],
                         [""] * 7)
        self.assertEqual(self.el("chart").text, "")
        self.settle()
        self.assertIn("bits=53", self.driver.current_url)
        self.tick("bits53", False)
        self.assertEqual(self.message("bits53"), "")
        self.assertEqual(len(self.values()), 7)

    def test_the_32_bit_host_reference(self):
        """The reference of the 53-bit test: the native library under the
        control word of a 64-bit host gives the tool's numbers, and under
        that of a 32-bit Windows host other ones."""
        states = [s for s in STATES if s.system == "si" and not s.altitude] + [State("tshr", "0", "1")]
        differ = 0
        for state in states:
            want = tool(state, "--digits", "17")
            self.assertEqual(library_state(state, 0x37F), {s: want[s] for s in SYMBOLS}, repr(state))
            differ += library_state(state, 0x27F) != library_state(state, 0x37F)
        self.assertGreater(differ, 0)

    def test_53_bits_give_the_32_bit_host_numbers(self):
        self.load()
        if not self.info["precision53"]:
            self.skipTest("this build cannot set the precision")
        self.tick("bits53")
        differing = []
        for state in [s for s in STATES if s.system == "si" and not s.altitude] + [State("tshr", "0", "1")]:
            with self.subTest(state=state):
                self.enter(state, more=False)
                got, want = self.values(), library_state(state, 0x27F)
                self.assertEqual(got, want)
                if got != library_state(state, 0x37F):
                    differing.append(state)
        self.assertGreater(len(differing), 0, "no state differs between 53 and 64 bits")
        # Switched off, the page is back at 64 bits.
        self.tick("bits53", False)
        self.enter(differing[0], more=False)
        self.assertEqual(self.values(), library_state(differing[0], 0x37F))


if __name__ == "__main__":
    PAGE, EXE, LIB = (os.path.abspath(a) for a in sys.argv[1:4])
    missing = [t for t in ("/usr/bin/chromium", "/usr/bin/chromedriver") if not os.path.exists(t)]
    if webdriver is None:
        missing.append("Selenium (python3-selenium)")
    if missing:
        print(f"SKIPPED: {', '.join(missing)} not installed (scripts/deps.sh installs them)")
        sys.exit(77)
    files = sorted(os.listdir(PAGE))
    print(f"the page: {sum(os.path.getsize(os.path.join(PAGE, f)) for f in files)} bytes in {', '.join(files)}",
          file=sys.stderr)
    unittest.main(argv=[sys.argv[0]] + sys.argv[4:], verbosity=2)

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
import csv
import ctypes
import ctypes.util
import functools
import http.server
import io
import json
import math
import os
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
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import Select, WebDriverWait
except ImportError:
    webdriver = None

PAGE = EXE = LIB = None
SYMBOLS = ["ts", "th", "tr", "hr", "om", "v", "h"]
MORE = ["p", "pv", "mu", "rho", "dv"]
STATE_INK = (0xd7, 0x19, 0x1c)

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
        self.tick("grains", "grains" in state.units)
        self.tick("inhg", "inhg" in state.units)
        self.choose("pair", state.pair)
        self.choose("pmode", "altitude" if state.altitude else "p")
        shown = self.js("return ['p', 'a', 'b'].map(f => document.getElementById(f).value)")
        for field, text, now in zip("pab", (state.altitude or state.p, state.a, state.b), shown):
            if text != now:
                self.type(field, text)
        self.tick("more", more)
        self.tick("digits", digits)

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
        # them are the tool's rows, with the pair in front.
        rows = list(csv.DictReader(io.StringIO(self.el("csv").get_attribute("value"))))
        self.assertEqual(len(rows), len(STATES))
        self.assertEqual(list(rows[0]), ["pair"] + SYMBOLS + MORE + ["status"])
        for row, state in zip(rows, STATES):
            if state.units == STATES[-1].units:
                self.assertEqual((row.pop("pair"), row.pop("status")), (state.pair, "ok"))
                self.assert_numbers(row, {k: v for k, v in tool(state, "--more", "--digits", "17").items()
                                          if k != "status"}, f"CSV row of {state}")

    def test_rows_follow_the_units_and_digits_shown(self):
        self.load()
        # 20 °C is 68 °F both ways, and 0 m is 0 ft: the same state in I-P.
        si, ip = State("tshr", "20", "0.5", altitude="0"), State("tshr", "68", "0.5", altitude="0", units="ip")
        self.enter(si, more=False, digits=False)
        self.el("add").click()
        self.choose("units", "ip")
        cells = [td.text for td in self.driver.find_elements(By.CSS_SELECTOR, "#states tbody tr td.num")]
        self.assertEqual(cells, [tool(ip, "--digits", "6")[s] for s in SYMBOLS])
        self.tick("digits")
        rows = list(csv.DictReader(io.StringIO(self.el("csv").get_attribute("value"))))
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
        self.assertEqual(len(self.driver.find_elements(By.CSS_SELECTOR, "#chart svg circle")), 2)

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
        return len(self.driver.find_elements(By.CSS_SELECTOR, "#chart svg circle"))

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
        fields = {f: self.el(f).get_attribute("value") for f in ("pair", "a", "b", "pmode", "p", "units")}
        boxes = {f: self.el(f).is_selected() for f in ("grains", "inhg", "more", "digits", "strict", "bits53")}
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
        for _ in range(12):
            self.driver.switch_to.active_element.send_keys(Keys.TAB)
            order.append(self.focused())
        self.assertEqual(order[:12], ["pair", "a", "b", "pmode", "p", "units", "more", "digits", "strict",
                                      "bits53", "add", "copy"])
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

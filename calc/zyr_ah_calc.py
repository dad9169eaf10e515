"""The zyr_ah extension's Calc functions: ZyrState, ZyrWhy, ZyrPressure,
ZyrPsat, ZyrTsat, ZyrHumspe and ZyrEnthalp, by the names and arguments of
the Excel worksheet module, on the zyr_ah Python package (in the
extension's pythonpath/, which LibreOffice puts on sys.path).

A state the package refuses (its checks: a search held at its end, a
relative humidity typed in percent, a pressure in kPa, no state) has no
numbers: its cells show #NUM! (Err:503), and ZyrWhy says why.  A bad
argument (an unknown pair, symbol or units, text where a number belongs)
is #VALUE! (Err:502).  A range argument gives a column of results, one per
cell (row by row), spilled as an array formula."""
import math

import numpy as np
import unohelper
import zyr_ah
from com.sun.star.lang import IllegalArgumentException
from org.zyrah.calc import XZyrAh

IMPLEMENTATION = "org.zyrah.calc.ZyrAh"
SYMBOLS = ("ts", "th", "tr", "hr", "om", "v", "h")


def bad(what):
    return IllegalArgumentException(what, None, 0)


def units_of(units):
    """"SI" (or nothing), "IP", "IP grains", "IP inHg" as the package's keywords."""
    words = str(units or "SI").lower().replace("+", " ").replace(",", " ").split()
    if words in (["si"], []):
        return {"units": "SI", "grains": False, "inhg": False}
    if not words or words[0] != "ip" or not set(words[1:]) <= {"grains", "inhg"}:
        raise bad("units are \"SI\" or \"IP\" (\"IP grains\", \"IP inHg\"), not %r" % units)
    return {"units": "IP", "grains": "grains" in words, "inhg": "inhg" in words}


def column(arg, name):
    """A cell, a value or a range (row by row) as a float array."""
    cells = [c for row in arg for c in row] if isinstance(arg, tuple) else [arg]
    if not cells or not all(isinstance(c, float) for c in cells):
        raise bad("%s is not a number" % name)
    return np.array(cells)


def rows(*columns):
    """The columns broadcast to the longest; each is one value or of its length."""
    n = max(len(c) for c in columns)
    if any(len(c) not in (1, n) for c in columns):
        raise bad("the ranges differ in length")
    return [np.broadcast_to(c, (n,)) for c in columns]


def cell(x):
    """A number for a cell: NaN (no number) shows as #NUM!."""
    return float(x) if math.isfinite(x) else float("nan")


def result(table):
    """Rows of cells, as every function gives them (one cell: a 1 x 1 array)."""
    return tuple(tuple(r) for r in table)


class ZyrAh(unohelper.Base, XZyrAh):
    def __init__(self, ctx):
        self.ctx = ctx

    def _state(self, pair, a, b, p, units):
        calculator = zyr_ah.CALCULATORS.get(str(pair).strip().lower())
        if calculator is None:
            raise bad("%r is not a pair" % pair)
        settings = units_of(units)
        columns = [column(a, "a"), column(b, "b")]
        if p is not None:
            columns.append(column(p, "p"))
        columns = rows(*columns)
        pressure = columns[2] if len(columns) == 3 else None
        return getattr(zyr_ah, str(pair).strip().lower())(columns[0], columns[1], p=pressure, **settings)

    def ZyrState(self, pair, a, b, symbol, p, units):
        symbol = str(symbol or "").strip().lower()
        if symbol and symbol not in SYMBOLS:
            raise bad("%r is not one of %s" % (symbol, " ".join(SYMBOLS)))
        state = self._state(pair, a, b, p, units)
        wanted = [symbol] if symbol else SYMBOLS
        return result([[cell(getattr(state, s)[i]) for s in wanted] for i in range(len(state.ts))])

    def ZyrWhy(self, pair, a, b, p, units):
        state = self._state(pair, a, b, p, units)
        return result([[v.kind + (": " + v.reason if v.reason else "")] for v in state.verdict])

    def _function(self, name, x, y, units, *names):
        settings = units_of(units)
        columns = rows(*(column(v, n) for v, n in zip((x, y), names) if v is not None))
        if name == "standard_pressure":
            settings.pop("grains")
        values = getattr(zyr_ah, name)(*columns, **settings)
        return result([[cell(v)] for v in np.atleast_1d(values)])

    def ZyrPressure(self, altitude, units):
        return self._function("standard_pressure", altitude, None, units, "altitude")

    def ZyrPsat(self, t, units):
        return self._function("psat", t, None, units, "t")

    def ZyrTsat(self, pv, units):
        return self._function("tsat", pv, None, units, "pv")

    def ZyrHumspe(self, pv, p, units):
        return self._function("humspe", pv, p, units, "pv", "p")

    def ZyrEnthalp(self, ts, om, units):
        return self._function("enthalp", ts, om, units, "ts", "om")


g_ImplementationHelper = unohelper.ImplementationHelper()
g_ImplementationHelper.addImplementation(ZyrAh, IMPLEMENTATION, ("com.sun.star.sheet.AddIn",))

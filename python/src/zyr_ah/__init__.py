"""Moist-air (psychrometric) properties, over NumPy arrays, from the zyr_ah library.

    >>> import zyr_ah
    >>> s = zyr_ah.tshr(ts=20, hr=0.5)        # 20 °C dry bulb, 50 % relative humidity, sea level
    >>> s.th, s.h
    (13.762261464264924, 38.53870080699386)
    >>> zyr_ah.tshr(ts=[20, 25, 30], hr=0.5, altitude=1500).th   # wet bulbs at 1500 m
    array([13.32590759, 17.43265717, 21.56033253])

Fifteen state calculators complete a state from two of its seven properties
and the total pressure: `tshr` (dry bulb and relative humidity), `tstr`,
`tsth`, `tsom`, `tsh`, `tsv`, `hrom`, `hrh`, `hrtr`, `hrth`, `omh`, `omth`,
`htr`, `hth`, `trth`, named after the two properties they are given:

    ts  dry-bulb temperature     °C                    (°F with units="IP")
    th  wet-bulb temperature     °C                    (°F)
    tr  dew-point temperature    °C, frost point at or below 0 °C  (°F)
    hr  relative humidity        fraction, 1 = saturation
    om  humidity ratio           kg/kg dry air         (lb/lb, or grains/lb with grains=True)
    v   specific volume          m³/kg dry air         (ft³/lb)
    h   specific enthalpy        kJ/kg dry air, from dry air and liquid water at 0 °C
                                 (Btu/lb, from dry air at 0 °F and liquid water at 32 °F)
    p   total pressure           Pa                    (psia, or inHg with inhg=True)

Each returns a State: the seven properties, the status (True where the
state's numbers are given) and its verdict.  Every state is checked as the
command-line tool checks it: a state the model cannot honour (impossible,
out of range, ambiguous) has NaN for its numbers and a verdict that says
why; a suspicious one keeps its numbers (not with strict=True);
check=False gives the library's own numbers, unchecked.  Five functions give
single properties: `psat`, `tsat`, `humspe`, `enthalp` and
`standard_pressure`.

Inputs are numbers or array-likes (NumPy arrays, lists) and broadcast
together as NumPy does; results have the broadcast shape, and are floats
when every input is a number.  pandas Series give Series on their index,
paired by label; xarray DataArrays broadcast by dim name and give an
xarray.Dataset.  `mix` mixes two streams, `frame` computes from a
DataFrame's columns, `chart` draws the psychrometric chart.  The loop runs
in C++ without the GIL; `workers=N` splits it across N threads.  Every value
given is exactly what the library's own call returns for that state, bit
for bit.
"""
import inspect
import json
import operator
import os
import textwrap
from importlib import metadata
from inspect import Parameter
from typing import Any, NamedTuple

import numpy as np

from . import _core
from ._labels import Layout

try:
    __version__ = metadata.version(__name__)
except metadata.PackageNotFoundError:  # imported from a source tree
    __version__ = "unknown"

P_STANDARD = 101325.0
"""Total pressure of the standard atmosphere at sea level (Pa), the default."""

CALCULATORS = {name: row[0] for name, row in _core.CALCULATORS.items()}
"""Calculator name -> the two properties it is given, in argument order."""

ROUNDING = ("nearest", "down", "up", "zero")

KINDS = tuple(_core.KINDS)
"""The kinds of verdict, from the best to the worst, and "unchecked"."""

_SYMBOL_DOC = {
    "ts": "dry-bulb temperature, °C (°F)",
    "th": "wet-bulb temperature, °C (°F)",
    "tr": "dew-point temperature, °C (°F); the frost point at or below 0 °C",
    "hr": "relative humidity, fraction (1 = saturation)",
    "om": "humidity ratio, kg/kg dry air (lb/lb, or grains/lb)",
    "v": "specific volume, m³/kg dry air (ft³/lb)",
    "h": "specific enthalpy, kJ/kg dry air (Btu/lb)",
}
_MORE_DOC = {
    "p": "total pressure, Pa (psia, or inHg); more=True",
    "pv": "vapour pressure, Pa (psia, or inHg); more=True",
    "mu": "degree of saturation: om over the saturated om at ts and p, fraction; more=True",
    "rho": "moist-air density, kg/m³ (lb/ft³): (1 + om) / v; more=True",
    "dv": "absolute humidity, kg of water vapour per m³ (lb/ft³, grains/ft³): om / v; more=True",
}


class Verdict(NamedTuple):
    """What the checks found of one state.

    kind: "ok"; "suspicious" (a warning, the numbers given); "ambiguous",
    "out-of-range" or "impossible" (no numbers); "unchecked" (check=False).
    findings: each a dict, as the command-line tool's JSON gives it: its
    "code" ("hr_is_percent", ...), "kind", "of" ("given" or "state"),
    "symbol" and "value" it is about (in the call's units), what else the
    code has ("other", "other_value", "from", "to", ...) and "text", its
    words.  reason: the findings' words, "; " between them ("" for none).
    """

    kind: str
    findings: tuple
    reason: str

    @classmethod
    def _of(cls, kind, findings):
        return cls(kind, tuple(findings), "; ".join(f["text"] for f in findings))


class State(NamedTuple):
    """A moist-air state: the seven properties, the status and the verdict,
    and with more=True five more.

    In the form of the inputs: floats, a bool and a Verdict where every
    input is a number; NumPy arrays of the inputs' broadcast shape; pandas
    Series on the inputs' index (to_frame() makes them one DataFrame).  In
    the units of the inputs.  Where status is False the state has no numbers
    (its verdict says why: the calculator found none, or the checks gave
    none) and its values are NaN.  p, pv, mu, rho and dv are None unless
    the call had more=True.
    """

    ts: Any
    th: Any
    tr: Any
    hr: Any
    om: Any
    v: Any
    h: Any
    status: Any
    verdict: Any
    p: Any = None
    pv: Any = None
    mu: Any = None
    rho: Any = None
    dv: Any = None

    def to_frame(self):
        """The state as a pandas DataFrame, a column per field given (those
        of more=True only with it), on the inputs' index where they were
        pandas Series, else a RangeIndex; one row for numbers."""
        import pandas as pd
        columns = {k: v for k, v in self._asdict().items() if v is not None}
        if not np.ndim(self.status):
            return pd.DataFrame({k: [v] for k, v in columns.items()})
        if isinstance(self.status, pd.Series):
            return pd.DataFrame(columns, copy=False)
        if np.ndim(self.status) != 1:
            raise ValueError(f"a frame has rows: these states have the shape {np.shape(self.status)}")
        return pd.DataFrame(columns)


for _name, _doc in {**_SYMBOL_DOC, **_MORE_DOC}.items():
    getattr(State, _name).__doc__ = _doc
State.status.__doc__ = "True where the state's numbers are given"
State.verdict.__doc__ = "What the checks found: a Verdict, or one per state"


class ZyrAhError(ValueError):
    """A state has no numbers, with errors="raise"."""


# ---- Arguments shared by every function -------------------------------------

_OPTIONS = [
    Parameter("units", Parameter.KEYWORD_ONLY, default="SI"),
    Parameter("grains", Parameter.KEYWORD_ONLY, default=False),
    Parameter("inhg", Parameter.KEYWORD_ONLY, default=False),
    Parameter("workers", Parameter.KEYWORD_ONLY, default=1),
    Parameter("precision", Parameter.KEYWORD_ONLY, default=None),
    Parameter("rounding", Parameter.KEYWORD_ONLY, default=None),
]
_PRESSURE = [
    Parameter("p", Parameter.POSITIONAL_OR_KEYWORD, default=None),
    Parameter("pressure", Parameter.KEYWORD_ONLY, default=None),
    Parameter("altitude", Parameter.KEYWORD_ONLY, default=None),
]

_PRESSURE_DOC = """\
p, pressure : total pressure, Pa (psia, or inHg with inhg=True); default
    101325 Pa, the standard atmosphere at sea level.  `pressure` is another
    name for `p`.
altitude : instead of p, the altitude above sea level, m (ft with
    units="IP"): the pressure of the standard atmosphere there,
    101325 Pa * (1 - 2.25577e-5 * z / m) ** 5.2559 (see standard_pressure)."""

_OPTIONS_DOC = """\
units : "SI" (default) or "IP", for every input and result: °F, lb/lb,
    ft³/lb, Btu/lb from dry air at 0 °F and liquid water at 32 °F, psia;
    the I-P conventions of the command-line tool zyr-ah.
grains : with units="IP", humidity ratios in grains per pound of dry air.
inhg : with units="IP", pressures in inches of mercury.
workers : threads to split the states across (default 1; None or -1: every
    CPU), at most one per CPU and per block of 1024 states; the results do
    not depend on it.
precision : 64 or 53: the x87 precision, in bits, of the library's
    arithmetic for this call (default: the calling thread's own, 64 on
    Linux x86-64).  53 gives the bits a 32-bit Windows host gets.
rounding : "nearest", "down", "up" or "zero": the x87 rounding of the
    library's arithmetic for this call (default: the calling thread's own).
    precision and rounding set the x87 control word of the computing threads
    for the call and restore it afterwards; on a platform without an x87
    unit they raise NotImplementedError."""


def _fpu(precision, rounding):
    """The (precision, rounding) codes of the core: 0 and -1 keep the thread's own."""
    if precision is None and rounding is None:
        return 0, -1
    if not _core.HAS_X87:
        raise NotImplementedError(
            "precision= and rounding= set the x87 control word, and this platform's build of "
            "zyr_ah does not run on an x87 unit; leave them out to use the platform's own arithmetic")
    if precision not in (None, 53, 64):
        raise ValueError(f"precision must be 64 or 53 (bits), not {precision!r}")
    if rounding is not None and rounding not in ROUNDING:
        raise ValueError(f"rounding must be one of {', '.join(map(repr, ROUNDING))}, not {rounding!r}")
    return precision or 0, -1 if rounding is None else ROUNDING.index(rounding)


def _cpus():
    try:
        return len(os.sched_getaffinity(0))
    except AttributeError:  # not on every platform
        return os.cpu_count() or 1


def _workers(workers):
    """Threads to ask of the core: None or -1 for every CPU this process
    may run on; never more than those (the core takes no more than a
    thread per block of states either)."""
    if workers is None or (not isinstance(workers, (bool, np.bool_)) and isinstance(workers, (int, np.integer))
                           and workers == -1):
        return _cpus()
    if isinstance(workers, (bool, np.bool_)) or not isinstance(workers, (int, np.integer)):
        raise TypeError(f"workers must be a whole number of threads, None or -1 (all CPUs), not {workers!r}")
    if workers < 1:
        raise ValueError(f"workers must be at least 1, or None or -1 for all CPUs, not {workers}")
    return int(min(workers, _cpus()))


def _settings(units, grains, inhg, workers, precision, rounding):
    if units not in ("SI", "IP"):
        raise ValueError(f'units must be "SI" or "IP", not {units!r}')
    if (grains or inhg) and units != "IP":
        raise ValueError('grains= and inhg= apply to units="IP"')
    return (units, bool(grains), bool(inhg), _workers(workers), *_fpu(precision, rounding))


def _pressure(p, pressure, altitude):
    """The pressure's argument name, its value and how it is given."""
    if p is not None and pressure is not None:
        raise TypeError("give p or pressure, not both")
    name, p = ("pressure", pressure) if p is None else ("p", p)
    if p is not None and altitude is not None:
        raise TypeError("give the pressure or the altitude, not both")
    if altitude is not None:
        return "altitude", altitude, "altitude"
    if p is not None:
        return name, p, "units"
    return "p", P_STANDARD, "si"


def _policy(check, strict):
    if not check and strict:
        raise ValueError("strict=True checks: it does not go with check=False")
    return "raw" if not check else "strict" if strict else "checked"


# The verdicts of states without findings, one object each.
_PLAIN = {k: Verdict(kind, (), "") for k, kind in enumerate(KINDS)}


def _verdicts(kinds, index, findings_json, shape):
    """The Verdict of every state: shared ones for those without findings,
    the others from the findings' JSON (one text for them all, read once)."""
    findings = json.loads(findings_json)
    if not shape:
        return Verdict._of(KINDS[int(kinds[0])], findings[0] if findings else ())
    out = np.empty(kinds.size, dtype=object)
    for k in np.flatnonzero(np.bincount(kinds, minlength=len(KINDS))):
        one = np.empty((), dtype=object)  # a Verdict is a tuple: assigned whole, not as a sequence
        one[()] = _PLAIN[int(k)]
        out[kinds == k] = one
    for i, f in zip(index.tolist(), findings):
        out[i] = Verdict._of(KINDS[kinds[i]], f)
    return out.reshape(shape)


def _results(layout, raw, errors, call):
    """The State of the core's results (values, shown, kinds, indices,
    findings) in the inputs' form; with errors="raise", a ZyrAhError naming
    the first state without numbers by its label and call(i), its inputs."""
    if errors not in ("nan", "raise"):
        raise ValueError(f'errors must be "nan" or "raise", not {errors!r}')
    out, shown, kinds, index, findings = raw
    verdicts = _verdicts(kinds, index, findings, layout.shape)
    if errors == "raise" and not shown.all():
        i = int(np.argmin(shown))
        v = verdicts.reshape(-1)[i] if layout.shape else verdicts
        raise ZyrAhError(f"{call(i)}{layout.where(i)}: {v.kind}: {v.reason}")
    names = State._fields[:7] + State._fields[9:]
    values = {k: layout.shaped(row, k) for k, row in zip(names, out)}
    return State(**values, status=layout.shaped(shown, "status"),
                 verdict=layout.shaped(verdicts.reshape(-1), "verdict") if layout.shape else verdicts)


def _state(name, x, y, pressure, settings, errors, policy, more):
    sa, sb = CALCULATORS[name]
    given, p, p_given = pressure
    layout = Layout({sa: x, sb: y, given: p})
    raw = _core.state(name, layout.n, *layout.columns, p_given, *settings, policy, bool(more))

    def call(i):
        return f"{name}({sa}={layout.value(0, i)!r}, {sb}={layout.value(1, i)!r}, {given}={layout.value(2, i)!r})"

    return _as_dataset(layout, _results(layout, raw, errors, call))


def _as_dataset(layout, state):
    """xarray inputs give an xarray.Dataset of the state's fields."""
    if layout.template is None or not layout.shape:
        return state
    import xarray as xr
    return xr.Dataset({k: v for k, v in state._asdict().items() if v is not None})


# ---- The state calculators ---------------------------------------------------

def _calculator_note(name):
    """What the calculator searches, over which interval, and when it fails:
    from the library's catalog."""
    _, search, fails, wet = _core.CALCULATORS[name]

    def end(x):
        return x if isinstance(x, str) else f"{x:g} °C"

    parts = []
    if search:
        what = "dry bulb" if search[1] == "ts" else "wet bulb"
        parts.append(f"The {what} is found by a search from {end(search[2])} to {end(search[3])}"
                     + (", then the wet bulb from -25 °C to the dry bulb." if wet else "."))
        if search[0] == "ts_of_hth":
            parts.append("At or below 0 °C the pair can fit two states and the search may find either: "
                         "the verdict is then ambiguous.")
    elif wet:
        parts.append("The wet bulb is found by a search from -25 °C to the dry bulb.")
    else:
        parts.append("Closed form: no search.")
    if fails:
        parts.append(f"Fails (no state, status False) where {fails}.")
    return " ".join(parts)


# Air at 20 °C and 50 % at sea level: every calculator's example is given its
# pair from this state, to enough digits for hth, whose two inputs nearly
# determine each other.
_AIR_20_50 = {"ts": 20, "th": 13.7622615, "tr": 9.2681661, "hr": 0.5, "om": 0.0072612339, "v": 0.83968699,
              "h": 38.5387008}
_SHOWN = {"ts": ("20.0", 2), "hr": ("0.5", 3), "th": ("13.76", 2), "h": ("38.54", 2)}


def _calculator_doc(name, a, b):
    shown = [sym for sym in _SHOWN if sym not in (a, b)][:2]
    note = _calculator_note(name)
    lines = [
        f"The moist-air state from the {_SYMBOL_DOC[a].split(',')[0]} {a} and the "
        f"{_SYMBOL_DOC[b].split(',')[0]} {b}.",
        "",
        textwrap.fill(note, 76),
        "",
        "Parameters",
        "----------",
        f"{a} : {_SYMBOL_DOC[a]}",
        f"{b} : {_SYMBOL_DOC[b]}",
        _PRESSURE_DOC,
        'errors : "nan" (default): a state without numbers is NaN with status',
        '    False; "raise": raise ZyrAhError instead.',
        "check : True (default): every state checked, as the tool checks it; a",
        "    state out of range, ambiguous or impossible has no numbers.  False:",
        "    the library's numbers as they are (the verdict \"unchecked\").",
        "strict : True: a suspicious state has no numbers either.",
        "more : True: p, pv, mu, rho and dv too (the State's last five fields).",
        _OPTIONS_DOC,
        "",
        "Returns",
        "-------",
        "State(ts, th, tr, hr, om, v, h, status, verdict): arrays of the inputs'",
        "broadcast shape, or floats, a bool and a Verdict when every input is a",
        "number, or Series on their index; an xarray.Dataset for DataArrays;",
        "units as for the inputs.  The state comes from the last",
        "calculator of the library's chain (tshr or tsth): an input of an",
        "earlier one can come back recomputed, equal up to rounding or the",
        "search tolerance.",
        "",
        "Example",
        "-------",
        f">>> s = zyr_ah.{name}({a}={_AIR_20_50[a]}, {b}={_AIR_20_50[b]})   # air at 20 °C and 50 %",
        f">>> round(s.{shown[0]}, {_SHOWN[shown[0]][1]}), round(s.{shown[1]}, {_SHOWN[shown[1]][1]})",
        f"({_SHOWN[shown[0]][0]}, {_SHOWN[shown[1]][0]})",
    ]
    return "\n".join(lines)


def _make_calculator(name, a, b):
    signature = inspect.Signature(
        [Parameter(a, Parameter.POSITIONAL_OR_KEYWORD), Parameter(b, Parameter.POSITIONAL_OR_KEYWORD),
         *_PRESSURE, Parameter("errors", Parameter.KEYWORD_ONLY, default="nan"),
         Parameter("check", Parameter.KEYWORD_ONLY, default=True),
         Parameter("strict", Parameter.KEYWORD_ONLY, default=False),
         Parameter("more", Parameter.KEYWORD_ONLY, default=False), *_OPTIONS],
        return_annotation=State)

    def calculator(*args, **kwargs):
        bound = signature.bind(*args, **kwargs)
        bound.apply_defaults()
        v = bound.arguments
        settings = _settings(v["units"], v["grains"], v["inhg"], v["workers"], v["precision"], v["rounding"])
        return _state(name, v[a], v[b], _pressure(v["p"], v["pressure"], v["altitude"]), settings, v["errors"],
                      _policy(v["check"], v["strict"]), v["more"])

    calculator.__name__ = calculator.__qualname__ = name
    calculator.__module__ = __name__
    calculator.__signature__ = signature
    calculator.__doc__ = _calculator_doc(name, a, b)
    return calculator


for _name, (_a, _b) in CALCULATORS.items():
    globals()[_name] = _make_calculator(_name, _a, _b)


# ---- Property functions ------------------------------------------------------

def _function(name, x, y=0.0, y_given="si", *, units, grains, inhg, workers, precision, rounding, names=("x", "y")):
    """Values of a property function; y is unused by those of one argument."""
    settings = _settings(units, grains, inhg, workers, precision, rounding)
    layout = Layout(dict(zip((*names, "y")[:2], (x, y))))
    return layout.shaped(_core.function(name, layout.n, *layout.columns, y_given, *settings), name)


def psat(t, *, units="SI", grains=False, inhg=False, workers=1, precision=None, rounding=None):
    """Saturation vapour pressure of water at the temperature t.

    t : temperature, °C (°F with units="IP"); saturation is over liquid water
        above 0 °C and over ice at and below 0 °C.
    Returns the pressure, Pa (psia, or inHg).  Options as for tshr.

    >>> zyr_ah.psat(25)
    3168.3990164394713
    >>> zyr_ah.psat(0, precision=53)      # as a 32-bit Windows host computes it
    611.2234388984109
    """
    return _function("psat", t, units=units, grains=grains, inhg=inhg, workers=workers, precision=precision,
                     rounding=rounding, names=("t",))


def tsat(pv, *, units="SI", grains=False, inhg=False, workers=1, precision=None, rounding=None):
    """Saturation temperature at the vapour pressure pv.

    pv : vapour pressure, Pa (psia, or inHg with units="IP").
    Returns the temperature, °C (°F).  Options as for tshr.

    >>> zyr_ah.tsat(101325)
    99.55414724834922
    """
    return _function("tsat", pv, units=units, grains=grains, inhg=inhg, workers=workers, precision=precision,
                     rounding=rounding, names=("pv",))


def humspe(pv, p=None, *, pressure=None, altitude=None, units="SI", grains=False, inhg=False, workers=1,
           precision=None, rounding=None):
    """Humidity ratio of air whose vapour pressure is pv at the total pressure p.

    pv : vapour pressure, Pa (psia, or inHg with units="IP").
    p, pressure, altitude : the total pressure, as for tshr (default 101325 Pa).
    Returns the humidity ratio, kg/kg dry air (lb/lb, or grains/lb).  Options
    as for tshr.

    >>> zyr_ah.humspe(2000)
    0.012524137931034483
    """
    given, y, y_given = _pressure(p, pressure, altitude)
    return _function("humspe", pv, y, y_given, units=units, grains=grains, inhg=inhg, workers=workers,
                     precision=precision, rounding=rounding, names=("pv", given))


def enthalp(ts, om, *, units="SI", grains=False, inhg=False, workers=1, precision=None, rounding=None):
    """Specific enthalpy of moist air at the dry bulb ts and humidity ratio om.

    ts : dry-bulb temperature, °C (°F with units="IP").
    om : humidity ratio, kg/kg dry air (lb/lb, or grains/lb).
    Returns the enthalpy, kJ/kg dry air from dry air and liquid water at 0 °C
    (Btu/lb from dry air at 0 °F and liquid water at 32 °F).  Options as for
    tshr.

    >>> zyr_ah.enthalp(25, 0.01)
    50.60725
    """
    return _function("enthalp", ts, om, "units", units=units, grains=grains, inhg=inhg, workers=workers,
                     precision=precision, rounding=rounding, names=("ts", "om"))


def standard_pressure(altitude, *, units="SI", inhg=False):
    """Total pressure of the standard atmosphere at an altitude.

    altitude : above sea level, m (ft with units="IP"); the relation
        101325 Pa * (1 - 2.25577e-5 * z / m) ** 5.2559 of the ASHRAE Handbook
        of Fundamentals holds from -5000 m to 11 000 m.
    Returns the pressure, Pa (psia, or inHg with inhg=True): what the
    calculators use when given altitude= instead of p.

    >>> zyr_ah.standard_pressure(0)
    101325.0
    """
    return _function("standard_pressure", altitude, units=units, grains=False, inhg=inhg, workers=1,
                     precision=None, rounding=None, names=("altitude",))


# ---- Mixing, frames and the chart -------------------------------------------

_PAIRS = {frozenset(pair): name for name, pair in CALCULATORS.items()}


def _stream(which, stream):
    """A stream's calculator and its two inputs, from a mapping of two
    properties ({"ts": 30, "hr": 0.4}, or a DataFrame's two columns)."""
    try:
        keys = list(stream.keys())
    except AttributeError:
        raise TypeError(f"{which}: a mapping of two properties, such as {{'ts': 30, 'hr': 0.4}}") from None
    name = _PAIRS.get(frozenset(keys)) if len(keys) == 2 else None
    if name is None:
        raise ValueError(f"{which}: its two properties must be a calculator's pair ({', '.join(CALCULATORS)}), "
                         f"not {', '.join(map(str, keys))}")
    a, b = CALCULATORS[name]
    return name, {f"{which}[{a!r}]": stream[a], f"{which}[{b!r}]": stream[b]}


def mix(first, second, flow1=1.0, flow2=1.0, p=None, *, pressure=None, altitude=None, errors="nan", check=True,
        strict=False, more=False, units="SI", grains=False, inhg=False, workers=1, precision=None,
        rounding=None):
    """The adiabatic mixture of two moist-air streams, as the tool's `mix`.

    first, second : each stream's state, a mapping of two properties that
        a calculator is given ({"ts": 30, "hr": 0.4}, {"om": 0.01, "h": 50},
        or a DataFrame's two columns), numbers or arrays.
    flow1, flow2 : the streams' dry-air flows, in any one unit: only their
        ratio counts (default 1 and 1).
    p, pressure, altitude : the one total pressure of the streams and the
        mixture, as for tshr.
    The mixture's humidity ratio and enthalpy are the flow-weighted means
    of the streams', and omh completes its state.  Every input broadcasts
    together (pandas and xarray inputs as for tshr).  Returns the mixture's
    State; its verdict has each stream's findings too, the stream named.
    The other options are as for tshr.

    >>> m = zyr_ah.mix({"ts": 30, "hr": 0.4}, {"ts": 10, "hr": 0.8}, flow1=1, flow2=3)
    >>> round(m.ts, 2), round(m.hr, 3)
    (15.03, 0.68)
    """
    settings = _settings(units, grains, inhg, workers, precision, rounding)
    (n1, s1), (n2, s2) = _stream("first", first), _stream("second", second)
    given, pv, p_given = _pressure(p, pressure, altitude)
    layout = Layout({**s1, "flow1": flow1, **s2, "flow2": flow2, given: pv})
    raw = _core.mix(n1, n2, layout.n, *layout.columns, p_given, *settings, _policy(check, strict), bool(more))
    (a1, b1), (a2, b2) = CALCULATORS[n1], CALCULATORS[n2]

    def call(i):
        x = [layout.value(k, i) for k in range(7)]
        return (f"mix({{{a1!r}: {x[0]!r}, {b1!r}: {x[1]!r}}}, {{{a2!r}: {x[3]!r}, {b2!r}: {x[4]!r}}}, "
                f"flow1={x[2]!r}, flow2={x[5]!r}, {given}={x[6]!r})")

    return _as_dataset(layout, _results(layout, raw, errors, call))


def frame(data, calculator, **arguments):
    """A calculator over the columns of a DataFrame: its State as a
    DataFrame on the frame's index.

    data : a pandas DataFrame (or any mapping of columns).
    calculator : its name ("tshr") or the function (zyr_ah.tshr).
    arguments : the calculator's arguments.  A text names a column of data;
        the two inputs default to the columns named as they are ("ts" and
        "hr" for tshr), and p or altitude to no column.

    >>> import pandas as pd
    >>> df = pd.DataFrame({"ts": [20.0, 30.0], "rh": [0.5, 0.3]}, index=["in", "out"])
    >>> zyr_ah.frame(df, "tshr", hr="rh").loc["out", "th"].round(3)
    17.939
    """
    name = getattr(calculator, "__name__", calculator)
    if name not in CALCULATORS:
        raise ValueError(f"calculator must be one of {', '.join(CALCULATORS)}, not {calculator!r}")
    for sym in CALCULATORS[name]:
        arguments.setdefault(sym, sym)
    for k in ("p", "pressure", "altitude", *CALCULATORS[name]):
        if isinstance(arguments.get(k), str):
            arguments[k] = data[arguments[k]]
    return globals()[name](**arguments).to_frame()


def chart(states=None, *, labels=None, process=None, ts_min=None, ts_max=None, om_max=None, p=None,
          pressure=None, altitude=None, units="SI", grains=False, inhg=False, lines="all", width=1000,
          height=700):
    """The psychrometric chart of the tool's `chart` command, states marked.

    states : a State (of any calculator, or of mix), or a DataFrame or
        mapping with the seven columns ts, th, tr, hr, om, v, h, in the
        units of units=; every state is marked, in order.
    labels : a text per state; default the index labels of a pandas input,
        else none.
    process : None (no lines between states), "line" or "arrow": each state
        joined to the one before; or one of None, "line", "arrow" per state,
        for the process from the state before it.
    ts_min, ts_max, om_max : the dry-bulb range and the humidity ratio at
        the top (default -10 to 50 °C, or 10 to 120 °F, and 0.030).
    p, pressure, altitude : the chart's total pressure (one number), as
        for tshr.
    lines : "all", "none", or some of "hr", "th", "h", "v", "grid".
    width, height : of the page, px.
    Returns a Chart: Jupyter shows it; .svg is its text, .save(path) writes
    it.  A state off the chart, or without numbers, is not drawn, and a
    warning says so.
    """
    from ._chart import draw
    given, pv, p_given = _pressure(p, pressure, altitude)
    _settings(units, grains, inhg, 1, None, None)
    return draw(states, labels, process, ts_min, ts_max, om_max, pv, p_given, units, grains, inhg, lines, width,
                height)


__all__ = ["State", "Verdict", "ZyrAhError", "P_STANDARD", "CALCULATORS", "KINDS", "ROUNDING", "psat", "tsat",
           "humspe", "enthalp", "standard_pressure", *CALCULATORS, "mix", "frame", "chart", "Chart"]


def __dir__():
    return sorted(__all__ + ["__version__"])


def __getattr__(name):
    if name == "Chart":  # drawn on first use
        from ._chart import Chart
        return Chart
    raise AttributeError(f"module {__name__!r} has no attribute {name!r}")


del _name, _doc, _a, _b

"""The psychrometric chart: the tool's own drawing (app/chart), with states
from a State, a DataFrame or a mapping of columns marked on it."""
import os
import warnings

import numpy as np

from . import _core
from ._labels import as_numbers

_LINKS = {None: 0, "none": 0, "line": 1, "arrow": 2}
_FAMILIES = {"hr": 1, "th": 2, "h": 4, "v": 8, "grid": 16}
_SYMBOLS = ("ts", "th", "tr", "hr", "om", "v", "h")


class Chart:
    """A drawn chart: Jupyter shows it (_repr_svg_); svg is the SVG
    document's text; save(path) writes it; notes are what was said of the
    states not drawn."""

    def __init__(self, svg, notes=()):
        self.svg = svg
        self.notes = tuple(notes)

    def _repr_svg_(self):
        return self.svg

    def save(self, path):
        """Writes the SVG document to path (a name or a path-like)."""
        with open(os.fspath(path), "w", encoding="utf-8") as f:
            f.write(self.svg)

    def __repr__(self):
        return f"<zyr_ah.Chart: SVG, {len(self.svg)} characters>"


def _columns(states):
    """The seven columns of the states, flat, and their pandas index if any."""
    if states is None:
        return np.zeros((7, 0)), None
    index = getattr(getattr(states, "ts", None), "index", None)
    if index is None:
        index = getattr(states, "index", None) if hasattr(states, "columns") else None
    values = []
    for sym in _SYMBOLS:
        try:
            column = getattr(states, sym) if hasattr(states, "_fields") else states[sym]
        except (KeyError, IndexError, TypeError):
            raise TypeError(f"states: a State, or a DataFrame or mapping with the columns "
                            f"{', '.join(_SYMBOLS)}; {sym} is missing") from None
        values.append(as_numbers(f"states[{sym!r}]", column).reshape(-1))
    n = {len(v) for v in values}
    if len(n) != 1:
        raise ValueError("states: the seven columns must have as many values each")
    return np.ascontiguousarray(np.array(values, dtype=np.float64)), index


def _links(process, n):
    if process is None or isinstance(process, str):
        if process not in _LINKS:
            raise ValueError(f'process must be None, "line" or "arrow", or one of them per state, not {process!r}')
        return [0] + [_LINKS[process]] * max(n - 1, 0)
    links = list(process)
    if len(links) != n or any(not (x is None or isinstance(x, str)) or x not in _LINKS for x in links):
        raise ValueError(f'process: one of None, "line", "arrow" per state ({n})')
    return [_LINKS[x] for x in links]


def _families(lines):
    if lines in ("all", "none"):
        return 31 if lines == "all" else 0
    names = [lines] if isinstance(lines, str) else list(lines)
    if any(x not in _FAMILIES for x in names):
        raise ValueError(f'lines: "all", "none", or some of {", ".join(map(repr, _FAMILIES))}, not {lines!r}')
    return sum({_FAMILIES[x] for x in names})


def _number(name, x):
    if x is None:
        return float("nan")
    a = as_numbers(name, x)
    if a.size != 1:
        raise ValueError(f"{name}: one number for the chart, not {a.size}")
    return float(a.reshape(-1)[0])


def draw(states, labels, process, ts_min, ts_max, om_max, p, p_given, units, grains, inhg, lines, width,
         height):
    values, index = _columns(states)
    n = values.shape[1]
    if labels is None:
        labels = [str(x) for x in index] if index is not None else [""] * n
    else:
        labels = [str(x) for x in labels]
        if len(labels) != n:
            raise ValueError(f"labels: one per state ({n}), not {len(labels)}")
    for name, x in (("width", width), ("height", height)):
        if isinstance(x, bool) or not isinstance(x, (int, np.integer)):
            raise TypeError(f"{name} must be a whole number of px, not {x!r}")
    svg, notes = _core.chart(values, labels, _links(process, n), units, bool(grains), bool(inhg),
                             _number("ts_min", ts_min), _number("ts_max", ts_max), _number("om_max", om_max),
                             _number("p", p), p_given == "altitude", int(width), int(height), _families(lines))
    for note in notes:
        warnings.warn(note, stacklevel=3)
    return Chart(svg, notes)

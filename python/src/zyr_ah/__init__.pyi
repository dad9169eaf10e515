"""Type hints of zyr_ah: the documentation is in the package's docstrings."""
from typing import Any, Dict, Literal, NamedTuple, Optional, Tuple, Union, overload

import numpy as np
from numpy.typing import ArrayLike, NDArray

__version__: str
P_STANDARD: float
CALCULATORS: Dict[str, Tuple[str, str]]
KINDS: Tuple[str, ...]
ROUNDING: Tuple[str, ...]

# Results are floats (a bool for the status) when every input is a number,
# arrays of the inputs' broadcast shape otherwise.
Values = Union[float, NDArray[np.float64]]
Statuses = Union[bool, NDArray[np.bool_]]
Units = Literal["SI", "IP"]
Errors = Literal["nan", "raise"]
Precision = Literal[53, 64]
Rounding = Literal["nearest", "down", "up", "zero"]

class Verdict(NamedTuple):
    kind: str
    findings: Tuple[Dict[str, Any], ...]
    reason: str

class State(NamedTuple):
    ts: Values
    th: Values
    tr: Values
    hr: Values
    om: Values
    v: Values
    h: Values
    status: Statuses
    verdict: Union[Verdict, NDArray[np.object_]]

class ZyrAhError(ValueError): ...

# The state calculators, named after the two properties they are given.

def tshr(
    ts: ArrayLike, hr: ArrayLike, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, units: Units = "SI", grains: bool = False, inhg: bool = False, workers: int = 1,
    precision: Optional[Precision] = None, rounding: Optional[Rounding] = None,
) -> State: ...

def tstr(
    ts: ArrayLike, tr: ArrayLike, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, units: Units = "SI", grains: bool = False, inhg: bool = False, workers: int = 1,
    precision: Optional[Precision] = None, rounding: Optional[Rounding] = None,
) -> State: ...

def tsth(
    ts: ArrayLike, th: ArrayLike, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, units: Units = "SI", grains: bool = False, inhg: bool = False, workers: int = 1,
    precision: Optional[Precision] = None, rounding: Optional[Rounding] = None,
) -> State: ...

def tsom(
    ts: ArrayLike, om: ArrayLike, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, units: Units = "SI", grains: bool = False, inhg: bool = False, workers: int = 1,
    precision: Optional[Precision] = None, rounding: Optional[Rounding] = None,
) -> State: ...

def tsh(
    ts: ArrayLike, h: ArrayLike, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, units: Units = "SI", grains: bool = False, inhg: bool = False, workers: int = 1,
    precision: Optional[Precision] = None, rounding: Optional[Rounding] = None,
) -> State: ...

def tsv(
    ts: ArrayLike, v: ArrayLike, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, units: Units = "SI", grains: bool = False, inhg: bool = False, workers: int = 1,
    precision: Optional[Precision] = None, rounding: Optional[Rounding] = None,
) -> State: ...

def hrom(
    hr: ArrayLike, om: ArrayLike, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, units: Units = "SI", grains: bool = False, inhg: bool = False, workers: int = 1,
    precision: Optional[Precision] = None, rounding: Optional[Rounding] = None,
) -> State: ...

def hrh(
    hr: ArrayLike, h: ArrayLike, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, units: Units = "SI", grains: bool = False, inhg: bool = False, workers: int = 1,
    precision: Optional[Precision] = None, rounding: Optional[Rounding] = None,
) -> State: ...

def hrtr(
    hr: ArrayLike, tr: ArrayLike, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, units: Units = "SI", grains: bool = False, inhg: bool = False, workers: int = 1,
    precision: Optional[Precision] = None, rounding: Optional[Rounding] = None,
) -> State: ...

def hrth(
    hr: ArrayLike, th: ArrayLike, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, units: Units = "SI", grains: bool = False, inhg: bool = False, workers: int = 1,
    precision: Optional[Precision] = None, rounding: Optional[Rounding] = None,
) -> State: ...

def omh(
    om: ArrayLike, h: ArrayLike, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, units: Units = "SI", grains: bool = False, inhg: bool = False, workers: int = 1,
    precision: Optional[Precision] = None, rounding: Optional[Rounding] = None,
) -> State: ...

def omth(
    om: ArrayLike, th: ArrayLike, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, units: Units = "SI", grains: bool = False, inhg: bool = False, workers: int = 1,
    precision: Optional[Precision] = None, rounding: Optional[Rounding] = None,
) -> State: ...

def htr(
    h: ArrayLike, tr: ArrayLike, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, units: Units = "SI", grains: bool = False, inhg: bool = False, workers: int = 1,
    precision: Optional[Precision] = None, rounding: Optional[Rounding] = None,
) -> State: ...

def hth(
    h: ArrayLike, th: ArrayLike, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, units: Units = "SI", grains: bool = False, inhg: bool = False, workers: int = 1,
    precision: Optional[Precision] = None, rounding: Optional[Rounding] = None,
) -> State: ...

def trth(
    tr: ArrayLike, th: ArrayLike, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, units: Units = "SI", grains: bool = False, inhg: bool = False, workers: int = 1,
    precision: Optional[Precision] = None, rounding: Optional[Rounding] = None,
) -> State: ...

# The property functions.

@overload
def psat(
    t: float, *, units: Units = "SI", grains: bool = False, inhg: bool = False, workers: int = 1,
    precision: Optional[Precision] = None, rounding: Optional[Rounding] = None,
) -> float: ...

@overload
def psat(
    t: ArrayLike, *, units: Units = "SI", grains: bool = False, inhg: bool = False, workers: int = 1,
    precision: Optional[Precision] = None, rounding: Optional[Rounding] = None,
) -> NDArray[np.float64]: ...

@overload
def tsat(
    pv: float, *, units: Units = "SI", grains: bool = False, inhg: bool = False, workers: int = 1,
    precision: Optional[Precision] = None, rounding: Optional[Rounding] = None,
) -> float: ...

@overload
def tsat(
    pv: ArrayLike, *, units: Units = "SI", grains: bool = False, inhg: bool = False, workers: int = 1,
    precision: Optional[Precision] = None, rounding: Optional[Rounding] = None,
) -> NDArray[np.float64]: ...

@overload
def humspe(
    pv: float, p: Optional[float] = None,
    *, pressure: Optional[float] = None, altitude: Optional[float] = None,
    units: Units = "SI", grains: bool = False, inhg: bool = False, workers: int = 1,
    precision: Optional[Precision] = None, rounding: Optional[Rounding] = None,
) -> float: ...

@overload
def humspe(
    pv: ArrayLike, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None,
    units: Units = "SI", grains: bool = False, inhg: bool = False, workers: int = 1,
    precision: Optional[Precision] = None, rounding: Optional[Rounding] = None,
) -> NDArray[np.float64]: ...

@overload
def enthalp(
    ts: float, om: float,
    *, units: Units = "SI", grains: bool = False, inhg: bool = False, workers: int = 1,
    precision: Optional[Precision] = None, rounding: Optional[Rounding] = None,
) -> float: ...

@overload
def enthalp(
    ts: ArrayLike, om: ArrayLike,
    *, units: Units = "SI", grains: bool = False, inhg: bool = False, workers: int = 1,
    precision: Optional[Precision] = None, rounding: Optional[Rounding] = None,
) -> NDArray[np.float64]: ...

@overload
def standard_pressure(altitude: float, *, units: Units = "SI", inhg: bool = False) -> float: ...

@overload
def standard_pressure(
    altitude: ArrayLike, *, units: Units = "SI", inhg: bool = False
) -> NDArray[np.float64]: ...

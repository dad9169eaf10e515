"""Type hints of zyr_ah: the documentation is in the package's docstrings.

Numbers in give floats out (a State of floats, a bool and a Verdict), arrays
in give arrays out; xarray DataArrays give an xarray.Dataset.  pandas Series
give Series, typed here as Any (pandas 1.5 has no type hints of its own).
"""
import os
from typing import Any, Dict, Generic, Literal, Mapping, NamedTuple, Optional, Sequence, Tuple, TypeVar, Union, overload

import numpy as np
import xarray as xr
from numpy.typing import ArrayLike, NDArray

__version__: str
P_STANDARD: float
CALCULATORS: Dict[str, Tuple[str, str]]
KINDS: Tuple[str, ...]
ROUNDING: Tuple[str, ...]

# A number, as the scalar overloads take it.
Number = Union[float, np.floating[Any], np.integer[Any]]
Units = Literal["SI", "IP"]
Errors = Literal["nan", "raise"]
Precision = Literal[53, 64]
Rounding = Literal["nearest", "down", "up", "zero"]
Process = Optional[Literal["none", "line", "arrow"]]

class Verdict(NamedTuple):
    kind: str
    findings: Tuple[Dict[str, Any], ...]
    reason: str

_Values = TypeVar("_Values")
_Status = TypeVar("_Status")
_Verdicts = TypeVar("_Verdicts")

class State(NamedTuple, Generic[_Values, _Status, _Verdicts]):
    ts: _Values
    th: _Values
    tr: _Values
    hr: _Values
    om: _Values
    v: _Values
    h: _Values
    status: _Status
    verdict: _Verdicts
    p: Optional[_Values] = None
    pv: Optional[_Values] = None
    mu: Optional[_Values] = None
    rho: Optional[_Values] = None
    dv: Optional[_Values] = None
    def to_frame(self) -> Any: ...

# What the calculators give for numbers and for arrays.
ScalarState = State[float, bool, Verdict]
ArrayState = State[NDArray[np.float64], NDArray[np.bool_], NDArray[np.object_]]

class ZyrAhError(ValueError): ...

class Chart:
    svg: str
    notes: Tuple[str, ...]
    def __init__(self, svg: str, notes: Sequence[str] = ...) -> None: ...
    def _repr_svg_(self) -> str: ...
    def save(self, path: Union[str, os.PathLike[str]]) -> None: ...

# The state calculators, named after the two properties they are given.
@overload
def tshr(
    ts: Number, hr: Number, p: Optional[Number] = None,
    *, pressure: Optional[Number] = None, altitude: Optional[Number] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> ScalarState: ...

@overload
def tshr(
    ts: xr.DataArray, hr: ArrayLike, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> xr.Dataset: ...

@overload
def tshr(
    ts: ArrayLike, hr: xr.DataArray, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> xr.Dataset: ...

@overload
def tshr(
    ts: ArrayLike, hr: ArrayLike, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> ArrayState: ...

@overload
def tstr(
    ts: Number, tr: Number, p: Optional[Number] = None,
    *, pressure: Optional[Number] = None, altitude: Optional[Number] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> ScalarState: ...

@overload
def tstr(
    ts: xr.DataArray, tr: ArrayLike, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> xr.Dataset: ...

@overload
def tstr(
    ts: ArrayLike, tr: xr.DataArray, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> xr.Dataset: ...

@overload
def tstr(
    ts: ArrayLike, tr: ArrayLike, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> ArrayState: ...

@overload
def tsth(
    ts: Number, th: Number, p: Optional[Number] = None,
    *, pressure: Optional[Number] = None, altitude: Optional[Number] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> ScalarState: ...

@overload
def tsth(
    ts: xr.DataArray, th: ArrayLike, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> xr.Dataset: ...

@overload
def tsth(
    ts: ArrayLike, th: xr.DataArray, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> xr.Dataset: ...

@overload
def tsth(
    ts: ArrayLike, th: ArrayLike, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> ArrayState: ...

@overload
def tsom(
    ts: Number, om: Number, p: Optional[Number] = None,
    *, pressure: Optional[Number] = None, altitude: Optional[Number] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> ScalarState: ...

@overload
def tsom(
    ts: xr.DataArray, om: ArrayLike, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> xr.Dataset: ...

@overload
def tsom(
    ts: ArrayLike, om: xr.DataArray, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> xr.Dataset: ...

@overload
def tsom(
    ts: ArrayLike, om: ArrayLike, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> ArrayState: ...

@overload
def tsh(
    ts: Number, h: Number, p: Optional[Number] = None,
    *, pressure: Optional[Number] = None, altitude: Optional[Number] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> ScalarState: ...

@overload
def tsh(
    ts: xr.DataArray, h: ArrayLike, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> xr.Dataset: ...

@overload
def tsh(
    ts: ArrayLike, h: xr.DataArray, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> xr.Dataset: ...

@overload
def tsh(
    ts: ArrayLike, h: ArrayLike, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> ArrayState: ...

@overload
def tsv(
    ts: Number, v: Number, p: Optional[Number] = None,
    *, pressure: Optional[Number] = None, altitude: Optional[Number] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> ScalarState: ...

@overload
def tsv(
    ts: xr.DataArray, v: ArrayLike, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> xr.Dataset: ...

@overload
def tsv(
    ts: ArrayLike, v: xr.DataArray, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> xr.Dataset: ...

@overload
def tsv(
    ts: ArrayLike, v: ArrayLike, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> ArrayState: ...

@overload
def hrom(
    hr: Number, om: Number, p: Optional[Number] = None,
    *, pressure: Optional[Number] = None, altitude: Optional[Number] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> ScalarState: ...

@overload
def hrom(
    hr: xr.DataArray, om: ArrayLike, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> xr.Dataset: ...

@overload
def hrom(
    hr: ArrayLike, om: xr.DataArray, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> xr.Dataset: ...

@overload
def hrom(
    hr: ArrayLike, om: ArrayLike, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> ArrayState: ...

@overload
def hrh(
    hr: Number, h: Number, p: Optional[Number] = None,
    *, pressure: Optional[Number] = None, altitude: Optional[Number] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> ScalarState: ...

@overload
def hrh(
    hr: xr.DataArray, h: ArrayLike, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> xr.Dataset: ...

@overload
def hrh(
    hr: ArrayLike, h: xr.DataArray, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> xr.Dataset: ...

@overload
def hrh(
    hr: ArrayLike, h: ArrayLike, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> ArrayState: ...

@overload
def hrtr(
    hr: Number, tr: Number, p: Optional[Number] = None,
    *, pressure: Optional[Number] = None, altitude: Optional[Number] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> ScalarState: ...

@overload
def hrtr(
    hr: xr.DataArray, tr: ArrayLike, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> xr.Dataset: ...

@overload
def hrtr(
    hr: ArrayLike, tr: xr.DataArray, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> xr.Dataset: ...

@overload
def hrtr(
    hr: ArrayLike, tr: ArrayLike, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> ArrayState: ...

@overload
def hrth(
    hr: Number, th: Number, p: Optional[Number] = None,
    *, pressure: Optional[Number] = None, altitude: Optional[Number] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> ScalarState: ...

@overload
def hrth(
    hr: xr.DataArray, th: ArrayLike, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> xr.Dataset: ...

@overload
def hrth(
    hr: ArrayLike, th: xr.DataArray, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> xr.Dataset: ...

@overload
def hrth(
    hr: ArrayLike, th: ArrayLike, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> ArrayState: ...

@overload
def omh(
    om: Number, h: Number, p: Optional[Number] = None,
    *, pressure: Optional[Number] = None, altitude: Optional[Number] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> ScalarState: ...

@overload
def omh(
    om: xr.DataArray, h: ArrayLike, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> xr.Dataset: ...

@overload
def omh(
    om: ArrayLike, h: xr.DataArray, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> xr.Dataset: ...

@overload
def omh(
    om: ArrayLike, h: ArrayLike, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> ArrayState: ...

@overload
def omth(
    om: Number, th: Number, p: Optional[Number] = None,
    *, pressure: Optional[Number] = None, altitude: Optional[Number] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> ScalarState: ...

@overload
def omth(
    om: xr.DataArray, th: ArrayLike, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> xr.Dataset: ...

@overload
def omth(
    om: ArrayLike, th: xr.DataArray, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> xr.Dataset: ...

@overload
def omth(
    om: ArrayLike, th: ArrayLike, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> ArrayState: ...

@overload
def htr(
    h: Number, tr: Number, p: Optional[Number] = None,
    *, pressure: Optional[Number] = None, altitude: Optional[Number] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> ScalarState: ...

@overload
def htr(
    h: xr.DataArray, tr: ArrayLike, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> xr.Dataset: ...

@overload
def htr(
    h: ArrayLike, tr: xr.DataArray, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> xr.Dataset: ...

@overload
def htr(
    h: ArrayLike, tr: ArrayLike, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> ArrayState: ...

@overload
def hth(
    h: Number, th: Number, p: Optional[Number] = None,
    *, pressure: Optional[Number] = None, altitude: Optional[Number] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> ScalarState: ...

@overload
def hth(
    h: xr.DataArray, th: ArrayLike, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> xr.Dataset: ...

@overload
def hth(
    h: ArrayLike, th: xr.DataArray, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> xr.Dataset: ...

@overload
def hth(
    h: ArrayLike, th: ArrayLike, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> ArrayState: ...

@overload
def trth(
    tr: Number, th: Number, p: Optional[Number] = None,
    *, pressure: Optional[Number] = None, altitude: Optional[Number] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> ScalarState: ...

@overload
def trth(
    tr: xr.DataArray, th: ArrayLike, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> xr.Dataset: ...

@overload
def trth(
    tr: ArrayLike, th: xr.DataArray, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> xr.Dataset: ...

@overload
def trth(
    tr: ArrayLike, th: ArrayLike, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> ArrayState: ...

@overload
def psat(
    t: Number, *, units: Units = "SI", grains: bool = False, inhg: bool = False, workers: Optional[int] = 1,
    precision: Optional[Precision] = None, rounding: Optional[Rounding] = None,
) -> float: ...

@overload
def psat(
    t: ArrayLike, *, units: Units = "SI", grains: bool = False, inhg: bool = False, workers: Optional[int] = 1,
    precision: Optional[Precision] = None, rounding: Optional[Rounding] = None,
) -> NDArray[np.float64]: ...

@overload
def tsat(
    pv: Number, *, units: Units = "SI", grains: bool = False, inhg: bool = False, workers: Optional[int] = 1,
    precision: Optional[Precision] = None, rounding: Optional[Rounding] = None,
) -> float: ...

@overload
def tsat(
    pv: ArrayLike, *, units: Units = "SI", grains: bool = False, inhg: bool = False, workers: Optional[int] = 1,
    precision: Optional[Precision] = None, rounding: Optional[Rounding] = None,
) -> NDArray[np.float64]: ...

@overload
def humspe(
    pv: Number, p: Optional[float] = None,
    *, pressure: Optional[Number] = None, altitude: Optional[Number] = None,
    units: Units = "SI", grains: bool = False, inhg: bool = False, workers: Optional[int] = 1,
    precision: Optional[Precision] = None, rounding: Optional[Rounding] = None,
) -> float: ...

@overload
def humspe(
    pv: ArrayLike, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None,
    units: Units = "SI", grains: bool = False, inhg: bool = False, workers: Optional[int] = 1,
    precision: Optional[Precision] = None, rounding: Optional[Rounding] = None,
) -> NDArray[np.float64]: ...

@overload
def enthalp(
    ts: Number, om: Number,
    *, units: Units = "SI", grains: bool = False, inhg: bool = False, workers: Optional[int] = 1,
    precision: Optional[Precision] = None, rounding: Optional[Rounding] = None,
) -> float: ...

@overload
def enthalp(
    ts: ArrayLike, om: ArrayLike,
    *, units: Units = "SI", grains: bool = False, inhg: bool = False, workers: Optional[int] = 1,
    precision: Optional[Precision] = None, rounding: Optional[Rounding] = None,
) -> NDArray[np.float64]: ...

@overload
def standard_pressure(altitude: Number, *, units: Units = "SI", inhg: bool = False) -> float: ...

@overload
def standard_pressure(
    altitude: ArrayLike, *, units: Units = "SI", inhg: bool = False
) -> NDArray[np.float64]: ...

# Mixing, frames and the chart.

@overload
def mix(
    first: Mapping[str, Number], second: Mapping[str, Number], flow1: Number = 1.0, flow2: Number = 1.0, p: Optional[Number] = None,
    *, pressure: Optional[Number] = None, altitude: Optional[Number] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> ScalarState: ...

@overload
def mix(
    first: Mapping[str, ArrayLike], second: Mapping[str, ArrayLike], flow1: ArrayLike = 1.0, flow2: ArrayLike = 1.0, p: Optional[ArrayLike] = None,
    *, pressure: Optional[ArrayLike] = None, altitude: Optional[ArrayLike] = None, errors: Errors = "nan",
    check: bool = True, strict: bool = False, more: bool = False, units: Units = "SI", grains: bool = False,
    inhg: bool = False, workers: Optional[int] = 1, precision: Optional[Precision] = None,
    rounding: Optional[Rounding] = None,
) -> ArrayState: ...

def frame(data: Any, calculator: Any, **arguments: Any) -> Any: ...

def chart(
    states: Any = None, *, labels: Optional[Sequence[Any]] = None,
    process: Union[Process, Sequence[Process]] = None, ts_min: Optional[float] = None,
    ts_max: Optional[float] = None, om_max: Optional[float] = None, p: Optional[float] = None,
    pressure: Optional[float] = None, altitude: Optional[float] = None, units: Units = "SI", grains: bool = False,
    inhg: bool = False, lines: Union[str, Sequence[str]] = "all", width: int = 1000, height: int = 700,
) -> Chart: ...

"""Inputs as numbers, and results with the inputs' labels.

A call's inputs are read once here: each is checked to be numbers (None,
bools and text are refused, naming the argument; pandas' missing values are
NaN), then all are laid out together as their kind says:

- NumPy arrays, lists and numbers broadcast as NumPy broadcasts them;
- pandas Series share one index: the first Series' order, the others
  aligned to it by label where they hold the same labels; other labels, a
  DataFrame or a plain array that is not one value per row are refused;
- xarray DataArrays broadcast by the names of their dims, aligned by their
  coords where they hold the same labels; a plain array among them, whose
  axes have no names, is refused.

The Layout gives the flat float64 columns the compiled loops read, puts the
results back into the inputs' form, and names a state by its label.
"""
import numbers
import sys

import numpy as np


def _module(name):
    """pandas or xarray if the caller has imported it (no input of theirs otherwise)."""
    return sys.modules.get(name)


def _is_series(v):
    pd = _module("pandas")
    return pd is not None and isinstance(v, pd.Series)


def _is_dataarray(v):
    xr = _module("xarray")
    return xr is not None and isinstance(v, xr.DataArray)


def _refuse(name, what):
    raise TypeError(f"{name}: {what} is not a number")


def _element(name, x):
    """One element of an object array as a float."""
    if x is None:
        _refuse(name, "None")
    if isinstance(x, (bool, np.bool_)):
        _refuse(name, f"a bool ({x!r})")
    if isinstance(x, numbers.Real):
        return float(x)
    pd = _module("pandas")
    if pd is not None and x is pd.NA:
        return np.nan
    _refuse(name, f"{type(x).__name__} {x!r}"[:80])


def as_numbers(name, value):
    """value (a number, an array-like, a Series, a DataArray) as a float64
    array of its own shape, or a TypeError naming the argument."""
    if value is None:
        _refuse(name, "None")
    if isinstance(value, (bool, np.bool_)):
        _refuse(name, f"a bool ({value!r})")
    if isinstance(value, (str, bytes)):
        _refuse(name, f"text ({value!r})"[:80])
    pd = _module("pandas")
    if pd is not None:
        if isinstance(value, pd.DataFrame):
            raise TypeError(f"{name}: a DataFrame; give one of its columns as a Series")
        if isinstance(value, (pd.Series, pd.Index)):
            dtype = value.dtype
            if pd.api.types.is_bool_dtype(dtype):
                _refuse(name, "a column of bools")
            if pd.api.types.is_string_dtype(dtype) and dtype != object:
                _refuse(name, "a column of text")
            if isinstance(dtype, pd.api.extensions.ExtensionDtype) and pd.api.types.is_numeric_dtype(dtype):
                # Float64, Int64, ...: their missing values (pd.NA) are NaN.
                return value.to_numpy(dtype=np.float64, na_value=np.nan)
            value = value.to_numpy()
    if _is_dataarray(value):
        value = value.values
    # A list's elements are seen as they are: NumPy would take [20, True]
    # as [20, 1] and [20, None] as floats.
    a = np.asarray(value, dtype=object) if isinstance(value, (list, tuple)) else np.asarray(value)
    kind = a.dtype.kind
    if kind in "fiu":
        return a.astype(np.float64, copy=False)
    if kind == "b":
        _refuse(name, "an array of bools")
    if kind in "USa":
        _refuse(name, "text")
    if kind == "O":
        return np.array([_element(name, x) for x in a.reshape(-1)], dtype=np.float64).reshape(a.shape)
    _refuse(name, f"an array of {a.dtype}")


class Layout:
    """The inputs of one call, laid out together (see the module's text).

    names: the arguments in order; columns: their flat float64 columns, one
    value or n each; shape: the results' shape (() for numbers); n: the
    number of states.
    """

    def __init__(self, inputs):
        series = [k for k, v in inputs.items() if _is_series(v)]
        dataarrays = [k for k, v in inputs.items() if _is_dataarray(v)]
        if series and dataarrays:
            raise TypeError(f"{series[0]} is a pandas Series and {dataarrays[0]} an xarray DataArray: "
                            "give the inputs of one call as one or the other")
        self.index = self.template = None
        if series:
            arrays = self._pandas(inputs, series)
        elif dataarrays:
            arrays = self._xarray(inputs, dataarrays)
        else:
            arrays = {k: as_numbers(k, v) for k, v in inputs.items()}
        self.shape = np.broadcast_shapes(*(a.shape for a in arrays.values()))
        self.n = int(np.prod(self.shape, dtype=np.int64))
        self.columns = [a.reshape(1) if a.size == 1 else
                        np.ascontiguousarray(np.broadcast_to(a, self.shape)).reshape(-1)
                        for a in arrays.values()]

    def _pandas(self, inputs, series):
        first = series[0]
        index = inputs[first].index
        arrays = {}
        for k, v in inputs.items():
            if _is_series(v):
                if not v.index.equals(index):
                    v = self._aligned(k, v, first, index)
                arrays[k] = as_numbers(k, v)
                continue
            a = as_numbers(k, v)
            if a.size != 1 and a.shape != (len(index),):
                raise ValueError(f"{k}: {a.shape} values do not fit the {len(index)} rows of the Series {first}: "
                                 "give one value, one per row, or a Series")
            arrays[k] = a.reshape(()) if a.size == 1 else a
        self.index = index
        return arrays

    @staticmethod
    def _aligned(k, v, first, index):
        """The Series v in the order of index, where both hold the same
        labels, each once; otherwise a ValueError."""
        if (len(v.index) == len(index) and index.is_unique and v.index.is_unique
                and index.difference(v.index).empty):
            return v.reindex(index)
        raise ValueError(
            f"the index of {k} is not that of {first}: Series are paired by label, and these do not hold the "
            f"same labels, each once ({len(v)} and {len(index)} rows); align them first, for example "
            f"{first}, {k} = {first}.align({k}, join='inner')")

    def _xarray(self, inputs, dataarrays):
        xr = _module("xarray")
        for k, v in inputs.items():
            if k not in dataarrays and np.ndim(v) != 0:
                raise TypeError(f"{k}: an array without named dims among xarray inputs ({dataarrays[0]}): give it "
                                "as a DataArray, so that it is broadcast by the names of its dims")
        das = [inputs[k] for k in dataarrays]
        try:
            das = xr.align(*das, join="exact")
        except ValueError:
            # The same labels in another order are aligned; others refused.
            for k, v in zip(dataarrays[1:], das[1:]):
                a, b = xr.align(das[0], v, join="inner")
                if a.sizes != das[0].sizes or b.sizes != v.sizes:
                    raise ValueError(
                        f"the coords of {k} are not those of {dataarrays[0]}: DataArrays are paired by label, and "
                        "these do not hold the same labels; align them first (xarray.align)") from None
            aligned = xr.align(*das, join="inner")
            das = aligned
        das = xr.broadcast(*das)
        self.template = das[0]
        arrays = {}
        named = dict(zip(dataarrays, das))
        for k, v in inputs.items():
            arrays[k] = as_numbers(k, named[k].transpose(*self.template.dims)) if k in named else \
                as_numbers(k, v).reshape(())
        return arrays

    # ---- Results ------------------------------------------------------------

    def shaped(self, flat, name=None):
        """A flat result of n values in the inputs' form: a number (a bool),
        an array, a Series on the inputs' index, or a DataArray with their
        dims and coords."""
        if not self.shape:
            return flat[0].item() if flat.dtype != object else flat[0]
        a = flat.reshape(self.shape)
        if self.index is not None:
            return _module("pandas").Series(a, index=self.index, name=name, copy=False)
        if self.template is not None:
            return _module("xarray").DataArray(a, dims=self.template.dims, coords=self.template.coords, name=name)
        return a

    def labelled(self):
        return self.index is not None or self.template is not None

    def where(self, i):
        """How a message names the state at flat position i."""
        if not self.shape:
            return ""
        if self.index is not None:
            return f" at {self.index[i]!r}"
        at = np.unravel_index(i, self.shape)
        if self.template is not None:
            t = self.template
            labels = {d: (t.indexes[d][j] if d in t.indexes else int(j)) for d, j in zip(t.dims, at)}
            return " at " + ", ".join(f"{d}={v!r}" for d, v in labels.items())
        return f" at index {tuple(int(j) for j in at)}"

    def value(self, k, i):
        c = self.columns[k]
        return float(c[i % c.size])

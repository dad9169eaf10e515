"""Moist-air (psychrometric) properties from the zyr_ah library, through ctypes:
one state per call, from a DLL or shared library loaded directly (for example
the 32-bit Windows DLL).  The zyr_ah package (python/) is the fast way, over
whole arrays; this module needs nothing but the library itself.

    >>> import zyr_ah_ctypes
    >>> s = zyr_ah_ctypes.tshr(20, 0.5)     # dry bulb 20 degC, 50 % relative humidity
    >>> round(s.th, 2), round(s.h, 2)
    (13.76, 38.54)
    >>> round(zyr_ah_ctypes.hrh(0.5, 50, p=90000).ts, 1)   # any pair; p in Pa, default 101325
    23.7

Every calculator returns a State (ts, th, tr, hr, om, v, h) and raises
ZyrAhError when the library returns status 0 (only tsv and tsh can).
Units: degC, hr as a fraction, om in kg/kg dry air, v in m3/kg dry air,
h in kJ/kg dry air, pressures in Pa.

The library is looked up in $ZYR_AH_LIBRARY, then beside this file, then by
the system's rules.  The 32-bit Windows DLL is stdcall (WinDLL); every other
build uses the platform's C convention (CDLL).
"""
import ctypes
import ctypes.util
import functools
import os
import struct
import sys
from collections import namedtuple

State = namedtuple("State", "ts th tr hr om v h")
State.__doc__ = "A complete moist-air state, the seven properties in the library's order."

P_STANDARD = 101325.0

# Calculator name -> the two properties it is given, in argument order.
CALCULATORS = {
    "tshr": ("ts", "hr"), "tstr": ("ts", "tr"), "tsth": ("ts", "th"), "tsom": ("ts", "om"),
    "tsh": ("ts", "h"), "hrom": ("hr", "om"), "hrh": ("hr", "h"), "hrtr": ("hr", "tr"),
    "hrth": ("hr", "th"), "omh": ("om", "h"), "omth": ("om", "th"), "htr": ("h", "tr"),
    "hth": ("h", "th"), "trth": ("tr", "th"), "tsv": ("ts", "v"),
}


class ZyrAhError(ValueError):
    """A calculator returned status 0: the pair gives no state."""


def loader_name(platform=sys.platform, pointer_bytes=struct.calcsize("P")):
    """The ctypes loader whose calling convention matches the build."""
    return "WinDLL" if platform == "win32" and pointer_bytes == 4 else "CDLL"


def _candidates():
    if os.environ.get("ZYR_AH_LIBRARY"):
        yield os.environ["ZYR_AH_LIBRARY"]
        return
    name = "zyr_ah.dll" if sys.platform == "win32" else "libzyr_ah.so"
    here = os.path.join(os.path.dirname(os.path.abspath(__file__)), name)
    if os.path.exists(here):
        yield here
    found = ctypes.util.find_library("zyr_ah")
    yield found or name


@functools.lru_cache(maxsize=None)
def library():
    """Loads the library once and declares the nineteen functions."""
    loader = getattr(ctypes, loader_name())
    errors = []
    for path in _candidates():
        try:
            lib = loader(path)
            break
        except OSError as e:
            errors.append(str(e))
    else:
        raise OSError("cannot load zyr_ah (set ZYR_AH_LIBRARY): " + "; ".join(errors))
    d, pd = ctypes.c_double, ctypes.POINTER(ctypes.c_double)
    for name in CALCULATORS:
        f = getattr(lib, "zyr_" + name)
        f.argtypes = [d, d, d] + [pd] * 7
        f.restype = ctypes.c_int32
    for name, nargs in (("psat", 1), ("tsat", 1), ("humspe", 2), ("enthalp", 2)):
        f = getattr(lib, "zyr_" + name)
        f.argtypes = [d] * nargs
        f.restype = d
    return lib


def _calculator(name, given):
    a, b = given

    def calculate(x, y, p=P_STANDARD):
        out = [ctypes.c_double() for _ in State._fields]
        status = getattr(library(), "zyr_" + name)(x, y, p, *map(ctypes.byref, out))
        if status == 0:
            raise ZyrAhError("%s(%s=%r, %s=%r, p=%r): no state for this pair (status 0)"
                             % (name, a, x, b, y, p))
        return State(*(o.value for o in out))

    calculate.__name__ = calculate.__qualname__ = name
    calculate.__doc__ = "State from %s and %s at total pressure p (Pa)." % given
    return calculate


for _name, _given in CALCULATORS.items():
    globals()[_name] = _calculator(_name, _given)
del _name, _given


def psat(t):
    """Saturation vapour pressure (Pa) at t (degC); over ice at and below 0 degC."""
    return library().zyr_psat(t)


def tsat(pv):
    """Saturation temperature (degC) at the vapour pressure pv (Pa)."""
    return library().zyr_tsat(pv)


def humspe(pv, p=P_STANDARD):
    """Humidity ratio (kg/kg) from the vapour pressure pv and total pressure p (Pa)."""
    return library().zyr_humspe(pv, p)


def enthalp(ts, om):
    """Specific enthalpy (kJ/kg dry air) at ts (degC) and humidity ratio om (kg/kg)."""
    return library().zyr_enthalp(ts, om)


__all__ = ["State", "ZyrAhError", "P_STANDARD", "library", "loader_name",
           "psat", "tsat", "humspe", "enthalp", *CALCULATORS]

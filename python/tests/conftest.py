"""Shared by the package's tests: the library itself, called one state at a
time through ctypes, as the reference the package must match bit for bit;
the x87 control word of the calling thread; random states.

The reference is the shared library of a CMake build of the same sources:
ZYR_AH_LIBRARY=build/libzyr_ah.so (scripts/python.sh sets it).
"""
import contextlib
import ctypes
import ctypes.util
import os
import platform

import numpy as np
import pytest

import zyr_ah

SYMBOLS = ("ts", "th", "tr", "hr", "om", "v", "h")
X86 = platform.machine().lower() in ("x86_64", "amd64", "i386", "i686")

# x87 control words: every exception masked, round to nearest, 64 or 53 bits;
# the rounding-control field (bits 10-11) for each rounding name.
CW64, CW53 = 0x037F, 0x027F
RC = {"nearest": 0x0000, "down": 0x0400, "up": 0x0800, "zero": 0x0C00}


class Fenv(ctypes.Structure):
    """glibc's fenv_t on x86: the x87 environment (control word first) and MXCSR."""
    _fields_ = [("control_word", ctypes.c_ushort), ("rest", ctypes.c_ubyte * 30)]


_libm = ctypes.CDLL(ctypes.util.find_library("m"))


def current_control_word():
    env = Fenv()
    _libm.fegetenv(ctypes.byref(env))
    return env.control_word


@contextlib.contextmanager
def control_word(cw):
    """Runs the block on this thread under the x87 control word cw, set by
    glibc's fesetenv, independently of the package."""
    saved, env = Fenv(), Fenv()
    _libm.fegetenv(ctypes.byref(saved))
    _libm.fegetenv(ctypes.byref(env))
    env.control_word = cw
    _libm.fesetenv(ctypes.byref(env))
    try:
        yield
    finally:
        _libm.fesetenv(ctypes.byref(saved))


class Reference:
    """The library's nineteen functions, called once per state."""

    def __init__(self, path):
        self.lib = ctypes.CDLL(path)
        d, pd = ctypes.c_double, ctypes.POINTER(ctypes.c_double)
        for name in zyr_ah.CALCULATORS:
            f = getattr(self.lib, "zyr_" + name)
            f.argtypes, f.restype = [d, d, d] + [pd] * 7, ctypes.c_int32
        for name, nargs in (("psat", 1), ("tsat", 1), ("humspe", 2), ("enthalp", 2)):
            f = getattr(self.lib, "zyr_" + name)
            f.argtypes, f.restype = [d] * nargs, d

    def states(self, name, a, b, p):
        """Broadcasts a, b, p; gives the (7, *shape) outputs and the statuses."""
        a, b, p = np.broadcast_arrays(*(np.asarray(x, dtype=np.float64) for x in (a, b, p)))
        out = np.full((7,) + a.shape, np.nan)
        status = np.zeros(a.shape, dtype=np.int32)
        f = getattr(self.lib, "zyr_" + name)
        v = [ctypes.c_double() for _ in SYMBOLS]
        refs = [ctypes.byref(x) for x in v]
        for i in np.ndindex(a.shape):
            status[i] = f(a[i], b[i], p[i], *refs)
            out[(slice(None),) + i] = [x.value for x in v]
        return out, status

    def function(self, name, *args):
        args = np.broadcast_arrays(*(np.asarray(x, dtype=np.float64) for x in args))
        f = getattr(self.lib, "zyr_" + name)
        out = np.empty(args[0].shape)
        for i in np.ndindex(out.shape):
            out[i] = f(*(float(x[i]) for x in args))
        return out


@pytest.fixture(scope="session")
def ref():
    path = os.environ.get("ZYR_AH_LIBRARY")
    if not path:
        pytest.skip("set ZYR_AH_LIBRARY to the shared library of a build of the same sources")
    return Reference(path)


def bits(x):
    return np.asarray(x, dtype=np.float64).view(np.uint64)


def assert_same_bits(got, want, what=""):
    """Equal to the bit (signed zeros, NaN payloads and all), with the first difference shown."""
    got, want = np.asarray(got, dtype=np.float64), np.asarray(want, dtype=np.float64)
    assert got.shape == want.shape, (what, got.shape, want.shape)
    differ = bits(got) != bits(want)
    if differ.any():
        i = np.argwhere(differ)[0]
        pytest.fail(f"{what}: {int(differ.sum())} of {differ.size} differ; first at {tuple(i)}: "
                    f"got {got[tuple(i)]!r}, want {want[tuple(i)]!r}")


def assert_states_match(got, want_out, want_status, what):
    """The package's State against the reference's outputs and statuses:
    the statuses agree, and every completed state is the same to the bit."""
    ok = want_status != 0
    np.testing.assert_array_equal(got.status, ok, err_msg=what)
    for k, sym in enumerate(SYMBOLS):
        field = np.asarray(getattr(got, sym))
        assert_same_bits(field[ok], want_out[k][ok], f"{what} {sym}")
        assert np.isnan(field[~ok]).all(), f"{what} {sym}: a failed state is not NaN"


@pytest.fixture
def rng():
    return np.random.default_rng(20241214)


def random_air(ref, rng, n):
    """n random physical states from tshr: dry bulb -20..50 °C, relative
    humidity 0.02..1, total pressure 60..110 kPa; rows in SYMBOLS order, and p."""
    ts, hr, p = rng.uniform(-20, 50, n), rng.uniform(0.02, 1, n), rng.uniform(60000, 110000, n)
    out, _ = ref.states("tshr", ts, hr, p)
    return dict(zip(SYMBOLS, out)), p


# Inputs no state has: the library computes through them all the same.
ODD = np.array([np.nan, np.inf, -np.inf, 0.0, -0.0, -5.0, 1e300, 5e-324, 2.5])

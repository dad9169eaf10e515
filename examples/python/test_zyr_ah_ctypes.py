"""Tests of the ctypes module against a built library: ZYR_AH_LIBRARY=... test_zyr_ah_ctypes.py"""
import doctest
import math
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import zyr_ah_ctypes  # noqa: E402


class Wrappers(unittest.TestCase):
    def test_published_states(self):
        # Figures published with the model, at 101325 Pa, to the digits shown.
        cases = [
            (zyr_ah_ctypes.tshr, (20, 0.5), dict(th=13.762, tr=9.2682, om=0.0072612, v=0.83969, h=38.539)),
            (zyr_ah_ctypes.tsth, (25, 18), dict(om=0.010051, hr=0.50858, tr=14.121, h=50.738, v=0.85780)),
            (zyr_ah_ctypes.hrh, (0.5, 50), dict(ts=24.882, th=17.764, om=0.0098088)),
            (zyr_ah_ctypes.tsv, (20, 0.84), dict(om=0.0074958, hr=0.51596, tr=9.7354, th=13.984)),
            (zyr_ah_ctypes.omth, (0.01, 20), dict(ts=31.362, hr=0.34946)),
            (zyr_ah_ctypes.htr, (50, 10), dict(ts=30.316, om=0.0076316)),
        ]
        for f, args, want in cases:
            with self.subTest(f=f.__name__):
                s = f(*args)
                self.assertIsInstance(s, zyr_ah_ctypes.State)
                for sym, value in want.items():
                    digits = len(repr(value).split(".")[1])
                    self.assertAlmostEqual(getattr(s, sym), value, delta=0.51 * 10 ** -digits, msg=sym)

    def test_every_calculator_gets_its_pair_in_order(self):
        # The state of one calculator, given as any other pair, comes back up to
        # rounding and search tolerance; a swapped or misnamed pair would not.
        ref = zyr_ah_ctypes.tshr(25, 0.4)
        for name, (a, b) in zyr_ah_ctypes.CALCULATORS.items():
            with self.subTest(name=name):
                got = getattr(zyr_ah_ctypes, name)(getattr(ref, a), getattr(ref, b))
                for sym in zyr_ah_ctypes.State._fields:
                    self.assertTrue(math.isclose(getattr(got, sym), getattr(ref, sym),
                                                 rel_tol=1e-6, abs_tol=1e-7), (sym, got, ref))

    def test_pressure_is_passed(self):
        s = zyr_ah_ctypes.tshr(20, 0.5, p=90000)
        pv = 0.5 * zyr_ah_ctypes.psat(20)
        self.assertAlmostEqual(s.om, 0.62198 * pv / (90000 - pv), delta=1e-15)
        self.assertEqual(zyr_ah_ctypes.humspe(2000, 50000), 0.62198 * 2000 / 48000)

    def test_status_0_raises_with_the_inputs_named(self):
        z = zyr_ah_ctypes
        for f, args in ((z.tsv, (20, 0.8)), (z.tsh, (30, 20)), (z.tsv, (20, 0))):
            with self.subTest(f=f.__name__, args=args):
                with self.assertRaisesRegex(z.ZyrAhError, r"^%s\(.*=%r.*status 0" % (f.__name__, args[0])):
                    f(*args)

    def test_property_functions_to_the_bit(self):
        self.assertEqual(zyr_ah_ctypes.psat(25), 3168.3990164394713)
        self.assertEqual(zyr_ah_ctypes.psat(-10), 259.8840263135711)
        self.assertEqual(zyr_ah_ctypes.tsat(101325), 99.55414724834922)
        self.assertEqual(zyr_ah_ctypes.humspe(2000), 0.012524137931034483)
        self.assertEqual(zyr_ah_ctypes.enthalp(25, 0.01), 50.60725)
        self.assertTrue(math.isnan(zyr_ah_ctypes.tsat(0)))

    def test_loader_matches_the_calling_convention(self):
        cases = [("win32", 4, "WinDLL"), ("win32", 8, "CDLL"), ("linux", 8, "CDLL"), ("linux", 4, "CDLL")]
        for platform, pointer_bytes, want in cases:
            self.assertEqual(zyr_ah_ctypes.loader_name(platform, pointer_bytes), want)

    def test_missing_library_is_a_clear_error(self):
        old = os.environ.get("ZYR_AH_LIBRARY")
        os.environ["ZYR_AH_LIBRARY"] = "/nonexistent/libzyr_ah.so"
        zyr_ah_ctypes.library.cache_clear()
        try:
            with self.assertRaisesRegex(OSError, "cannot load zyr_ah.*ZYR_AH_LIBRARY"):
                zyr_ah_ctypes.psat(0)
        finally:
            if old is None:
                del os.environ["ZYR_AH_LIBRARY"]
            else:
                os.environ["ZYR_AH_LIBRARY"] = old
            zyr_ah_ctypes.library.cache_clear()

    def test_module_docstring_examples(self):
        failed, attempted = doctest.testmod(zyr_ah_ctypes)
        self.assertGreater(attempted, 0)
        self.assertEqual(failed, 0)


if __name__ == "__main__":
    unittest.main()

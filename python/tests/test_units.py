"""units="IP", grains, inches of mercury and altitude: the conventions of the
command-line tool, checked against the units' definitions and the field's
I-P relations and standard-atmosphere tables."""
import numpy as np
import pytest
from conftest import SYMBOLS, assert_same_bits, random_air

import zyr_ah

# The I-P units by their definitions: °F, lb/lb, ft³/lb, Btu/lb (International
# Table) counted from dry air at 0 °F, psia; SI values from I-P ones.
FT3_PER_LB = 0.3048 ** 3 / 0.45359237  # m³/kg
PSI = 0.45359237 * 9.80665 / 0.0254 ** 2  # Pa
H_DRY_AIR_AT_0F = 1.006 * (0 - 32) / 1.8  # kJ/kg, with the library's specific heat of dry air
TO_SI = {
    "ts": lambda f: (f - 32) / 1.8, "th": lambda f: (f - 32) / 1.8, "tr": lambda f: (f - 32) / 1.8,
    "hr": lambda x: x, "om": lambda x: x, "v": lambda x: x * FT3_PER_LB,
    "h": lambda x: x * 2.326 + H_DRY_AIR_AT_0F,
}
TO_IP = {
    "ts": lambda c: c * 1.8 + 32, "th": lambda c: c * 1.8 + 32, "tr": lambda c: c * 1.8 + 32,
    "hr": lambda x: x, "om": lambda x: x, "v": lambda x: x / FT3_PER_LB,
    "h": lambda x: (x - H_DRY_AIR_AT_0F) / 2.326,
}


@pytest.mark.parametrize("name", sorted(zyr_ah.CALCULATORS))
def test_a_state_given_in_ip_is_the_si_state(ref, rng, name):
    # Up to the rounding of the conversions (and the search tolerance, which
    # a slightly different input can move by a step).
    a, b = zyr_ah.CALCULATORS[name]
    air, p = random_air(ref, rng, 300)
    calc = getattr(zyr_ah, name)
    si = calc(air[a], air[b], p, check=False)
    ip = calc(TO_IP[a](air[a]), TO_IP[b](air[b]), p / PSI, units="IP", check=False)
    np.testing.assert_array_equal(ip.status, si.status)
    for sym in SYMBOLS:
        np.testing.assert_allclose(TO_SI[sym](getattr(ip, sym)), getattr(si, sym), rtol=1e-9, atol=1e-7,
                                   err_msg=sym)


def test_ip_enthalpy_counts_from_dry_air_at_0f_and_water_at_32f():
    t_f = np.linspace(0, 120, 25)[:, None]
    w = np.linspace(0, 0.03, 7)
    h = zyr_ah.enthalp(t_f, w, units="IP")
    # The field's I-P relation, h = 0.240 t + W (1061 + 0.444 t) Btu/lb with t
    # in °F, from the same datums: agreement to the rounding of its constants.
    np.testing.assert_allclose(h, 0.240 * t_f + w * (1061 + 0.444 * t_f), atol=0.05)
    assert abs(zyr_ah.enthalp(0, 0, units="IP")) < 1e-12
    # 68 °F, 50 %: about 24.26 Btu/lb and 13.45 ft³/lb on an I-P chart.
    s = zyr_ah.tshr(68, 0.5, units="IP")
    assert s.h == pytest.approx(24.26, abs=0.01) and s.v == pytest.approx(13.45, abs=0.01)


@pytest.mark.parametrize("f, args, ip_args", [
    (zyr_ah.psat, (25.0,), (77.0,)),
    (zyr_ah.tsat, (3000.0,), (3000.0 / PSI,)),
    (zyr_ah.humspe, (2000.0, 90000.0), (2000.0 / PSI, 90000.0 / PSI)),
    (zyr_ah.enthalp, (25.0, 0.01), (77.0, 0.01)),
])
def test_property_functions_in_ip(f, args, ip_args):
    si, ip = f(*args), f(*ip_args, units="IP")
    back = {zyr_ah.psat: lambda x: x * PSI, zyr_ah.tsat: TO_SI["ts"], zyr_ah.humspe: TO_SI["om"],
            zyr_ah.enthalp: TO_SI["h"]}[f]
    assert back(ip) == pytest.approx(si, rel=1e-12)


def test_grains_and_inches_of_mercury():
    lb = zyr_ah.tsom(68, 0.0072, 14.0, units="IP")
    grains = zyr_ah.tsom(68, 0.0072 * 7000, 14.0, units="IP", grains=True)
    assert grains.om == pytest.approx(lb.om * 7000, rel=1e-15)
    assert grains.th == pytest.approx(lb.th, rel=1e-12)
    in_hg = 3386.389 / PSI  # psia per conventional inch of mercury
    hg = zyr_ah.tsom(68, 0.0072, 14.0 / in_hg, units="IP", inhg=True)
    assert hg.th == pytest.approx(lb.th, rel=1e-12)
    assert zyr_ah.psat(77, units="IP", inhg=True) == pytest.approx(zyr_ah.psat(25) / 3386.389, rel=1e-15)


# The standard atmosphere as the handbooks tabulate it.
@pytest.mark.parametrize("altitude, units, pressure, tolerance", [
    (-500, "SI", 107478, 1), (0, "SI", 101325, 0), (1000, "SI", 89875, 1), (2000, "SI", 79495, 1),
    (5000, "SI", 54020, 1), (1000, "IP", 14.173, 0.001), (5000, "IP", 12.228, 0.001),
])
def test_standard_pressure_at_handbook_altitudes(altitude, units, pressure, tolerance):
    assert zyr_ah.standard_pressure(altitude, units=units) == pytest.approx(pressure, abs=tolerance)


def test_altitude_gives_the_standard_pressure_there():
    z = np.array([-300.0, 0.0, 250.0, 1609.0, 4000.0])
    assert_same_bits(zyr_ah.hrh(0.5, 50, altitude=z).ts, zyr_ah.hrh(0.5, 50, zyr_ah.standard_pressure(z)).ts)
    # In I-P the altitude goes to Pa directly; a pressure in psia is converted
    # back, to the rounding of the conversion.
    ft = z / 0.3048
    np.testing.assert_allclose(zyr_ah.tsth(77, 64, altitude=ft, units="IP").om,
                               zyr_ah.tsth(77, 64, zyr_ah.standard_pressure(ft, units="IP"), units="IP").om,
                               rtol=1e-14)
    np.testing.assert_allclose(zyr_ah.standard_pressure(ft, units="IP") * PSI, zyr_ah.standard_pressure(z),
                               rtol=1e-13)

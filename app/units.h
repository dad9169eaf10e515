// Units of every front end (the tool, the page, the Python package).
//
// The library works in SI only: °C, relative humidity as a fraction, kg/kg
// dry air, m³/kg dry air, kJ/kg dry air counted from dry air and liquid
// water at 0 °C, and Pa.  The I-P system is that of the field's I-P tables
// and charts: °F, lb/lb (or grains/lb), ft³/lb, Btu/lb counted from dry air
// at 0 °F and liquid water at 32 °F, and psia (or inHg).  Every factor below
// is exact by definition of the units; the conversions are applied to the
// library's inputs and results, never inside its arithmetic.
#ifndef ZYR_AH_APP_UNITS_H
#define ZYR_AH_APP_UNITS_H

#include <cmath>

#include "air/catalog.h"

namespace zyr::units {

enum class System { si, ip };

// What a number measures; each kind converts on its own.  The first six are
// the catalog's kinds, with the same values.
enum class Kind {
    temperature = ZYR_TEMPERATURE,        // °C | °F
    fraction = ZYR_FRACTION,              // relative humidity, degree of saturation: the same in both
    humidity_ratio = ZYR_HUMIDITY_RATIO,  // kg/kg | lb/lb (grains/lb on request)
    volume = ZYR_VOLUME,                  // specific volume, m³/kg | ft³/lb
    enthalpy = ZYR_ENTHALPY,              // kJ/kg from 0 °C | Btu/lb from 0 °F (dry air)
    pressure = ZYR_PRESSURE,              // Pa | psia (inHg on request)
    density,         // moist-air density, kg/m³ | lb/ft³
    length,          // altitude, m | ft
    vapour_density,  // absolute humidity, kg/m³ | lb/ft³ (grains/ft³ with grains)
};

struct Units {
    System system = System::si;
    bool grains = false;  // I-P humidity ratio in grains per pound of dry air
    bool inhg = false;    // I-P pressure in inches of mercury (conventional, at 32 °F)
};

// The units as the C interface's flags give them (app/zyr_app.h: 1 I-P,
// 2 grains, 4 inHg; grains and inHg only with I-P), and back.
inline Units from_flags(int flags) {
    Units u;
    u.system = flags & 1 ? System::ip : System::si;
    u.grains = (flags & 1) && (flags & 2);
    u.inhg = (flags & 1) && (flags & 4);
    return u;
}
inline int flags(const Units &u) {
    return u.system == System::ip ? 1 | (u.grains ? 2 : 0) | (u.inhg ? 4 : 0) : 0;
}

constexpr double kMetrePerFoot = 0.3048;
constexpr double kKgPerPound = 0.45359237;
constexpr double kGrainsPerPound = 7000;
constexpr double kKjPerKgPerBtuPerLb = 2.326;        // International Table Btu
constexpr double kPaPerPsi = 6894.757293168361;      // lbf/in², 0.45359237·9.80665/0.0254²
constexpr double kPaPerInHg = 3386.389;              // conventional inch of mercury
constexpr double kM3PerKgPerFt3PerLb = 0.028316846592 / 0.45359237;  // (0.3048 m)³ / lb
constexpr double kKgPerM3PerLbPerFt3 = 0.45359237 / 0.028316846592;

// The library's enthalpy of dry air at 0 °F (−160/9 °C) with its specific
// heat 1.006 kJ/(kg·K): shifting by it moves the datum from 0 °C to 0 °F.
// Water keeps its datum, liquid at 0 °C = 32 °F, in both systems.
constexpr double kEnthalpyAt0F = -1.006 * 160 / 9;  // kJ/kg

// A value in the units u selects, from the library's SI value.
inline double from_si(Kind k, double x, const Units &u) {
    if (u.system == System::si) return x;
    switch (k) {
    case Kind::temperature: return x * 1.8 + 32;
    case Kind::fraction: return x;
    case Kind::humidity_ratio: return u.grains ? x * kGrainsPerPound : x;
    case Kind::volume: return x / kM3PerKgPerFt3PerLb;
    case Kind::enthalpy: return (x - kEnthalpyAt0F) / kKjPerKgPerBtuPerLb;
    case Kind::pressure: return x / (u.inhg ? kPaPerInHg : kPaPerPsi);
    case Kind::density: return x / kKgPerM3PerLbPerFt3;
    case Kind::length: return x / kMetrePerFoot;
    case Kind::vapour_density: return x / kKgPerM3PerLbPerFt3 * (u.grains ? kGrainsPerPound : 1);
    }
    return x;
}

// The library's SI value of x given in the units u selects.
inline double to_si(Kind k, double x, const Units &u) {
    if (u.system == System::si) return x;
    switch (k) {
    case Kind::temperature: return (x - 32) / 1.8;
    case Kind::fraction: return x;
    case Kind::humidity_ratio: return u.grains ? x / kGrainsPerPound : x;
    case Kind::volume: return x * kM3PerKgPerFt3PerLb;
    case Kind::enthalpy: return x * kKjPerKgPerBtuPerLb + kEnthalpyAt0F;
    case Kind::pressure: return x * (u.inhg ? kPaPerInHg : kPaPerPsi);
    case Kind::density: return x * kKgPerM3PerLbPerFt3;
    case Kind::length: return x * kMetrePerFoot;
    case Kind::vapour_density: return x / (u.grains ? kGrainsPerPound : 1) * kKgPerM3PerLbPerFt3;
    }
    return x;
}

inline const char *unit_name(Kind k, const Units &u) {
    const bool ip = u.system == System::ip;
    switch (k) {
    case Kind::temperature: return ip ? "°F" : "°C";
    case Kind::fraction: return "fraction";
    case Kind::humidity_ratio: return ip ? (u.grains ? "gr/lb" : "lb/lb") : "kg/kg";
    case Kind::volume: return ip ? "ft³/lb" : "m³/kg";
    case Kind::enthalpy: return ip ? "Btu/lb" : "kJ/kg";
    case Kind::pressure: return ip ? (u.inhg ? "inHg" : "psia") : "Pa";
    case Kind::density: return ip ? "lb/ft³" : "kg/m³";
    case Kind::length: return ip ? "ft" : "m";
    case Kind::vapour_density: return ip ? (u.grains ? "gr/ft³" : "lb/ft³") : "kg/m³";
    }
    return "";
}

// Total pressure (Pa) of the standard atmosphere at altitude z (m above sea
// level): p = 101.325 kPa · (1 − 2.25577e-5 z)^5.2559, the relation of the
// ASHRAE Handbook of Fundamentals (psychrometrics chapter), valid from
// −5000 m to 11 000 m (the troposphere; above it the temperature no longer
// falls and the relation no longer holds).
constexpr double kAltitudeMin = -5000, kAltitudeMax = 11000;  // m
inline double standard_pressure(double z);

namespace detail {

// x^y for x > 0 in basic double arithmetic and exact scalings only, so that
// every IEEE target (x86-64, ARM64, WebAssembly) gives the same bits: the C
// libraries' pow functions differ between them in the last bit.  Within an
// ulp or two of the exact power over the standard atmosphere's range.
inline double power(double x, double y) {
    if (!(x > 0) || std::isinf(x)) return std::pow(x, y);  // the C library's special cases
    constexpr double ln2_hi = 0x1.62e42fefa3800p-1, ln2_lo = 0x1.ef35793c7673p-45;
    int e;
    double m = std::frexp(x, &e);  // x = m 2^e, 0.5 <= m < 1
    if (m < 0.7071067811865476) m *= 2, e -= 1;
    // ln m = 2 atanh(s), |s| < 0.172: the odd series to s^29.
    const double s = (m - 1) / (m + 1), s2 = s * s;
    double t = 1.0 / 29;
    for (int k = 27; k >= 1; k -= 2) t = t * s2 + 1.0 / k;
    const double w = y * (e * ln2_hi + (e * ln2_lo + 2 * s * t));
    // e^w = 2^n e^r, |r| <= ln 2 / 2: the Taylor series to r^16.
    const double n = std::nearbyint(w / (ln2_hi + ln2_lo));
    const double r = (w - n * ln2_hi) - n * ln2_lo;
    double p = 1;
    for (int k = 16; k >= 1; k--) p = 1 + p * r / k;
    return std::ldexp(p, static_cast<int>(n));
}

}  // namespace detail

inline double standard_pressure(double z) {
    return 101325 * detail::power(1 - 2.25577e-5 * z, 5.2559);
}

}  // namespace zyr::units

#endif  // ZYR_AH_APP_UNITS_H

// Internal interface shared by the library's sources and its tests.
#ifndef ZYR_AH_INTERNAL_H
#define ZYR_AH_INTERNAL_H

#include <cstdint>

#include "x87.h"
#include "zyr_ah.h"

namespace zyr {

// Moist-air relations, evaluated at working precision in exactly the order
// written.  They return unrounded values; each caller rounds (rd) where it
// stores the result.  Constants are long double literals, so each enters
// every operation with its full 64-bit significand.

// Vapour pressure (Pa) from humidity ratio om and total pressure p (Pa).
inline ext pv_of_om(double om, double p) { return ext(om) * p / (0.62198L + ext(om)); }

// Humidity ratio from dry-bulb ts (degC) and enthalpy h (kJ/kg).
inline ext om_of_tsh(double ts, double h) { return (ext(h) - 1.006L * ext(ts)) / (1.829L * ext(ts) + 2500); }

// Dry-bulb temperature (degC) from humidity ratio om and enthalpy h.
inline ext ts_of_omh(double om, double h) { return (ext(h) - 2500 * ext(om)) / (1.829L * ext(om) + 1.006L); }

// Psychrometer relation: humidity ratio from dry bulb ts, wet bulb th and
// the saturation humidity ratio ws at th.
inline ext om_of_tsth(double ts, double th, double ws) {
    return ws - (ext(ts) - th) * (1.829L * ext(ws) + 1.006L) / 2500;
}

// The psychrometer relation solved for the dry bulb.
inline ext ts_of_omth(double om, double th, double ws) {
    return (ext(ws) - om) * 2500 / (1.829L * ext(ws) + 1.006L) + th;
}

// Humidity ratio from dry bulb ts, specific volume v (m3/kg) and p (Pa);
// the absolute temperature divides before the gas constant.
inline ext om_of_tsv(double ts, double v, double p) {
    return ext(p) * v / (273.15L + ext(ts)) / 461.24L - 0.62198L;
}

// Specific volume (m3/kg dry air).
double volspe(double om, double ts, double p);

// Golden-section minimisation of a non-negative residual F over the
// interval from a towards b (b may be below a).  F is called as F(x) with a
// double and returns a double; it is a template parameter so that the call
// in the loop is direct and inlinable.
template <class F>
double golden_min(double a, double b, F&& f) {
    const double r = rd((sqrt(5) - 1) / 2);
    double d = rd((ext(b) - a) * r);
    double x2 = rd(ext(a) + d);
    double x1 = rd(ext(b) - d);
    double f1 = f(x1);
    double f2 = f(x2);
    std::uint16_t k = 1;
    for (;;) {
        d = rd(ext(d) * r);
        if (gt(f1, f2)) {  // keep the b side
            const double x = x1;
            x1 = x2;
            f1 = f2;
            x2 = rd(ext(x) + d);
            f2 = f(x2);
        } else {  // f1 <= f2 or unordered: keep the a side
            const double x = x2;
            x2 = x1;
            f2 = f1;
            x1 = rd(ext(x) - d);
            f1 = f(x1);
        }
        ++k;
        // Relative gap at working precision, never rounded to double.
        if (gt(1e-7L, fabs((ext(x1) - x2) / x1) * 100)) break;
        if (!(k < 500)) break;
    }
    return rd((ext(x1) + x2) / 2);
}

// Residuals of the four searches.  Each returns |expression| rounded to
// double; inside the expression nothing is rounded except the doubles that
// the property functions return and the named intermediates.
struct th_of_tsom_residual {  // wet bulb x of the state (ts, om)
    double ts, om, p;
    double operator()(double x) const;
};
struct ts_of_hrh_residual {  // dry bulb x at relative humidity hr and enthalpy h
    double hr, h, p;
    double operator()(double x) const;
};
struct ts_of_hrth_residual {  // dry bulb x at relative humidity hr, wet bulb th
    double hr, th, p, ws;     // ws: saturation humidity ratio at th
    double operator()(double x) const;
};
struct ts_of_hth_residual {  // dry bulb x at enthalpy h, wet bulb th
    double h, th, ws;         // ws: saturation humidity ratio at th
    double operator()(double x) const;
};

ts_of_hrth_residual make_ts_of_hrth_residual(double hr, double th, double p);
ts_of_hth_residual make_ts_of_hth_residual(double h, double th, double p);

// Search intervals, a towards b.
constexpr double kLowT = -25;       // lower end of every search, degC
constexpr double kHrhHigh = 100;    // upper end of the dry-bulb search from (hr, h)
constexpr double kThHigh = 50;      // upper end of the dry-bulb searches from th

double th_of_tsom(double ts, double om, double p);
double ts_of_hrh(double hr, double h, double p);
double ts_of_hrth(double hr, double th, double p);
double ts_of_hth(double h, double th, double p);

}  // namespace zyr

#endif  // ZYR_AH_INTERNAL_H

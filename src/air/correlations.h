// The property correlations: saturation over water and ice, humidity
// ratio, enthalpy and specific volume of moist air, and the closed-form
// relations between them that the calculators and the searches share.
#ifndef ZYR_AH_AIR_CORRELATIONS_H
#define ZYR_AH_AIR_CORRELATIONS_H

#include <cstdint>

#include "air/constants.h"
#include "fp/ext.h"
#include "fp/xfloat.h"

namespace zyr {

// The constants (constants.h) as ext, each checked against its bits: the
// literal converted by exact operations alone, as the software unit converts
// it at compile time.
constexpr bool has_bits(long double v, std::uint16_t se, std::uint64_t sig) {
    const Ext80 x = xf::from_ldouble(v);
    return x.se == se && x.sig == sig;
}
#define ZYR_AH_DEFINE(name, decimal, se, sig) \
    constexpr ext name = decimal;             \
    static_assert(has_bits(decimal, se, sig), #name " = " #decimal " has other bits than those beside it");
ZYR_AH_CONSTANTS(ZYR_AH_DEFINE)
#undef ZYR_AH_DEFINE

// Saturation over liquid water above 0 degC and over ice at and below, in
// the Magnus form: log10 ps = a t / (b + t) + kLogP0.

// zyr_psat: saturation vapour pressure (Pa) at t (degC) under the control
// word cw, read once by the caller (the searches read it once per search).
// 0, -0 and NaN take the ice branch; the power of ten is formed as
// e^(ln 10 * y) in this order.
// In two halves for the batch path, which interleaves several: the x87
// arithmetic up to y = log2 e * ln 10 * (q + kLogP0), as bits, and the
// integer 2^y rounded to double.  X is the working type under cw
// (ext_under<CW> where the caller knows it at compile time).
template <class X = ext>
[[gnu::always_inline]] inline ExpArg psat_y(double t, unsigned cw) {
    X a = X(kIceA), b = X(kIceB);
    if (gt(t, 0)) {
        a = X(kWaterA);
        b = X(kWaterB);
    }
    const X q = a * t / (b + t);
    const X y = q + X(kLogP0);
    return exp_arg(X(ln10(cw)) * y);
}
template <class X = ext>
[[gnu::always_inline]] inline double psat(double t, unsigned cw) {
    return rd_exp(psat_y<X>(t, cw), cw);
}

// The same under the caller's word cw, fixed at compile time where it is one
// of the common ones (rounding to nearest at 64 or 53 bits), so that the
// exponential's precision and rounding tests, and the software unit's, fold
// away; read at run time everywhere else.
inline double psat_under(double t, unsigned cw) {
    switch (cw & 0xF00) {  // precision and rounding control
        case 0x300: return psat<ext_under<0x37F>>(t, 0x37F);
        case 0x200: return psat<ext_under<0x27F>>(t, 0x27F);
        default: return psat(t, cw);
    }
}

// zyr_tsat: saturation temperature (degC) at vapour pressure pv (Pa), the
// algebraic inverse of psat on each branch.  The decimal logarithm is
// rounded to double before use, so tsat(psat(0)) is not exactly 0.
inline double tsat(double pv, unsigned cw) {
    const ext lnpv = zyr::ln(pv, cw);
    const double L = rd(lnpv / ln10(cw));
    const double s0 = psat(0.0, cw);  // pressure at 0 degC, as a double
    ext a = kWaterA, b = kWaterB;
    if (ge(s0, pv)) {  // at or below s0 (ice); a NaN pv takes the water branch
        a = kIceA;
        b = kIceB;
    }
    const ext num = (L - kLogP0) * b;
    const ext den = (a - L) + kLogP0;
    return rd(num / den);
}

// zyr_humspe: humidity ratio (kg/kg) from vapour pressure pv and total
// pressure p (Pa).
template <class X = ext>
[[gnu::always_inline]] inline double humspe(double pv, double p) {
    return rd(X(kMolarRatio) * X(pv) / (X(p) - pv));
}

// zyr_enthalp: enthalpy (kJ/kg dry air) from dry air at 0 degC and liquid
// water at 0 degC.
inline double enthalp(double ts, double om) { return rd(kCpAir * ext(ts) + (kCpVapour * ext(ts) + 2500) * om); }

// Moist-air relations, evaluated at working precision in exactly the order
// written.  They return unrounded values; each caller rounds (rd) where it
// stores the result.  Constants are the ext values above, so each enters
// every operation with its full 64-bit significand.

// Vapour pressure (Pa) from humidity ratio om and total pressure p (Pa).
inline ext pv_of_om(double om, double p) { return ext(om) * p / (kMolarRatio + ext(om)); }

// Humidity ratio from dry-bulb ts (degC) and enthalpy h (kJ/kg).
inline ext om_of_tsh(double ts, double h) { return (ext(h) - kCpAir * ext(ts)) / (kCpVapour * ext(ts) + 2500); }

// Dry-bulb temperature (degC) from humidity ratio om and enthalpy h.
inline ext ts_of_omh(double om, double h) { return (ext(h) - 2500 * ext(om)) / (kCpVapour * ext(om) + kCpAir); }

// Psychrometer relation: humidity ratio from dry bulb ts, wet bulb th and
// the saturation humidity ratio ws at th.
inline ext om_of_tsth(double ts, double th, double ws) {
    return ws - (ext(ts) - th) * (kCpVapour * ext(ws) + kCpAir) / 2500;
}

// The psychrometer relation solved for the dry bulb.
inline ext ts_of_omth(double om, double th, double ws) {
    return (ext(ws) - om) * 2500 / (kCpVapour * ext(ws) + kCpAir) + th;
}

// Humidity ratio from dry bulb ts, specific volume v (m3/kg) and p (Pa);
// the absolute temperature divides before the gas constant.
inline ext om_of_tsv(double ts, double v, double p) {
    return ext(p) * v / (kZeroCelsius + ext(ts)) / kRVapour - kMolarRatio;
}

// Specific volume (m3/kg dry air).
double volspe(double om, double ts, double p);

}  // namespace zyr

#endif  // ZYR_AH_AIR_CORRELATIONS_H

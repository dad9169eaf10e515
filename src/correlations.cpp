// Property correlations: saturation over water and ice, humidity ratio,
// enthalpy and specific volume of moist air as an ideal mixture.
#include "zyr_ah_internal.h"

namespace zyr {
namespace {

// Magnus form in decimal logarithms: log10 ps = a t / (b + t) + kLogP0.
constexpr ext kLogP0 = 2.7862L;   // log10 of the pressure at 0 degC (Pa)
constexpr ext kWaterA = 7.5526L;  // over liquid water, t > 0
constexpr ext kWaterB = 239.21L;  // degC
constexpr ext kIceA = 9.7561L;    // over ice, t <= 0
constexpr ext kIceB = 272.67L;    // degC

}  // namespace

double volspe(double om, double ts, double p) {
    return rd((0.62198L + ext(om)) * 461.24L * (273.15L + ext(ts)) / p);
}

}  // namespace zyr

using namespace zyr;

extern "C" {

// Saturation vapour pressure (Pa) at t (degC).  0, -0 and NaN take the ice
// branch; the power of ten is formed as e^(ln 10 * y) in this order.
ZYR_AH_API double ZYR_AH_CALL zyr_psat(double t) {
    ext a = kIceA, b = kIceB;
    if (gt(t, 0)) {
        a = kWaterA;
        b = kWaterB;
    }
    const ext q = a * t / (b + t);
    const ext y = q + kLogP0;
    return rd(zyr::exp(ln10() * y));
}

// Saturation temperature (degC) at vapour pressure pv (Pa), the algebraic
// inverse of zyr_psat on each branch.  The decimal logarithm is rounded to
// double before use, so zyr_tsat(zyr_psat(0)) is not exactly 0.
ZYR_AH_API double ZYR_AH_CALL zyr_tsat(double pv) {
    const ext lnpv = zyr::ln(pv);
    const double L = rd(lnpv / ln10());
    const double s0 = zyr_psat(0.0);  // pressure at 0 degC, as a double
    ext a = kWaterA, b = kWaterB;
    if (ge(s0, pv)) {  // at or below s0 (ice); a NaN pv takes the water branch
        a = kIceA;
        b = kIceB;
    }
    const ext num = (L - kLogP0) * b;
    const ext den = (a - L) + kLogP0;
    return rd(num / den);
}

// Humidity ratio (kg/kg) from vapour pressure pv and total pressure p (Pa).
ZYR_AH_API double ZYR_AH_CALL zyr_humspe(double pv, double p) {
    return rd(0.62198L * ext(pv) / (ext(p) - pv));
}

// Enthalpy (kJ/kg dry air), from dry air at 0 degC and liquid water at 0 degC.
ZYR_AH_API double ZYR_AH_CALL zyr_enthalp(double ts, double om) {
    return rd(1.006L * ext(ts) + (1.829L * ext(ts) + 2500) * om);
}

}  // extern "C"

// Golden-section solvers for the temperatures that have no closed form.
// Each pairs a fixed interval with a residual; the search itself is
// golden_min in zyr_ah_internal.h.
#include "zyr_ah_internal.h"

namespace zyr {

// (ts - x) minus the cooling that evaporating ws - om needs, with ws the
// saturation humidity ratio at the candidate wet bulb x.
double th_of_tsom_residual::operator()(double x) const {
    const double ws = zyr_humspe(zyr_psat(x), p);
    return rd(fabs((ext(ts) - x) - (ext(ws) - om) * 2500 / (1.829L * ext(ws) + 1.006L)));
}

// Enthalpy balance h - enthalpy(x, w) at relative humidity hr.
double ts_of_hrh_residual::operator()(double x) const {
    const double pv = rd(ext(zyr_psat(x)) * hr);
    const double w = zyr_humspe(pv, p);
    return rd(fabs((ext(h) - 2500 * ext(w)) - ext(x) * (1.829L * ext(w) + 1.006L)));
}

// Psychrometer balance at relative humidity hr and wet bulb th.
double ts_of_hrth_residual::operator()(double x) const {
    const double pv = rd(ext(zyr_psat(x)) * hr);
    const double w = zyr_humspe(pv, p);
    return rd(fabs((ext(th) - x) + (ext(ws) - w) * 2500 / (1.829L * ext(ws) + 1.006L)));
}

// Psychrometer dry bulb of the humidity ratio that enthalpy h gives at x,
// minus x; the sum with th is not rounded before x is subtracted.
double ts_of_hth_residual::operator()(double x) const {
    const double w = rd(om_of_tsh(x, h));
    return rd(fabs(((ext(ws) - w) * 2500 / (1.829L * ext(ws) + 1.006L) + th) - x));
}

// ws depends only on the inputs, so it is formed once per search.
ts_of_hrth_residual make_ts_of_hrth_residual(double hr, double th, double p) {
    return {hr, th, p, zyr_humspe(zyr_psat(th), p)};
}

ts_of_hth_residual make_ts_of_hth_residual(double h, double th, double p) {
    return {h, th, zyr_humspe(zyr_psat(th), p)};
}

double th_of_tsom(double ts, double om, double p) {
    return golden_min(kLowT, ts, th_of_tsom_residual{ts, om, p});
}

double ts_of_hrh(double hr, double h, double p) {
    return golden_min(kLowT, kHrhHigh, ts_of_hrh_residual{hr, h, p});
}

double ts_of_hrth(double hr, double th, double p) {
    return golden_min(kLowT, kThHigh, make_ts_of_hrth_residual(hr, th, p));
}

double ts_of_hth(double h, double th, double p) {
    return golden_min(th, kThHigh, make_ts_of_hth_residual(h, th, p));
}

}  // namespace zyr

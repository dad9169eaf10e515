// Golden-section solvers for the temperatures that have no closed form.
// Each pairs a fixed interval with a residual; the search itself is
// golden_min in solvers.h.
#include "air/solvers.h"

namespace zyr {

// ws depends only on the inputs, so it is formed once per search.
ts_of_hrth_residual make_ts_of_hrth_residual(double hr, double th, double p) {
    const unsigned cw = control_word();
    return {hr, th, p, humspe(psat(th, cw), p), cw};
}

ts_of_hth_residual make_ts_of_hth_residual(double h, double th, double p) {
    return {h, th, humspe(psat(th, control_word()), p)};
}

double th_of_tsom(double ts, double om, double p) {
    return golden_min_cw(kThOfTsom.a, ts, th_of_tsom_residual{ts, om, p});
}

double ts_of_hrh(double hr, double h, double p) {
    return golden_min_cw(kTsOfHrh.a, kTsOfHrh.b, ts_of_hrh_residual{hr, h, p});
}

double ts_of_hrth(double hr, double th, double p) {
    return golden_min_cw(kTsOfHrth.a, kTsOfHrth.b, make_ts_of_hrth_residual(hr, th, p));
}

double ts_of_hth(double h, double th, double p) {
    return golden_min(th, kTsOfHth.b, make_ts_of_hth_residual(h, th, p));
}

}  // namespace zyr

#include "app/state.h"

#include <cmath>

#include "app/checks.h"

namespace zyr::app {

namespace {

// The --more values from the library's results and functions only: pv =
// hr·psat(ts), as the calculators form it; mu = om / humspe(psat(ts), p);
// density (1 + om)/v and absolute humidity om/v, v being per kg of dry air.
void add_more(double *x, double p) {
    const double ps = zyr_psat(x[ZYR_TS]);
    x[7] = p;
    x[8] = x[ZYR_HR] * ps;
    x[9] = x[ZYR_OM] / zyr_humspe(ps, p);
    x[10] = (1 + x[ZYR_OM]) / x[ZYR_V];
    x[11] = x[ZYR_OM] / x[ZYR_V];
}

}  // namespace

void complete_from(const Pair &pair, const double in[2], double p, std::int32_t status, const Options &o,
                   Result &r) {
    if (status == ZYR_AH_FAIL) {
        Finding f = finding(ZYR_APP_LIBRARY_FAILED, ZYR_APP_STATE, ZYR_NONE, kNaN);
        f.detail = int(pair.row->ordinal);
        add(r.verdict, f);
    } else if (o.policy == ZYR_APP_RAW) {
        r.verdict.kind = ZYR_APP_UNCHECKED;
    } else if (std::isfinite(in[0]) && std::isfinite(in[1]) && std::isfinite(p)) {
        // A state computed from a value that is none says nothing more.
        check_state(pair, r.x, p, r.verdict);
        check_range(pair, in, r.x, p, r.verdict);
    }
    r.shown = shows_numbers(r.verdict, o.policy);
    if (!r.shown) {
        for (double &x : r.x) x = kNaN;
    } else if (o.more) {
        add_more(r.x, p);
    } else {
        for (int i = 7; i < ZYR_APP_VALUES; i++) r.x[i] = kNaN;
    }
}

void check_given(const Pair &pair, const double in[2], double p, double altitude, const Options &o, Result &r) {
    clear(r.verdict, int(pair.row->ordinal));
    if (o.policy == ZYR_APP_RAW) return;
    check_inputs(pair, in, r.verdict);
    check_pressure(p, altitude, o.units, r.verdict);
}

void complete(const Pair &pair, const double in[2], double p, double altitude, const Options &o, Result &r) {
    check_given(pair, in, p, altitude, o, r);
    double *x = r.x;
    const std::int32_t status = pair.calc(in[0], in[1], p, &x[ZYR_TS], &x[ZYR_TH], &x[ZYR_TR], &x[ZYR_HR],
                                          &x[ZYR_OM], &x[ZYR_V], &x[ZYR_H]);
    complete_from(pair, in, p, status, o, r);
}

}  // namespace zyr::app

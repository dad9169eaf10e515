#include "app/mix.h"

#include <algorithm>
#include <cmath>

#include "app/checks.h"

namespace zyr::app {

namespace {

// The state of pair's inputs, checked but for the pressure, which the
// mixture checks once for all three states.
void complete_at(const Pair &pair, const double in[2], double p, const Options &o, Result &r) {
    clear(r.verdict, int(pair.row->ordinal));
    if (o.policy != ZYR_APP_RAW) check_inputs(pair, in, r.verdict);
    double *x = r.x;
    const std::int32_t status = pair.calc(in[0], in[1], p, &x[ZYR_TS], &x[ZYR_TH], &x[ZYR_TR], &x[ZYR_HR],
                                          &x[ZYR_OM], &x[ZYR_V], &x[ZYR_H]);
    complete_from(pair, in, p, status, o, r);
}

// Adds from's findings to v, marked with the stream they are about (0: the
// mixture's own).
void adopt(const Verdict &from, int stream, Verdict &v) {
    for (int i = 0; i < from.count; i++) {
        Finding f = from.finding[i];
        f.stream = stream;
        add(v, f);
    }
    v.total += from.total - from.count;  // those past the capacity count still
    if (from.kind != ZYR_APP_UNCHECKED) v.kind = std::max(v.kind, from.kind);
}

}  // namespace

void mix(const Stream s[2], double p, double altitude, const Options &o, Result &r) {
    const Pair &omh = *find_pair("omh");
    clear(r.verdict, int(omh.row->ordinal));
    if (o.policy != ZYR_APP_RAW) check_pressure(p, altitude, o.units, r.verdict);
    Options streams = o;
    streams.more = false;
    Result stream[2];
    bool both = true;
    for (int k = 0; k < 2; k++) {
        complete_at(*s[k].pair, s[k].in, p, streams, stream[k]);
        adopt(stream[k].verdict, k + 1, r.verdict);
        both = both && stream[k].shown;
    }
    // Flows that are no flows make no mixture, whatever the policy.
    for (int k = 0; k < 2; k++) {
        const double f = s[k].flow;
        const int why = std::isnan(f) ? 1 : f < 0 ? 2 : std::isinf(f) ? 3 : 0;
        if (why) {
            Finding bad = finding(ZYR_APP_FLOW_INVALID, ZYR_APP_GIVEN, ZYR_APP_FLOW, f);
            bad.other = k + 1, bad.detail = why;
            add(r.verdict, bad);
        }
    }
    if (s[0].flow == 0 && s[1].flow == 0) add(r.verdict, finding(ZYR_APP_NO_FLOW, ZYR_APP_GIVEN, ZYR_APP_FLOW, 0));
    if (both && r.verdict.kind != ZYR_APP_IMPOSSIBLE) {
        // Only the ratio of the flows counts: both are scaled by the same
        // power of two, exactly, so that the larger lies in [1, 2) and no sum
        // or product below overflows or loses both flows to underflow (two
        // flows of 5e-324, or of 1e308, mix as two of 1 do).  A flow below
        // 2^-1074 of the other becomes 0, as its share does.
        const int scale = std::ilogb(std::max(s[0].flow, s[1].flow));
        const double m1 = std::ldexp(s[0].flow, -scale), m2 = std::ldexp(s[1].flow, -scale), m = m1 + m2;
        const double *x1 = stream[0].x, *x2 = stream[1].x;
        const double in[2] = {(m1 * x1[ZYR_OM] + m2 * x2[ZYR_OM]) / m, (m1 * x1[ZYR_H] + m2 * x2[ZYR_H]) / m};
        Result mixed;
        complete_at(omh, in, p, o, mixed);
        adopt(mixed.verdict, 0, r.verdict);
        std::copy(mixed.x, mixed.x + ZYR_APP_VALUES, r.x);
    }
    if (o.policy == ZYR_APP_RAW && r.verdict.kind == ZYR_APP_OK) r.verdict.kind = ZYR_APP_UNCHECKED;
    r.shown = both && shows_numbers(r.verdict, o.policy);
    if (!r.shown) std::fill(r.x, r.x + ZYR_APP_VALUES, kNaN);
}

}  // namespace zyr::app

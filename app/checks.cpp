#include "app/checks.h"

#include <cmath>

namespace zyr::app {

using units::Kind;

namespace {

constexpr double kAbsoluteZero = -273.15;  // °C
constexpr double kLowestPressure = 10000;  // Pa: far below any inhabited altitude
// A relative humidity given as 1 may come back from a state as 1 + a few
// ulps: rounding, not supersaturation.
constexpr double kHrRounding = 1e-12;
// At saturation a state's relative humidity comes out above 1 by what the
// searches and rounding leave; more than this is supersaturated.
constexpr double kHrSearch = 1e-6;

// How closely a state must reproduce a given value: 1e-7 of it, with a floor
// for values at or near zero.  The searches stop at 1e-9 of their answer;
// near saturation, a state given by two nearly dependent values (h and th,
// om and th) amplifies what a search left in the value it came from up to a
// hundredfold.  A search held at its interval end misses by far more.
double agreement(Kind k, double g) {
    double floor = 0;
    switch (k) {
    case Kind::temperature: floor = 1e-9; break;  // °C, at and near 0 °C
    case Kind::enthalpy: floor = 1e-9; break;     // kJ/kg, where terms cancel
    case Kind::fraction: floor = 1e-12; break;
    case Kind::volume: floor = 1e-12; break;
    case Kind::humidity_ratio: floor = 1e-15; break;
    default: break;
    }
    return 1e-7 * std::fabs(g) + floor;
}

// A search stops when its two points agree to 1e-9 of the answer, which then
// lies within about 4e-9 of it from the zero (within 1e-14 where the answer
// is 0).  A step of twice that and more covers what a search leaves.
double search_step(double t) { return 1e-8 * std::fabs(t) + 1e-12; }

// Two zeros of zyr_hth's residual closer than this are one state to the
// search: near a double zero the residual is quadratic (1.829/2500 per K²),
// and its rounding (about 1e-15) hides distances below about 2e-6 K.
constexpr double kDistinctStates = 1e-5;  // K

bool is_given(const Pair &pair, int q) { return pair.in[0] == q || pair.in[1] == q; }

Kind kind(int q) { return quantity(q)->kind; }

void tsth_state(double ts, double th, double p, double y[7]) {
    zyr_tsth(ts, th, p, &y[ZYR_TS], &y[ZYR_TH], &y[ZYR_TR], &y[ZYR_HR], &y[ZYR_OM], &y[ZYR_V], &y[ZYR_H]);
}

// A dry-bulb search's searched-for value at the dry bulb ts, as the
// calculator at the end of its chain computes it from the other input,
// which the state keeps.
double searched_value(zyr_ah_search s, double ts, const double x[7], double p) {
    double y[7];
    switch (s) {
    case ZYR_TS_OF_HRH: return zyr_enthalp(ts, zyr_humspe(zyr_psat(ts) * x[ZYR_HR], p));  // h at hr
    case ZYR_TS_OF_HRTH: tsth_state(ts, x[ZYR_TH], p, y); return y[ZYR_HR];              // hr at th
    case ZYR_TS_OF_HTH: tsth_state(ts, x[ZYR_TH], p, y); return y[ZYR_H];                // h at th
    default: return NAN;
    }
}

// Dew point at most wet bulb at most dry bulb: low above high is a finding.
constexpr int kOrder[3][2] = {{ZYR_TH, ZYR_TS}, {ZYR_TR, ZYR_TS}, {ZYR_TR, ZYR_TH}};

Finding above(int source, int low, double lv, int high, double hv) {
    Finding f = finding(ZYR_APP_ABOVE, source, low, lv, hv);
    f.other = high;
    return f;
}

// The state is one the model holds: finite (but for the dew point of dry
// air), its relative humidity within 0…1 and its humidity ratio not
// negative (so its vapour pressure below p), its volume above 0, and its
// temperatures in order.
bool physical(const double y[7]) {
    const bool dry = y[ZYR_HR] == 0 || y[ZYR_OM] == 0;
    for (int q = 0; q < 7; q++)
        if (!std::isfinite(y[q]) && !(q == ZYR_TR && dry)) return false;
    if (!(y[ZYR_HR] >= 0 && y[ZYR_HR] <= 1 + kHrSearch && y[ZYR_OM] >= 0 && y[ZYR_V] > 0)) return false;
    for (const auto &o : kOrder)
        if (y[o[0]] > y[o[1]] + agreement(Kind::temperature, y[o[1]])) return false;
    return y[ZYR_TS] >= kAbsoluteZero;
}

}  // namespace

void check_inputs(const Pair &pair, const double in[2], Verdict &v) {
    double given[7];
    bool has[7] = {};
    for (int i = 0; i < 2; i++) {
        const int q = pair.in[i];
        const double x = in[i];
        given[q] = x, has[q] = true;
        int code = 0;
        if (!std::isfinite(x)) code = ZYR_APP_NOT_FINITE;
        else if (kind(q) == Kind::temperature && x < kAbsoluteZero) code = ZYR_APP_BELOW_ABSOLUTE_ZERO;
        else if (q == ZYR_HR && (x < 0 || x > 1 + kHrRounding)) code = x <= 100 && x > 1 ? ZYR_APP_HR_IS_PERCENT : ZYR_APP_HR_OUTSIDE;
        else if (q == ZYR_OM && x < 0) code = ZYR_APP_OM_NEGATIVE;
        else if (q == ZYR_V && x <= 0) code = ZYR_APP_V_NOT_POSITIVE;
        if (code) add(v, finding(code, ZYR_APP_GIVEN, q, x));
    }
    for (const auto &[low, high] : kOrder)
        if (has[low] && has[high] && given[low] > given[high] + agreement(Kind::temperature, given[high]))
            add(v, above(ZYR_APP_GIVEN, low, given[low], high, given[high]));
}

void check_pressure(double p, double altitude, const units::Units &u, Verdict &v) {
    if (altitude < units::kAltitudeMin || altitude > units::kAltitudeMax)  // NaN: not from an altitude
        add(v, finding(ZYR_APP_ALTITUDE_OUTSIDE, ZYR_APP_GIVEN, ZYR_APP_ALTITUDE, altitude, units::kAltitudeMin,
                       units::kAltitudeMax));
    if (!std::isfinite(p)) {
        add(v, finding(ZYR_APP_NOT_FINITE, ZYR_APP_GIVEN, ZYR_P, p));
    } else if (p <= 0) {
        add(v, finding(ZYR_APP_P_NOT_POSITIVE, ZYR_APP_GIVEN, ZYR_P, p));
    } else if (p < kLowestPressure && std::isnan(altitude)) {
        // The number given read in kPa, hPa or bar: the one that makes it
        // a pressure of the standard atmosphere's range (about 20 to 180
        // kPa, from 11 000 m up to -5000 m), if any.
        constexpr double kUnit[] = {1000, 100, 100000};
        const double given = units::from_si(Kind::pressure, p, u);
        Finding f = finding(ZYR_APP_PRESSURE_UNIT, ZYR_APP_GIVEN, ZYR_P, p);
        for (int i = 0; i < 3; i++)
            if (given * kUnit[i] >= 20000 && given * kUnit[i] <= 180000)
                f.detail = i + 1, f.value[1] = given * kUnit[i];
        add(v, f);
    }
}

void check_state(const Pair &pair, const double x[7], double p, Verdict &v) {
    const auto given = [&](int q) { return is_given(pair, q); };
    // The dew point of dry air is no number (the saturation temperature of
    // no vapour).
    const bool dry = x[ZYR_HR] == 0 || x[ZYR_OM] == 0;
    for (int q = 0; q < 7; q++)
        if (!given(q) && !std::isfinite(x[q]) && !(q == ZYR_TR && dry))
            add(v, finding(ZYR_APP_NOT_FINITE, ZYR_APP_STATE, q, x[q]));
    for (int q : {ZYR_TS, ZYR_TH, ZYR_TR})
        if (!given(q) && x[q] < kAbsoluteZero) add(v, finding(ZYR_APP_BELOW_ABSOLUTE_ZERO, ZYR_APP_STATE, q, x[q]));
    if (!given(ZYR_HR) && (x[ZYR_HR] > 1 + kHrSearch || x[ZYR_HR] < 0))
        add(v, finding(ZYR_APP_HR_OUTSIDE, ZYR_APP_STATE, ZYR_HR, x[ZYR_HR]));
    if (!given(ZYR_OM) && x[ZYR_OM] < 0) add(v, finding(ZYR_APP_OM_NEGATIVE, ZYR_APP_STATE, ZYR_OM, x[ZYR_OM]));
    if (!given(ZYR_V) && x[ZYR_V] <= 0) add(v, finding(ZYR_APP_V_NOT_POSITIVE, ZYR_APP_STATE, ZYR_V, x[ZYR_V]));
    // The humidity ratio 0.62198 pv / (p - pv) is finite and not negative
    // exactly when 0 <= pv < p: only otherwise is pv worth its exponential.
    if (p > 0 && !(x[ZYR_OM] >= 0 && std::isfinite(x[ZYR_OM]))) {
        const double pv = x[ZYR_HR] * zyr_psat(x[ZYR_TS]);  // as the calculators form it
        if (pv >= p) {
            Finding f = finding(ZYR_APP_PV_NOT_BELOW_P, ZYR_APP_STATE, ZYR_PV, pv, p);
            f.other = ZYR_P;
            add(v, f);
        }
    }
    // Given both, the inputs' check has said it; at saturation the wet bulb
    // and the dew point are equal, and the wet-bulb search leaves far less
    // between them than the agreement asked of given values.
    for (const auto &[low, high] : kOrder)
        if (!(given(low) && given(high)) && x[low] > x[high] + agreement(Kind::temperature, x[high]))
            add(v, above(ZYR_APP_STATE, low, x[low], high, x[high]));
    for (int q : {ZYR_TS, ZYR_TR}) {
        const double t = x[q];
        if (std::isfinite(t) && t >= kAbsoluteZero && (t < kAccurateFrom || t > kAccurateTo))
            add(v, finding(ZYR_APP_OUTSIDE_ACCURACY, given(q) ? ZYR_APP_GIVEN : ZYR_APP_STATE, q, t, kAccurateFrom,
                           kAccurateTo));
    }
}

void check_range(const Pair &pair, const double in[2], const double x[7], double p, Verdict &v) {
    namespace cat = zyr::catalog;
    const zyr_ah_export &e = *pair.row;
    const zyr_ah_search_info &dry = cat::search(e.search), &wet = cat::search(ZYR_TH_OF_TSOM);
    bool missed = false;
    for (int i = 0; i < 2; i++) {
        const int q = pair.in[i];
        const double g = in[i], r = x[q], d = std::fabs(r - g);
        if (!std::isfinite(g) || d <= agreement(kind(q), g)) continue;
        const cat::Given how = cat::given(e, i);
        double slack = 0, from = NAN, to = NAN;
        int search = ZYR_NO_SEARCH;
        if (how == cat::Given::wet_bulb) {
            slack = search_step(g);
            search = ZYR_TH_OF_TSOM, from = wet.a, to = x[ZYR_TS];
        } else if (how == cat::Given::dry_bulb) {
            slack = std::fabs(searched_value(e.search, x[ZYR_TS] + search_step(x[ZYR_TS]), x, p) - r);
            search = e.search;
            from = dry.a_is == ZYR_TH ? x[ZYR_TH] : dry.a, to = dry.b;
        }
        if (d <= agreement(kind(q), g) + slack) continue;
        Finding f = finding(ZYR_APP_NOT_REPRODUCED, ZYR_APP_GIVEN, q, g, r, from, to);
        f.detail = search;
        add(v, f);
        missed = true;
    }
    // A search whose answer lies inside its interval has found the zero of its
    // residual, which is monotonic for any state with non-negative humidity.
    // One that ends at an end may have stopped there short of the zero: the
    // psychrometer relation (closed form in zyr_tsth) tells.
    const double ts = x[ZYR_TS], th = x[ZYR_TH];
    const bool at_end = std::fabs(th - wet.a) <= 1e-7 * std::fabs(wet.a) ||
                        std::fabs(th - ts) <= 1e-7 * std::fabs(ts) + 1e-12;
    if (cat::wet_search(e) && !missed && at_end) {
        double a[7], b[7];
        tsth_state(ts, th, p, a);
        tsth_state(ts, th + search_step(th), p, b);
        if (!(std::fabs(a[ZYR_OM] - x[ZYR_OM]) <=
              std::fabs(b[ZYR_OM] - a[ZYR_OM]) + agreement(Kind::humidity_ratio, x[ZYR_OM])))
            add(v, finding(ZYR_APP_SEARCH_END, ZYR_APP_STATE, ZYR_TH, th, wet.a, ts));
    }
    // zyr_hth's residual vanishes at two dry bulbs whose sum is th; when the
    // one found is at or below 0 °C, the other, th - ts, lies in the search's
    // interval too, and the search may have found either.  Where the other
    // is a state the model holds, the pair does not say which was meant.
    if (e.search == ZYR_TS_OF_HTH && ts <= 0) {
        const double other = th - ts;
        double y[7];
        if (std::fabs(other - ts) > kDistinctStates) {
            tsth_state(other, th, p, y);
            if (physical(y)) add(v, finding(ZYR_APP_TWO_STATES, ZYR_APP_STATE, ZYR_TS, ts, other));
        }
    }
}

}  // namespace zyr::app

#include "checks.h"

#include <cmath>

namespace zyr_tool {

using zyr_units::Kind;
using zyr_units::Units;

namespace {

constexpr double kAbsoluteZero = -273.15;  // °C
constexpr double kLowestPressure = 10000;  // Pa: far below any inhabited altitude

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

std::string search_text(const Pair &pair, Recompute how, const double *x, const Units &u) {
    if (how == Recompute::wet_bulb)
        return " (the wet bulb is searched from " + value_text(Kind::temperature, -25, u) + " up to ts)";
    if (how != Recompute::dry_bulb) return "";
    const DryBulbSearch &s = *pair.search;
    return " (the dry bulb is searched from " +
           (s.lo_is_th ? describe("th", Kind::temperature, x[TH], u) : value_text(Kind::temperature, s.lo, u)) +
           " to " + value_text(Kind::temperature, s.hi, u) + ")";
}

}  // namespace

void check_inputs(const Pair &pair, const double in[2], double p, const Units &u, Outcome &o) {
    double given[7];
    bool has[7] = {};
    for (int i = 0; i < 2; i++) {
        const int at = pair.in[i];
        const Column &c = kStateColumns[at];
        const double v = in[i];
        given[at] = v, has[at] = true;
        if (!std::isfinite(v)) {
            o.domain.push_back(describe(c.sym, c.kind, v, u) + " is not a finite number");
        } else if (c.kind == Kind::temperature && v < kAbsoluteZero) {
            o.domain.push_back(describe(c.sym, c.kind, v, u) + " is below absolute zero");
        } else if (at == HR && (v < 0 || v > 1)) {
            o.domain.push_back(describe(c.sym, c.kind, v, u) + " is outside 0…1");
        } else if (at == OM && v < 0) {
            o.domain.push_back(describe(c.sym, c.kind, v, u) + " is negative");
        } else if (at == V && v <= 0) {
            o.domain.push_back(describe(c.sym, c.kind, v, u) + " is not positive");
        }
    }
    // Dew point at most wet bulb at most dry bulb.
    const auto order = [&](int low, int high) {
        if (has[low] && has[high] && given[low] > given[high] + agreement(Kind::temperature, given[high]))
            o.domain.push_back(describe(kStateColumns[low].sym, Kind::temperature, given[low], u) +
                               " is above " +
                               describe(kStateColumns[high].sym, Kind::temperature, given[high], u));
    };
    order(TH, TS), order(TR, TS), order(TR, TH);
    check_pressure(p, u, o);
}

void check_pressure(double p, const Units &u, Outcome &o) {
    if (!std::isfinite(p))
        o.domain.push_back(describe("p", Kind::pressure, p, u) + " is not a finite number");
    else if (p < kLowestPressure)
        o.domain.push_back(describe("p", Kind::pressure, p, u) +
                           " is below 10 kPa: not an atmospheric pressure in " +
                           zyr_units::unit_name(Kind::pressure, u) + " (kPa or bar given?)");
}

std::string check_altitude(double z, const Units &u) {
    if (z >= zyr_units::kAltitudeMin && z <= zyr_units::kAltitudeMax) return "";
    return "is outside the standard atmosphere's " + value_text(Kind::length, zyr_units::kAltitudeMin, u) + " to " +
           value_text(Kind::length, zyr_units::kAltitudeMax, u);
}

void check_state(const Pair &pair, const Units &u, Outcome &o) {
    const double *x = o.x;
    // A property given as an input has had its own check (and the state
    // keeps it, or check_range says so): the state's findings are the others.
    const auto given = [&](int at) { return pair.in[0] == at || pair.in[1] == at; };
    if (!given(HR) && x[HR] > 1 + 1e-6)  // more than what the searches and rounding leave at saturation
        o.domain.push_back("the state is supersaturated (" + describe("hr", Kind::fraction, x[HR], u) + ")");
    if (!given(OM) && x[OM] < 0)
        o.domain.push_back("the state has a negative humidity ratio (" +
                           describe("om", Kind::humidity_ratio, x[OM], u) + ")");
    // At saturation the two are equal; the wet-bulb search leaves far less
    // between them than the agreement asked of given values.
    if (!(given(TH) && given(TR)) && x[TR] > x[TH] + agreement(Kind::temperature, x[TH]))
        o.domain.push_back("the state's wet bulb " + describe("th", Kind::temperature, x[TH], u) +
                           " is below its dew point " + describe("tr", Kind::temperature, x[TR], u));
}

void check_range(const Pair &pair, const double in[2], double p, const Units &u, Outcome &o) {
    const double *x = o.x;
    for (int i = 0; i < 2; i++) {
        const int at = pair.in[i];
        const Column &c = kStateColumns[at];
        const double g = in[i], r = x[at], d = std::fabs(r - g);
        if (!std::isfinite(g) || d <= agreement(c.kind, g)) continue;
        double slack = 0;
        if (pair.how[i] == Recompute::wet_bulb) {
            slack = search_step(g);
        } else if (pair.how[i] == Recompute::dry_bulb) {
            slack = std::fabs(pair.search->value_at(x[TS] + search_step(x[TS]), x, p) - r);
        }
        if (d <= agreement(c.kind, g) + slack) continue;
        o.range.push_back(describe(c.sym, c.kind, g, u) + " is not reached: the state gives " +
                          value_text(c.kind, r, u) + search_text(pair, pair.how[i], x, u));
    }
    // A search whose answer lies inside its interval has found the zero of its
    // residual, which is monotonic for any state with non-negative humidity.
    // One that ends at an end may have stopped there short of the zero: the
    // psychrometer relation (closed form in zyr_tsth) tells.
    const double ts = x[TS], th = x[TH];
    const bool at_end = std::fabs(th + 25) <= 1e-7 * 25 || std::fabs(th - ts) <= 1e-7 * std::fabs(ts) + 1e-12;
    if (!pair.wet_bulb || !o.range.empty() || !at_end) return;
    double a[7], b[7];
    tsth_state(ts, th, p, a);
    tsth_state(ts, th + search_step(th), p, b);
    if (std::fabs(a[OM] - x[OM]) <= std::fabs(b[OM] - a[OM]) + agreement(Kind::humidity_ratio, x[OM])) return;
    o.range.push_back(describe("th", Kind::temperature, th, u) +
                      " is the end of the wet-bulb search, not the wet bulb of this state" +
                      search_text(pair, Recompute::wet_bulb, x, u));
}

}  // namespace zyr_tool

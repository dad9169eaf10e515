#include "state.h"

#include "checks.h"

namespace zyr_tool {

using zyr_units::Kind;

const Column kStateColumns[7] = {
    {"ts", "dry-bulb temperature", Kind::temperature}, {"th", "wet-bulb temperature", Kind::temperature},
    {"tr", "dew-point temperature", Kind::temperature}, {"hr", "relative humidity", Kind::fraction},
    {"om", "humidity ratio", Kind::humidity_ratio},     {"v", "specific volume", Kind::volume},
    {"h", "specific enthalpy", Kind::enthalpy},
};

const Column kMoreColumns[5] = {
    {"p", "total pressure", Kind::pressure},
    {"pv", "vapour pressure", Kind::pressure},
    {"mu", "degree of saturation", Kind::fraction},
    {"rho", "moist-air density", Kind::density},
    {"dv", "absolute humidity", Kind::vapour_density},
};

void tsth_state(double ts, double th, double p, double x[7]) {
    zyr_tsth(ts, th, p, &x[TS], &x[TH], &x[TR], &x[HR], &x[OM], &x[V], &x[H]);
}

namespace {

// The searched-for input at dry bulb ts, as the calculator at the end of the
// chain computes it.
const DryBulbSearch kHrhSearch{-25, 100, false, [](double ts, const double *x, double p) {
                                   return zyr_enthalp(ts, zyr_humspe(zyr_psat(ts) * x[HR], p));
                               }};
const DryBulbSearch kHrthSearch{-25, 50, false, [](double ts, const double *x, double p) {
                                    double y[7];
                                    tsth_state(ts, x[TH], p, y);
                                    return y[HR];
                                }};
const DryBulbSearch kHthSearch{0, 50, true, [](double ts, const double *x, double p) {
                                   double y[7];
                                   tsth_state(ts, x[TH], p, y);
                                   return y[H];
                               }};

using R = Recompute;

}  // namespace

const Pair kPairs[15] = {
    {"tshr", {TS, HR}, zyr_tshr, {R::exact, R::exact}, true, nullptr, nullptr},
    {"tstr", {TS, TR}, zyr_tstr, {R::exact, R::closed}, true, nullptr, nullptr},
    {"tsth", {TS, TH}, zyr_tsth, {R::exact, R::exact}, false, nullptr, nullptr},
    {"tsom", {TS, OM}, zyr_tsom, {R::exact, R::closed}, true, nullptr, nullptr},
    {"tsh", {TS, H}, zyr_tsh, {R::exact, R::closed}, true, nullptr, "ts and h give a negative humidity ratio"},
    {"tsv", {TS, V}, zyr_tsv, {R::exact, R::closed}, true, nullptr, "ts, v and p give no positive humidity ratio"},
    {"hrom", {HR, OM}, zyr_hrom, {R::exact, R::closed}, true, nullptr, nullptr},
    {"hrh", {HR, H}, zyr_hrh, {R::exact, R::dry_bulb}, true, &kHrhSearch, nullptr},
    {"hrtr", {HR, TR}, zyr_hrtr, {R::exact, R::closed}, true, nullptr, nullptr},
    {"hrth", {HR, TH}, zyr_hrth, {R::dry_bulb, R::exact}, false, &kHrthSearch, nullptr},
    {"omh", {OM, H}, zyr_omh, {R::closed, R::closed}, true, nullptr, nullptr},
    {"omth", {OM, TH}, zyr_omth, {R::closed, R::wet_bulb}, true, nullptr, nullptr},
    {"htr", {H, TR}, zyr_htr, {R::closed, R::closed}, true, nullptr, nullptr},
    {"hth", {H, TH}, zyr_hth, {R::dry_bulb, R::exact}, false, &kHthSearch, nullptr},
    {"trth", {TR, TH}, zyr_trth, {R::closed, R::wet_bulb}, true, nullptr, nullptr},
};

const Function kFunctions[4] = {
    {"psat", {{"t", "temperature", Kind::temperature}, {}}, false,
     [](double t, double, double) { return zyr_psat(t); },
     {"psat", "saturation vapour pressure", Kind::pressure}},
    {"tsat", {{"pv", "vapour pressure", Kind::pressure}, {}}, false,
     [](double pv, double, double) { return zyr_tsat(pv); },
     {"tsat", "saturation temperature", Kind::temperature}},
    {"humspe", {{"pv", "vapour pressure", Kind::pressure}, {}}, true,
     [](double pv, double, double p) { return zyr_humspe(pv, p); },
     {"humspe", "humidity ratio", Kind::humidity_ratio}},
    {"enthalp", {{"ts", "dry-bulb temperature", Kind::temperature}, {"om", "humidity ratio", Kind::humidity_ratio}},
     false, [](double ts, double om, double) { return zyr_enthalp(ts, om); },
     {"enthalp", "specific enthalpy", Kind::enthalpy}},
};

const Pair *find_pair(std::string_view name) {
    for (const auto &c : kPairs)
        if (name == c.name) return &c;
    return nullptr;
}

const Function *find_function(std::string_view name) {
    for (const auto &f : kFunctions)
        if (name == f.name) return &f;
    return nullptr;
}

void fail_strictly(Outcome &o) {
    o.status = Status::fail;
    o.error.clear();
    for (const auto &d : o.domain) (o.error += o.error.empty() ? "" : "; ") += d;
    o.error += " (--strict)";
    o.domain.clear();
}

void complete_from(const Pair &pair, const double in[2], double p, const Settings &s, int32_t status, Outcome &o) {
    if (status == ZYR_AH_FAIL) {
        o.status = Status::fail;
        (o.error = "no state (status 0): ") += pair.fail_reason;
        return;
    }
    check_state(pair, s.units, o);  // also after warnings about the inputs: every finding is reported
    if (s.strict && !o.domain.empty()) return fail_strictly(o);
    check_range(pair, in, p, s.units, o);
    if (!o.range.empty()) o.status = Status::out_of_range;
}

void complete(const Pair &pair, const double in[2], double p, const Settings &s, Outcome &o) {
    o.reset();
    check_inputs(pair, in, p, s.units, o);
    if (s.strict && !o.domain.empty()) return fail_strictly(o);
    double *x = o.x;
    complete_from(pair, in, p, s, pair.calc(in[0], in[1], p, &x[TS], &x[TH], &x[TR], &x[HR], &x[OM], &x[V], &x[H]), o);
}

// From the library's results and functions only: pv = hr·psat(ts), as the
// calculators form it; mu = om / humspe(psat(ts), p); density (1 + om)/v and
// absolute humidity om/v, v being per kg of dry air.
void add_more(Outcome &o, double p) {
    double *x = o.x;
    const double ps = zyr_psat(x[TS]);
    x[7] = p;
    x[8] = x[HR] * ps;
    x[9] = x[OM] / zyr_humspe(ps, p);
    x[10] = (1 + x[OM]) / x[V];
    x[11] = x[OM] / x[V];
}

}  // namespace zyr_tool

// Verdicts as data: the findings of app/checks.h, their codes and values,
// and the policy.  Their words, and the verdicts of the front ends, are the
// shared table's (tests/verdicts/cases.json).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "app/state.h"

namespace {

using zyr::app::Result;

Result state(const char *pair, double a, double b, double p = 101325, int policy = ZYR_APP_CHECKED,
             const zyr::units::Units &u = {}) {
    zyr::app::Options o;
    o.policy = policy;
    o.units = u;
    Result r;
    const double in[2] = {a, b};
    zyr::app::complete(*zyr::app::find_pair(pair), in, p, NAN, o, r);
    return r;
}

std::vector<std::string> codes(const Result &r) {
    std::vector<std::string> c;
    for (int i = 0; i < r.verdict.count; i++) c.push_back(zyr::app::code_name(r.verdict.finding[i].code));
    return c;
}

// The first finding of that code (a copy: results are temporaries), code 0
// if there is none.
zyr_app_finding find(const Result &r, int code) {
    for (int i = 0; i < r.verdict.count; i++)
        if (r.verdict.finding[i].code == code) return r.verdict.finding[i];
    return {};
}

uint64_t bits(double x) {
    uint64_t u;
    std::memcpy(&u, &x, sizeof u);
    return u;
}

// Plain states, dry air (its dew point is no number) and saturated air
// included, have no findings and keep their numbers.
TEST(Verdicts, PlainStatesHaveNone) {
    for (const auto &[pair, a, b] : {std::tuple{"tshr", 20.0, 0.5}, {"tshr", 20.0, 0.0}, {"tshr", 20.0, 1.0},
                                     {"tsth", 20.0, 20.0}, {"hrh", 0.5, 50.0}, {"tsv", 20.0, 0.84},
                                     {"hth", 50.0, 17.764}, {"trth", 10.0, 15.0}}) {
        const Result r = state(pair, a, b);
        EXPECT_EQ(r.verdict.kind, ZYR_APP_OK) << pair << " " << a << " " << b;
        EXPECT_EQ(codes(r), std::vector<std::string>{}) << pair;
        EXPECT_TRUE(r.shown);
    }
}

// The policy: which kinds give numbers under which policy.
TEST(Verdicts, ThePolicyGivesNumbersToOkAndSuspiciousOnly) {
    const struct {
        const char *pair;
        double a, b, p;
        int kind;
        bool checked, strict;
    } cases[] = {
        {"tshr", 20, 0.5, 101325, ZYR_APP_OK, true, true},
        {"tshr", 99, 1, 101325, ZYR_APP_SUSPICIOUS, true, false},
        {"hth", -1.9524940054378919, -7.0675044112188434, 101325, ZYR_APP_AMBIGUOUS, false, false},
        {"hrh", 0.05, 200, 101325, ZYR_APP_OUT_OF_RANGE, false, false},
        {"tshr", 20, 50, 101325, ZYR_APP_IMPOSSIBLE, false, false},
    };
    for (const auto &c : cases) {
        const Result checked = state(c.pair, c.a, c.b, c.p), strict = state(c.pair, c.a, c.b, c.p, ZYR_APP_STRICT);
        EXPECT_EQ(checked.verdict.kind, c.kind) << c.pair << " " << c.a << " " << c.b;
        EXPECT_EQ(strict.verdict.kind, c.kind) << c.pair;
        EXPECT_EQ(checked.shown, c.checked) << c.pair;
        EXPECT_EQ(strict.shown, c.strict) << c.pair;
        for (const Result *r : {&checked, &strict}) {
            if (r->shown) continue;
            for (double x : r->x) EXPECT_TRUE(std::isnan(x)) << c.pair << ": a state without numbers has none";
        }
    }
}

// --raw: no checks and the library's numbers, bit for bit, however odd the
// inputs; only the library's own failure is a verdict.
TEST(Verdicts, RawGivesTheLibrarysNumbers) {
    const double odd[] = {20, 0.5, 50, -300, 1e300, -0.0, NAN, INFINITY};
    for (const zyr::app::Pair *pair = zyr::app::pairs(); pair != zyr::app::pairs() + zyr::app::kPairs; ++pair)
        for (double a : odd)
            for (double b : odd) {
                const Result r = state(pair->name, a, b, 101325, ZYR_APP_RAW);
                double x[7];
                const int32_t status = pair->calc(a, b, 101325, &x[0], &x[1], &x[2], &x[3], &x[4], &x[5], &x[6]);
                EXPECT_EQ(r.shown, status == ZYR_AH_OK) << pair->name << " " << a << " " << b;
                EXPECT_EQ(r.verdict.kind, status == ZYR_AH_OK ? ZYR_APP_UNCHECKED : ZYR_APP_IMPOSSIBLE);
                for (int i = 0; i < 7 && status == ZYR_AH_OK; i++)
                    EXPECT_EQ(bits(r.x[i]), bits(x[i])) << pair->name << " " << i;
            }
}

// A verdict's kind is its worst finding's, those past the capacity too.
TEST(Verdicts, TheKindIsTheWorstFindingsEvenPastTheCapacity) {
    zyr::app::Verdict v;
    zyr::app::clear(v, 1);
    for (int i = 0; i < ZYR_APP_FINDINGS + 8; i++)
        zyr::app::add(v, zyr::app::finding(i < ZYR_APP_FINDINGS ? ZYR_APP_OUTSIDE_ACCURACY : ZYR_APP_SEARCH_END,
                                           ZYR_APP_STATE, ZYR_TS, i));
    EXPECT_EQ(v.count, ZYR_APP_FINDINGS);
    EXPECT_EQ(v.total, ZYR_APP_FINDINGS + 8);
    EXPECT_EQ(v.kind, ZYR_APP_OUT_OF_RANGE);
}

// A pressure below 10 kPa: the unit the number as given looks like, in the
// units it was given in.
TEST(Verdicts, APressureLooksLikeTheUnitItWasGivenIn) {
    const zyr::units::Units ip{zyr::units::System::ip, false, false};
    const struct {
        double given;
        zyr::units::Units u;
        int detail;  // 0 none, 1 kPa, 2 hPa, 3 bar
    } cases[] = {{101.325, {}, 1}, {1013.25, {}, 2}, {1.01325, {}, 3}, {5000, {}, 0}, {25, {}, 1},
                 {0.25, {}, 3}, {1.01325, ip, 3}, {0.5, ip, 3}};
    for (const auto &c : cases) {
        const double p = zyr::units::to_si(zyr::units::Kind::pressure, c.given, c.u);
        const Result r = state("tshr", -40, 0.5, p, ZYR_APP_CHECKED, c.u);
        zyr_app_finding f = find(r, ZYR_APP_PRESSURE_UNIT);
        ASSERT_NE(f.code, 0) << c.given;
        EXPECT_EQ(f.detail, c.detail) << c.given;
        const double unit = c.detail == 1 ? 1000 : c.detail == 2 ? 100 : c.detail == 3 ? 100000 : NAN;
        EXPECT_TRUE(c.detail == 0 ? std::isnan(f.value[1]) : std::fabs(f.value[1] - c.given * unit) < 1e-9)
            << c.given << " " << f.value[1];
    }
    EXPECT_EQ(find(state("tshr", 20, 0.5, 10000), ZYR_APP_PRESSURE_UNIT).code, 0);
}

// A search held at its end: the value not reached, with the search and its
// interval; the wet bulb at the end of its own.
TEST(Verdicts, SearchesHeldAtTheirEnds) {
    zyr_app_finding f = find(state("hrh", 0.05, 200), ZYR_APP_NOT_REPRODUCED);
    ASSERT_NE(f.code, 0);
    EXPECT_EQ(f.quantity, ZYR_H);
    EXPECT_EQ(f.detail, ZYR_TS_OF_HRH);
    EXPECT_EQ((std::vector<double>{f.value[0], f.value[2], f.value[3]}), (std::vector<double>{200, -25, 100}));
    EXPECT_NEAR(f.value[1], 189.93242325638184, 1e-9);
    f = find(state("hth", 50, 10), ZYR_APP_NOT_REPRODUCED);
    ASSERT_NE(f.code, 0);
    EXPECT_EQ(f.value[2], 10);  // from the wet bulb given
    f = find(state("tshr", -30, 0.2), ZYR_APP_SEARCH_END);
    ASSERT_NE(f.code, 0);
    EXPECT_EQ((std::vector<double>{f.value[1], f.value[2]}), (std::vector<double>{-25, -30}));
}

// hth's two states: named where both zeros are states apart and the other
// holds; not where the two are one (a double zero) or the found one is above
// 0 °C (the other then lies below th, outside the search).
TEST(Verdicts, HthNamesTheOtherStateWhereThereIsOne) {
    for (double ts : {-5.0, -10.0, -20.0}) {
        Result s = state("tshr", ts, 0.5);
        const Result r = state("hth", s.x[ZYR_H], s.x[ZYR_TH]);
        zyr_app_finding f = find(r, ZYR_APP_TWO_STATES);
        if (std::fabs(r.x[ZYR_TS] - ts) > 1e-6 || !r.shown) {
            ASSERT_NE(f.code, 0) << ts;
            EXPECT_NEAR(f.value[0] + f.value[1], s.x[ZYR_TH], 1e-12) << "the two sum to th";
        }
    }
    for (double th : {-2.0, -8.0, -16.0}) {  // h at the dry bulb th/2: the two zeros are one
        double x[7];
        zyr_tsth(th / 2, th, 101325, &x[0], &x[1], &x[2], &x[3], &x[4], &x[5], &x[6]);
        EXPECT_EQ(find(state("hth", x[ZYR_H], th), ZYR_APP_TWO_STATES).code, 0) << th;
    }
    const Result warm = state("tshr", 5, 0.5);
    EXPECT_EQ(state("hth", warm.x[ZYR_H], warm.x[ZYR_TH]).verdict.count, 0);
}

}  // namespace

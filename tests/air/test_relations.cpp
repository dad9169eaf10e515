// Humidity ratio, enthalpy, specific volume and the closed-form relations.
#include <limits>

#include "testutil.h"
#include "air/correlations.h"

namespace {

using zt::same;
using zyr::rd;

// Checks the closed-form air relations against exact figures under 64-bit precision, shows that
// the zero-ratio cancellation at (25, 25.15) depends on the precision setting, covers the zero and
// over-pressure edges of zyr_humspe, and runs each relation through its inverse on four states.
constexpr double kP = 101325;

TEST(Relations, FiguresAt64BitPrecision) {
    zt::ScopedCw scope(zt::kCw64);
    // zyr_humspe of the saturation pressure at 18 degC; the same value feeds both wet-bulb
    // relations below, so those two figures share one input.
    const double ws18 = zyr_humspe(zyr_psat(18), kP);
    struct {
        const char* what;
        double got, want;
    } cases[] = {
        {"humspe(2000, p)", zyr_humspe(2000, kP), 0.012524137931034483},
        {"humspe(0, p)", zyr_humspe(0, kP), 0.0},
        {"humspe(p, p)", zyr_humspe(kP, kP), std::numeric_limits<double>::infinity()},
        {"enthalp(25, 0.01)", zyr_enthalp(25, 0.01), 50.60725},
        {"enthalp(-10, 0.002)", zyr_enthalp(-10, 0.002), -5.09658},
        {"enthalp(0, 0)", zyr_enthalp(0, 0), 0.0},
        {"volspe(0.01, 25, p)", zyr::volspe(0.01, 25, kP), 0.857725850657587},
        {"pv_of_om(0.01, p)", rd(zyr::pv_of_om(0.01, kP)), 1603.2944080508878},
        {"om_of_tsh(25, 50)", rd(zyr::om_of_tsh(25, 50)), 0.009761462844572764},
        // 1.006 * 25 formed in extended precision exceeds the double 25.15.
        {"om_of_tsh(25, 25.15)", rd(zyr::om_of_tsh(25, 25.15)), -5.580879815474982e-19},
        {"ts_of_omh(0.01, 50)", rd(zyr::ts_of_omh(0.01, 50)), 24.40715031875738},
        {"ws at 18 degC", ws18, 0.01293428655459589},
        {"om_of_tsth(25, 18, ws)", rd(zyr::om_of_tsth(25, 18, ws18)), 0.010051247486292493},
        {"ts_of_omth(0.01, 18, ws)", rd(zyr::ts_of_omth(0.01, 18, ws18)), 25.12442856151046},
        {"om_of_tsv(25, 0.86, p)", rd(zyr::om_of_tsv(25, 0.86, kP)), 0.011675613367973363},
    };
    // The case name is printed with any mismatch, so a failure points to the relation that moved.
    for (const auto& c : cases) EXPECT_TRUE(same(c.got, c.want)) << c.what;
}

TEST(Relations, CancellationDependsOnPrecision) {
    // At 53 bits the product 1.006 * 25 rounds to the double 25.15, so the same pair that gives
    // -5.58e-19 at 64 bits cancels to exactly zero.
    zt::ScopedCw scope(zt::kCw53);
    EXPECT_TRUE(same(rd(zyr::om_of_tsh(25, 25.15)), 0.0));
}

TEST(Relations, HumspeOfEqualZeroPressuresIsNaN) {
    zt::ScopedCw scope(zt::kCw64);
    // Both arguments zero gives 0 / 0 in the ratio.
    EXPECT_TRUE(std::isnan(zyr_humspe(0, 0)));
    EXPECT_LT(zyr_humspe(2 * kP, kP), 0.0);  // pv above p: negative ratio
}

TEST(Relations, InversesRoundTrip) {
    zt::ScopedCw scope(zt::kCw64);
    const struct {
        double ts, h, th;
    } states[] = {{25, 50, 18}, {-10, -5, -12}, {40, 90, 30}, {0.5, 9, 0.1}};
    for (const auto& s : states) {
        // om comes from (ts, h) and must give back ts through zyr::ts_of_omh within 1e-13.
        const double om = rd(zyr::om_of_tsh(s.ts, s.h));
        EXPECT_TRUE(zt::near(rd(zyr::ts_of_omh(om, s.h)), s.ts, 1e-13)) << s.ts;
        // The wet-bulb relations need ws at each state's own th, so it is formed once per state.
        const double ws = zyr_humspe(zyr_psat(s.th), kP);
        const double om2 = rd(zyr::om_of_tsth(s.ts, s.th, ws));
        EXPECT_TRUE(zt::near(rd(zyr::ts_of_omth(om2, s.th, ws)), s.ts, 1e-13)) << s.ts;
        // The enthalpy of (ts, om) gives back h; the volume gives back om.
        EXPECT_TRUE(zt::near(zyr_enthalp(s.ts, om), s.h, 1e-13)) << s.ts;
        const double v = zyr::volspe(om2, s.ts, kP);
        EXPECT_TRUE(zt::near(rd(zyr::om_of_tsv(s.ts, v, kP)), om2, 1e-13)) << s.ts;
        // Going from om2 to vapour pressure and back through zyr_humspe must return om2.
        EXPECT_TRUE(zt::near(zyr_humspe(rd(zyr::pv_of_om(om2, kP)), kP), om2, 1e-13)) << s.ts;
    }
}

}  // namespace

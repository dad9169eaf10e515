// Saturation pressure and temperature: exact figures on both branches, at
// 64- and 53-bit precision, and the edges of the formulas.
#include <cfloat>
#include <limits>

#include "testutil.h"
#include "zyr_ah.h"

namespace {

using zt::same;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kTiny = std::numeric_limits<double>::denorm_min();

struct Exact {
    double arg;
    double want;
};

void expect_table(double (*fn)(double), std::uint16_t cw, std::initializer_list<Exact> cases) {
    zt::ScopedCw scope(cw);
    for (const Exact& c : cases) EXPECT_TRUE(same(fn(c.arg), c.want)) << "argument " << zt::show(c.arg);
}

TEST(Psat, FiguresAt64BitPrecision) {
    expect_table(zyr_psat, zt::kCw64,
                 {{25, 3168.3990164394713},
                  {20, 2338.5134033011154},
                  {100, 102973.70539143606},
                  {-10, 259.8840263135711},
                  {-40, 12.851610467789945},
                  // 0 and -0 take the ice branch; the smallest positive double
                  // takes the water branch and lands on the same value.
                  {0.0, 611.2234388984114},
                  {-0.0, 611.2234388984114},
                  {kTiny, 611.2234388984114},
                  {0.0001, 611.2278824910536},
                  {-0.0001, 611.2184032784779}});
}

TEST(Psat, FollowsPrecisionControl) {
    expect_table(zyr_psat, zt::kCw53, {{25, 3168.399016439472}, {0.0, 611.2234388984109}});
}

TEST(Psat, PoleUnderflowAndOverflowOfTheIceBranch) {
    zt::ScopedCw scope(zt::kCw64);
    EXPECT_TRUE(same(zyr_psat(-272.66), 0.0));
    EXPECT_TRUE(same(zyr_psat(-270), 0.0));
    // Just above the underflow edge the result is subnormal, not flushed.
    const double sub = zyr_psat(-264.5);
    EXPECT_GT(sub, 0.0);
    EXPECT_LT(sub, DBL_MIN);
    // The double nearest -272.67 lies beyond the stored constant: overflow.
    EXPECT_TRUE(same(zyr_psat(-272.67), kInf));
    EXPECT_TRUE(same(zyr_psat(-281), kInf));
    EXPECT_TRUE(zt::near(zyr_psat(-300), 7.558e109, 5e-4));
}

TEST(Psat, NaNAndInfinitiesGiveNaN) {
    zt::ScopedCw scope(zt::kCw64);
    for (double t : {kNaN, kInf, -kInf}) EXPECT_TRUE(std::isnan(zyr_psat(t))) << t;
}

TEST(Tsat, FiguresAt64BitPrecision) {
    expect_table(zyr_tsat, zt::kCw64,
                 {{101325, 99.55414724834922},
                  {100, -20.334571583051137},
                  {10000, 45.80568845838329},
                  {3168.3990164394713, 25},
                  {611, -0.00443788998383786},
                  {611.5, 0.006222591871386566},
                  // Exactly the pressure at 0 degC: ice branch, and not 0
                  // because the decimal logarithm is rounded to double.
                  {611.2234388984114, 2.787784605138249e-16},
                  {1e-300, -264.1585255947755},
                  {kTiny, -264.7491795542635},
                  {1e10, 5093.309025974026}});
}

TEST(Tsat, BranchPressureMovesWithPrecision) {
    // At 53 bits the pressure at 0 degC is 611.2234388984109, so the 64-bit
    // figure lies above it and takes the water branch.
    expect_table(zyr_tsat, zt::kCw53, {{611.2234388984114, 3.159227836054298e-16}});
}

TEST(Tsat, InvalidPressuresGiveNaN) {
    zt::ScopedCw scope(zt::kCw64);
    for (double pv : {0.0, -5.0, kNaN, kInf}) EXPECT_TRUE(std::isnan(zyr_tsat(pv))) << pv;
}

TEST(Tsat, InvertsPsatOnBothBranches) {
    zt::ScopedCw scope(zt::kCw64);
    for (double t : {-60.0, -20.0, -1.0, 1.0, 37.5, 80.0}) EXPECT_TRUE(zt::near(zyr_tsat(zyr_psat(t)), t, 1e-13)) << t;
}

TEST(ControlWord, EveryCallLeavesItAsFound) {
    const std::uint16_t words[] = {zt::kCw64, zt::kCw53, std::uint16_t(zt::kCw64 | zt::kRcZero),
                                   std::uint16_t(zt::kCw53 | zt::kRcUp), std::uint16_t(zt::kCw64 | zt::kRcDown)};
    for (std::uint16_t cw : words) {
        zt::ScopedCw scope(cw);
        for (double t : {-300.0, -272.67, -10.0, 0.0, 25.0, kNaN}) {
            zyr_psat(t);
            ASSERT_EQ(zt::get_cw(), cw) << "after zyr_psat(" << t << ")";
        }
        for (double pv : {0.0, 611.2234388984114, 101325.0, kNaN}) {
            zyr_tsat(pv);
            ASSERT_EQ(zt::get_cw(), cw) << "after zyr_tsat(" << pv << ")";
        }
    }
}

}  // namespace

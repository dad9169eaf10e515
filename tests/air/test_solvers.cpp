// Golden-section searches: results, iteration counts, interval edge cases
// and the tie-break.  The residuals are wrapped in a counter, which sees
// exactly the calls that the library's own searches make.
#include <limits>
#include <random>

#include "testutil.h"
#include "air/solvers.h"

namespace {

constexpr double kP = 101325;

template <class R>
struct Counted {
    R r;
    int* calls;
    double operator()(double x) const {
        ++*calls;
        return r(x);
    }
};

struct Found {
    double x;
    int evaluations;
    int iterations() const { return evaluations - 2; }  // two before the loop, one per iteration
};

template <class R>
Found search(double a, double b, R r) {
    int n = 0;
    const double x = zyr::golden_min(a, b, Counted<R>{r, &n});
    return {x, n};
}

// Humidity ratio of the state (ts, hr) as the library forms it.
double om_of(double ts, double hr) {
    double o[7];
    zyr_tshr(ts, hr, kP, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6]);
    return o[4];
}

Found wet_bulb(double ts, double hr) {
    const double om = om_of(ts, hr);
    Found run = search(zyr::kThOfTsom.a, ts, zyr::th_of_tsom_residual{ts, om, kP});
    EXPECT_TRUE(zt::same(run.x, zyr::th_of_tsom(ts, om, kP))) << "counted search strays from th_of_tsom";
    return run;
}

TEST(WetBulbSearch, IntervalCases) {
    zt::ScopedCw scope(zt::kCw64);
    const struct {
        const char* what;
        double ts, hr, want, tol;
        int iterations;  // -1: not pinned
    } cases[] = {
        {"typical state", 20, 0.5, 13.76226, 5e-6, 43},
        // Saturated: the zero is the end ts itself; the result stays inside.
        {"saturated", 20, 1, 19.99999996, 5e-9, 42},
        // Reversed interval: points measured from -25 towards ts = -30; the
        // wet bulb (about -30.27) lies beyond ts.
        {"reversed interval", -30, 0.5, -29.99999995, 5e-9, -1},
        // The wet bulb (about -25.33) lies below the fixed end -25.
        {"zero beyond -25", -24.5, 0.1, -24.99999995, 5e-9, -1},
    };
    for (const auto& c : cases) {
        const Found run = wet_bulb(c.ts, c.hr);
        EXPECT_NEAR(run.x, c.want, c.tol) << c.what;
        if (c.iterations >= 0) EXPECT_EQ(run.iterations(), c.iterations) << c.what;
    }
}

TEST(WetBulbSearch, ResultStaysStrictlyInsideTheInterval) {
    zt::ScopedCw scope(zt::kCw64);
    EXPECT_LT(wet_bulb(20, 1).x, 20.0);
    EXPECT_GT(wet_bulb(-30, 0.5).x, -30.0);
    EXPECT_GT(wet_bulb(-24.5, 0.1).x, -25.0);
}

TEST(Search, EmptyIntervalReturnsItsEndAfterOneIteration) {
    zt::ScopedCw scope(zt::kCw64);
    const Found th = wet_bulb(-25, 0.5);
    EXPECT_TRUE(zt::same(th.x, -25.0));
    EXPECT_EQ(th.evaluations, 3);
    const Found ts = search(50, zyr::kTsOfHth.b, zyr::make_ts_of_hth_residual(80, 50, kP));
    EXPECT_TRUE(zt::same(ts.x, 50.0));
    EXPECT_EQ(ts.evaluations, 3);
}

TEST(Search, AnswerAtZeroRunsToTheIterationLimit) {
    zt::ScopedCw scope(zt::kCw64);
    // Saturated air at 0 degC: wet bulb 0.
    const Found th = wet_bulb(0, 1);
    EXPECT_EQ(th.evaluations, 501);
    EXPECT_NEAR(th.x, 0.0, 1e-14);
    // Dry bulb from the relative humidity and enthalpy of a state at 0 degC.
    double o[7];
    zyr_tshr(0, 0.5, kP, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6]);
    const Found ts = search(zyr::kTsOfHrh.a, zyr::kTsOfHrh.b, zyr::ts_of_hrh_residual{o[3], o[6], kP});
    EXPECT_EQ(ts.evaluations, 501);
    EXPECT_NEAR(ts.x, 0.0, 2e-14);
}

TEST(Search, HthFindsTheSecondZeroBelowFreezing) {
    zt::ScopedCw scope(zt::kCw64);
    // Zeros near -9.938 and -0.653, both between th and 0.
    const Found run = search(-10.591, zyr::kTsOfHth.b, zyr::make_ts_of_hth_residual(-6.886, -10.591, kP));
    EXPECT_NEAR(run.x, -0.653, 5e-4);
    EXPECT_EQ(run.iterations(), 50);
    EXPECT_TRUE(zt::same(run.x, zyr::ts_of_hth(-6.886, -10.591, kP)));
}

TEST(Search, DryBulbSearchesFindKnownStates) {
    zt::ScopedCw scope(zt::kCw64);
    // States completed by the closed-form core, then searched back.
    const struct {
        double ts, hr;
    } states[] = {{24.88, 0.5}, {-12, 0.7}, {41, 0.15}};
    for (const auto& s : states) {
        double o[7];
        zyr_tshr(s.ts, s.hr, kP, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6]);
        EXPECT_NEAR(zyr::ts_of_hrh(o[3], o[6], kP), s.ts, 1e-7) << s.ts;
        EXPECT_NEAR(zyr::ts_of_hrth(o[3], o[1], kP), s.ts, 1e-7) << s.ts;
        if (s.ts > 0) EXPECT_NEAR(zyr::ts_of_hth(o[6], o[1], kP), s.ts, 1e-5) << s.ts;
    }
}

TEST(Search, ZeroOutsideTheIntervalEndsJustInsideTheNearerEnd) {
    zt::ScopedCw scope(zt::kCw64);
    // hr 0.05, h 250: hotter than 100 degC.
    const double hrh = zyr::ts_of_hrh(0.05, 250, kP);
    EXPECT_LT(hrh, 100.0);
    EXPECT_NEAR(hrh, 99.99999983, 5e-9);
    // hr 0.5, th 60: hotter than 50 degC.
    const double hrth = zyr::ts_of_hrth(0.5, 60, kP);
    EXPECT_LT(hrth, 50.0);
    EXPECT_GT(hrth, 50.0 - 2.2e-9 * 50);
}

TEST(Search, TiesAndNaNKeepTheSideOfA) {
    zt::ScopedCw scope(zt::kCw64);
    const auto flat = [](double) { return 1.0; };
    const auto nan = [](double) { return std::numeric_limits<double>::quiet_NaN(); };
    for (auto [a, b] : {std::pair{2.0, 10.0}, std::pair{10.0, 2.0}}) {
        const double x = zyr::golden_min(a, b, flat);
        EXPECT_NEAR(x, a, 1e-8 * a) << a << " -> " << b;
        EXPECT_TRUE(zt::same(zyr::golden_min(a, b, nan), x)) << "NaN residuals differ from ties";
    }
}

// Under the common control words the solvers search with the control word
// fixed at compile time; each residual must give the bits it gives reading
// the word at run time, and each search the bits of the search that does.
template <class R>
int residual_differs(const R& r, double x) {
    const double fixed = zyr::under_fixed_cw(r, [x](const auto& f) {
        double v = 0;
        f(x, v);
        return v;
    });
    double general = 0;
    r(x, general);
    return !zt::same(fixed, general);
}

template <unsigned CW>
void check_fixed_control_word() {
    zt::ScopedCw scope(static_cast<std::uint16_t>(CW));
    std::mt19937_64 g(11);
    std::uniform_real_distribution<double> t(-40, 60), u(0, 1.2), hh(-30, 150), pp(50000, 120000);
    int residuals = 0, searches = 0;
    for (int i = 0; i < 3000; ++i) {
        const double ts = t(g), hr = u(g), h = hh(g), th = t(g), p = pp(g), om = u(g) * 0.05, x = t(g);
        const zyr::th_of_tsom_residual wet{ts, om, p};
        const zyr::ts_of_hrh_residual hrh{hr, h, p};
        const zyr::ts_of_hrth_residual hrth = zyr::make_ts_of_hrth_residual(hr, th, p);
        residuals += residual_differs(wet, x) + residual_differs(hrh, x) + residual_differs(hrth, x);
        if (i % 4) continue;
        searches += !zt::same(zyr::th_of_tsom(ts, om, p), zyr::golden_min(zyr::kThOfTsom.a, ts, wet));
        searches += !zt::same(zyr::ts_of_hrh(hr, h, p), zyr::golden_min(zyr::kTsOfHrh.a, zyr::kTsOfHrh.b, hrh));
        searches += !zt::same(zyr::ts_of_hrth(hr, th, p), zyr::golden_min(zyr::kTsOfHrth.a, zyr::kTsOfHrth.b, hrth));
    }
    EXPECT_EQ(residuals, 0) << std::hex << CW;
    EXPECT_EQ(searches, 0) << std::hex << CW;
}

TEST(Search, FixedControlWordGivesTheBitsOfTheGeneralSearch) {
    check_fixed_control_word<zt::kCw64>();
    check_fixed_control_word<zt::kCw53>();
}

// The exception flags raised since the control word was last set.
unsigned raised() {
#if defined(ZYR_AH_SOFT_X87)
    return zyr_ah_get_status_flags();
#else
    std::uint16_t sw;
    __asm__ volatile("fnstsw %0" : "=m"(sw));
    return sw & 0x3F;
#endif
}

// The end test may be answered from the points' bits (golden_far_apart)
// where its operations would raise nothing new: wherever that says the
// points lie far apart, the test itself, under every precision and
// rounding setting, fails and raises nothing but inexact.  Pairs on both
// sides of the 2^25-double boundary, of either sign and any magnitude.
TEST(Search, FarApartPointsFailTheEndTestRaisingOnlyInexact) {
    constexpr std::uint16_t kSettings[12] = {0x037F, 0x077F, 0x0B7F, 0x0F7F, 0x027F, 0x067F,
                                             0x0A7F, 0x0E7F, 0x007F, 0x047F, 0x087F, 0x0C7F};
    std::mt19937_64 g(28);
    int far = 0, bad = 0;
    for (int i = 0; i < 40000; ++i) {
        const std::uint64_t u = (g() >> 2) + (std::uint64_t(1) << 61) * (i % 2);  // any normal magnitude
        const std::int64_t steps[] = {(std::int64_t(1) << 25) - 1, std::int64_t(1) << 25,
                                      (std::int64_t(1) << 25) + 1, std::int64_t(1) << (g() % 60)};
        const std::int64_t step = steps[i % 4] * (g() % 2 ? 1 : -1);
        double x1 = zt::from_bits(u ^ ((g() % 2) << 63)), x2 = zt::from_bits(zt::bits(x1) + step);
        if (i % 7 == 0) x2 = -x2;
        if (!std::isfinite(x1) || !std::isfinite(x2) || !zyr::golden_far_apart(x1, x2)) continue;
        ++far;
        for (std::uint16_t cw : kSettings) {
            zt::ScopedCw scope(cw);
            const bool converged = zyr::gt(zyr::ext(1e-7L), zyr::fabs((zyr::ext(x1) - x2) / x1) * 100);
            const unsigned flags = raised() & ~0x20u;
            if ((converged || flags) && ++bad <= 3)
                ADD_FAILURE() << zt::show(x1) << ", " << zt::show(x2) << " cw " << std::hex << cw
                              << ": converged " << converged << ", flags " << flags;
        }
    }
    EXPECT_GT(far, 20000);
    EXPECT_EQ(bad, 0);
    // Near each other, or not both normal: the test itself decides.
    EXPECT_FALSE(zyr::golden_far_apart(20, zt::from_bits(zt::bits(20) + (1 << 24))));
    EXPECT_FALSE(zyr::golden_far_apart(0, 1));
    EXPECT_FALSE(zyr::golden_far_apart(1, std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(zyr::golden_far_apart(std::numeric_limits<double>::denorm_min(), -1));
    EXPECT_TRUE(zyr::golden_far_apart(20, 19.9));
    EXPECT_TRUE(zyr::golden_far_apart(-1e-300, 1e-300));
}

TEST(Search, MinimisesASimpleResidual) {
    zt::ScopedCw scope(zt::kCw64);
    const Found run = search(-25, 100, [](double x) { return zyr::rd(zyr::fabs(zyr::ext(x) - 20)); });
    EXPECT_NEAR(run.x, 20, 1e-7);
    // 0.236 |b - a| r^n falls below 1e-9 |x1| first at n = 44 for an answer near 20.
    EXPECT_EQ(run.iterations(), 44);
}

}  // namespace

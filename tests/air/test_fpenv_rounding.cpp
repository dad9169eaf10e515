// Closed-form results under every precision and rounding setting, against
// an independent model of the x87 arithmetic built on MPFR: each operation
// rounds its exact result to the working precision (64 or 53 bits) in the
// caller's rounding direction, constants enter with their 64-bit
// significands, and the final store rounds to double in the same direction.
// Precision 64, 53 and 24 bits, each with the four rounding directions.
// A library that forced its own precision or rounding, or rounded an
// intermediate to double, disagrees with the model in the last bit.
#include <mpfr.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <random>
#include <vector>

#include "testutil.h"
#include "x87_model.h"
#include "zyr_ah.h"
#include "air/correlations.h"

namespace {

using namespace zt;
using Model = X87Model;

constexpr double kP = 101325;

struct Setting {
    std::uint16_t cw;
    mpfr_prec_t prec;
    mpfr_rnd_t rnd;
};
constexpr std::uint16_t kCw24 = 0x007F;
const Setting kSettings[] = {
    {kCw64 | kRcNearest, 64, MPFR_RNDN}, {kCw64 | kRcDown, 64, MPFR_RNDD},
    {kCw64 | kRcUp, 64, MPFR_RNDU},      {kCw64 | kRcZero, 64, MPFR_RNDZ},
    {kCw53 | kRcNearest, 53, MPFR_RNDN}, {kCw53 | kRcDown, 53, MPFR_RNDD},
    {kCw53 | kRcUp, 53, MPFR_RNDU},      {kCw53 | kRcZero, 53, MPFR_RNDZ},
    {kCw24 | kRcNearest, 24, MPFR_RNDN}, {kCw24 | kRcDown, 24, MPFR_RNDD},
    {kCw24 | kRcUp, 24, MPFR_RNDU},      {kCw24 | kRcZero, 24, MPFR_RNDZ},
};

// The settings a test runs under: the 24-bit ones only where the x87 unit
// loads a double exactly (emulated_x87_rounds_loads).
std::vector<Setting> settings() {
    std::vector<Setting> v;
    for (const Setting& s : kSettings)
        if (!is_24_bit(s.cw) || !emulated_x87_rounds_loads()) v.push_back(s);
    if (v.size() < std::size(kSettings)) std::printf("24-bit settings left out: %s\n", kEmulatedLoads);
    return v;
}

using Slots = std::array<double, 7>;
enum Slot { TS, TH, TR, HR, OM, V, H };

struct Case {
    const char* name;
    double a, b;
    double (*lib)(double, double);
    double (*model)(const Model&, double, double);
};

// zyr_omh's dry bulb is handed down the chain and comes back unchanged in ts.
double omh_ts(double om, double h) {
    Slots s{};
    zyr_omh(om, h, kP, &s[TS], &s[TH], &s[TR], &s[HR], &s[OM], &s[V], &s[H]);
    return s[TS];
}

double humspe_model(const Model& m, double pv, double p) {
    return m.rd(m.div(m.mul(Model::k("0.62198"), Model::x(pv)), m.sub(Model::x(p), Model::x(pv))));
}
double enthalp_model(const Model& m, double ts, double om) {
    const auto a = m.mul(Model::k("1.006"), Model::x(ts));
    const auto b = m.mul(m.add(m.mul(Model::k("1.829"), Model::x(ts)), Model::x(2500)), Model::x(om));
    return m.rd(m.add(a, b));
}
double om_of_tsh_model(const Model& m, double ts, double h) {
    const auto num = m.sub(Model::x(h), m.mul(Model::k("1.006"), Model::x(ts)));
    const auto den = m.add(m.mul(Model::k("1.829"), Model::x(ts)), Model::x(2500));
    return m.rd(m.div(num, den));
}
double ts_of_omh_model(const Model& m, double om, double h) {
    const auto num = m.sub(Model::x(h), m.mul(Model::x(2500), Model::x(om)));
    const auto den = m.add(m.mul(Model::k("1.829"), Model::x(om)), Model::k("1.006"));
    return m.rd(m.div(num, den));
}
double volspe_model(const Model& m, double om, double ts) {
    const auto dry = m.mul(m.add(Model::k("0.62198"), Model::x(om)), Model::k("461.24"));
    const auto abs_t = m.add(Model::k("273.15"), Model::x(ts));
    return m.rd(m.div(m.mul(dry, abs_t), Model::x(kP)));
}

const Case kCases[] = {
    {"zyr_humspe(2000, p)", 2000, kP, zyr_humspe, humspe_model},
    {"zyr_humspe(1603.3, p)", 1603.3, kP, zyr_humspe, humspe_model},
    {"zyr_humspe(611.2, 90000)", 611.2, 90000, zyr_humspe, humspe_model},
    {"zyr_enthalp(25, 0.01)", 25, 0.01, zyr_enthalp, enthalp_model},
    {"zyr_enthalp(-10, 0.002)", -10, 0.002, zyr_enthalp, enthalp_model},
    {"zyr_enthalp(31.7, 0.0123)", 31.7, 0.0123, zyr_enthalp, enthalp_model},
    {"zyr_omh(0.01, 50) ts", 0.01, 50, omh_ts, ts_of_omh_model},
    {"zyr_omh(0.0042, 21.7) ts", 0.0042, 21.7, omh_ts, ts_of_omh_model},
    {"volspe(0.01, 25)", 0.01, 25, [](double om, double ts) { return zyr::volspe(om, ts, kP); },
     volspe_model},
    {"volspe(0.0031, -12.5)", 0.0031, -12.5,
     [](double om, double ts) { return zyr::volspe(om, ts, kP); }, volspe_model},
};

TEST(FpEnvRounding, ClosedFormsMatchTheX87ModelUnderEverySetting) {
    const std::vector<Setting> all = settings();
    for (const auto& c : kCases) {
        for (const auto& s : all) {
            SCOPED_TRACE(testing::Message() << c.name << " cw=" << std::hex << s.cw);
            const double want = c.model(Model(s.prec, s.rnd), c.a, c.b);
            double got;
            {
                ScopedCw cw(s.cw);
                got = c.lib(c.a, c.b);
            }
            EXPECT_TRUE(same(got, want));
        }
    }
}

// zyr_tsh's humidity ratio is seen only where the calculator rejects it
// (negative or NaN), which it then leaves in om: there it must be the
// model's, and everywhere else zyr_tsh must accept.  (25, 25.15) is the
// boundary: rejected at 64 bits, exactly 0 at 53, positive at 24 bits
// rounding down.
TEST(FpEnvRounding, TshRejectsExactlyTheModelsNegativeRatioAndLeavesIt) {
    const struct {
        double ts, h;
    } cases[] = {{30, 20}, {25, 25.15}, {-10, -20.3}};
    int rejected = 0, accepted = 0;
    for (const auto& c : cases) {
        for (const auto& st : settings()) {
            SCOPED_TRACE(testing::Message() << "zyr_tsh(" << c.ts << ", " << c.h << ") cw=" << std::hex << st.cw);
            const double want = om_of_tsh_model(Model(st.prec, st.rnd), c.ts, c.h);
            Slots s{};
            int32_t status;
            {
                ScopedCw cw(st.cw);
                status = zyr_tsh(c.ts, c.h, kP, &s[TS], &s[TH], &s[TR], &s[HR], &s[OM], &s[V], &s[H]);
            }
            if (std::isnan(want) || want < 0) {
                ++rejected;
                EXPECT_EQ(status, ZYR_AH_FAIL);
                EXPECT_TRUE(same(s[OM], want));
            } else {
                ++accepted;
                EXPECT_EQ(status, ZYR_AH_OK);
            }
        }
    }
    EXPECT_GT(rejected, 0);
    EXPECT_GT(accepted, 0) << "no setting puts (25, 25.15) on the accepting side";
}

// The saturation functions through the model, in the order and at the
// rounding points the library uses.
double psat_model(const Model& m, double t) {
    const bool water = t > 0;
    const auto a = Model::k(water ? "7.5526" : "9.7561"), b = Model::k(water ? "239.21" : "272.67");
    const auto q = m.div(m.mul(a, Model::x(t)), m.add(b, Model::x(t)));
    const auto y = m.add(q, Model::k("2.7862"));
    return m.rd(m.exp(m.mul(m.ln(10), y)));
}
double tsat_model(const Model& m, double pv) {
    const double L = m.rd(m.div(m.ln(pv), m.ln(10)));
    const bool ice = psat_model(m, 0.0) >= pv;
    const auto a = Model::k(ice ? "9.7561" : "7.5526"), b = Model::k(ice ? "272.67" : "239.21");
    const auto num = m.mul(m.sub(Model::x(L), Model::k("2.7862")), b);
    const auto den = m.add(m.sub(a, Model::x(L)), Model::k("2.7862"));
    return m.rd(m.div(num, den));
}

// On random physical inputs the saturation functions give the model's bits
// under every setting: the exponential and logarithm are exact, so nothing
// but the formulas' own roundings is left.  ZYR_AH_SATURATION_COUNT sets the
// number of inputs of each (4000 in CI).
TEST(FpEnvRounding, SaturationFunctionsMatchTheModelOnRandomInputs) {
    std::mt19937_64 g(11);
    std::uniform_real_distribution<double> temp(-100, 200), logp(-2, 7);
    std::vector<double> ts, ps;
    const std::uint64_t n = env_count("ZYR_AH_SATURATION_COUNT", 4000);
    for (std::uint64_t i = 0; i < n; ++i) {
        ts.push_back(temp(g));
        ps.push_back(std::pow(10.0, logp(g)));
    }
    for (const auto& s : settings()) {
        SCOPED_TRACE(testing::Message() << "cw=" << std::hex << s.cw);
        const Model m(s.prec, s.rnd);
        std::vector<double> got_p(ts.size()), got_t(ps.size());
        {
            ScopedCw cw(s.cw);
            for (size_t i = 0; i < ts.size(); ++i) got_p[i] = zyr_psat(ts[i]);
            for (size_t i = 0; i < ps.size(); ++i) got_t[i] = zyr_tsat(ps[i]);
        }
        int bad_p = 0, bad_t = 0;
        for (size_t i = 0; i < ts.size(); ++i) {
            const bool bp = !same(got_p[i], psat_model(m, ts[i]));
            const bool bt = !same(got_t[i], tsat_model(m, ps[i]));
            if ((bp || bt) && bad_p + bad_t < 5)
                ADD_FAILURE() << (bp ? "zyr_psat(" : "zyr_tsat(") << show(bp ? ts[i] : ps[i]) << ")";
            bad_p += bp;
            bad_t += bt;
        }
        EXPECT_EQ(bad_p, 0);
        EXPECT_EQ(bad_t, 0);
    }
}

// The documented figures of the saturation functions, from the
// model alone: it is the model the library should match.
TEST(FpEnvRounding, ModelReproducesTheQuotedSaturationFigures) {
    const Model m64(64, MPFR_RNDN), m53(53, MPFR_RNDN);
    EXPECT_TRUE(same(psat_model(m64, 25), 3168.3990164394713));
    EXPECT_TRUE(same(psat_model(m53, 25), 3168.399016439472));
    EXPECT_TRUE(same(psat_model(m64, 0.0), 611.2234388984114));
    EXPECT_TRUE(same(psat_model(m53, 0.0), 611.2234388984109));
    EXPECT_TRUE(same(psat_model(m64, -40), 12.851610467789945));
    EXPECT_TRUE(same(tsat_model(m64, 101325), 99.55414724834922));
    EXPECT_TRUE(same(tsat_model(m64, 611.2234388984114), 2.787784605138249e-16));
    EXPECT_TRUE(same(tsat_model(m53, 611.2234388984114), 3.159227836054298e-16));
    EXPECT_TRUE(same(tsat_model(m64, 1e-300), -264.1585255947755));
}

// The table must be able to see a forced setting: every case rounds
// differently down and up, and some cases differ between the precisions.
TEST(FpEnvRounding, CasesDistinguishTheSettings) {
    int precision_sensitive = 0;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const double down = c.model(Model(64, MPFR_RNDD), c.a, c.b);
        const double up = c.model(Model(64, MPFR_RNDU), c.a, c.b);
        EXPECT_NE(down, up) << "exact in the model: blind to rounding control";
        precision_sensitive += c.model(Model(64, MPFR_RNDN), c.a, c.b) !=
                               c.model(Model(53, MPFR_RNDN), c.a, c.b);
    }
    EXPECT_GT(precision_sensitive, 0) << "no case tells 53-bit from 64-bit precision";
}

// The two figures quoted for the zero-ratio boundary, from the model alone.
TEST(FpEnvRounding, ModelReproducesTheQuotedBoundaryFigures) {
    EXPECT_TRUE(same(om_of_tsh_model(Model(64, MPFR_RNDN), 25, 25.15), -5.580879815474982e-19));
    EXPECT_TRUE(same(om_of_tsh_model(Model(53, MPFR_RNDN), 25, 25.15), 0.0));
}

}  // namespace

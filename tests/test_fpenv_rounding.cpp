// Closed-form results under every precision and rounding setting, against
// an independent model of the x87 arithmetic built on MPFR: each operation
// rounds its exact result to the working precision (64 or 53 bits) in the
// caller's rounding direction, constants enter with their 64-bit
// significands, and the final store rounds to double in the same direction.
// A library that forced its own precision or rounding, or rounded an
// intermediate to double, disagrees with the model in the last bit.
#include <mpfr.h>

#include <array>
#include <cstdint>

#include "testutil.h"
#include "zyr_ah.h"
#include "zyr_ah_internal.h"

namespace {

using namespace zt;

constexpr double kP = 101325;

// The x87 unit under one control word, as MPFR sees it.
class Model {
public:
    class Val {
    public:
        Val() { mpfr_init2(v_, 64); }
        ~Val() { mpfr_clear(v_); }
        Val(const Val& o) {
            mpfr_init2(v_, mpfr_get_prec(o.v_));
            mpfr_set(v_, o.v_, MPFR_RNDN);
        }
        Val& operator=(const Val&) = delete;
        mpfr_ptr get() { return v_; }
        mpfr_srcptr get() const { return v_; }

    private:
        mpfr_t v_;
    };

    Model(mpfr_prec_t prec, mpfr_rnd_t rnd) : prec_(prec), rnd_(rnd) {}

    // A decimal constant as the library holds it: nearest 64-bit significand.
    static Val k(const char* literal) {
        Val r;
        mpfr_set_str(r.get(), literal, 10, MPFR_RNDN);
        return r;
    }
    // A double (or an integer constant) enters exactly.
    static Val x(double d) {
        Val r;
        mpfr_set_d(r.get(), d, MPFR_RNDN);
        return r;
    }
    Val add(const Val& a, const Val& b) const { return op(mpfr_add, a, b); }
    Val sub(const Val& a, const Val& b) const { return op(mpfr_sub, a, b); }
    Val mul(const Val& a, const Val& b) const { return op(mpfr_mul, a, b); }
    Val div(const Val& a, const Val& b) const { return op(mpfr_div, a, b); }
    // The store to a double.
    double rd(const Val& a) const { return mpfr_get_d(a.get(), rnd_); }

private:
    using Op = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);
    Val op(Op f, const Val& a, const Val& b) const {
        Val r;
        mpfr_set_prec(r.get(), prec_);
        f(r.get(), a.get(), b.get(), rnd_);
        return r;
    }
    mpfr_prec_t prec_;
    mpfr_rnd_t rnd_;
};

struct Setting {
    std::uint16_t cw;
    mpfr_prec_t prec;
    mpfr_rnd_t rnd;
};
const Setting kSettings[] = {
    {kCw64 | kRcNearest, 64, MPFR_RNDN}, {kCw64 | kRcDown, 64, MPFR_RNDD},
    {kCw64 | kRcUp, 64, MPFR_RNDU},      {kCw64 | kRcZero, 64, MPFR_RNDZ},
    {kCw53 | kRcNearest, 53, MPFR_RNDN}, {kCw53 | kRcDown, 53, MPFR_RNDD},
    {kCw53 | kRcUp, 53, MPFR_RNDU},      {kCw53 | kRcZero, 53, MPFR_RNDZ},
};

using Slots = std::array<double, 7>;
enum Slot { TS, TH, TR, HR, OM, V, H };

struct Case {
    const char* name;
    double a, b;
    double (*lib)(double, double);
    double (*model)(const Model&, double, double);
};

// zyr_tsh leaves its rejected humidity ratio in om; zyr_omh's dry bulb is
// handed down the chain and comes back unchanged in ts.
double tsh_rejected_om(double ts, double h) {
    Slots s{};
    zyr_tsh(ts, h, kP, &s[TS], &s[TH], &s[TR], &s[HR], &s[OM], &s[V], &s[H]);
    return s[OM];
}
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
    {"zyr_tsh(30, 20) om", 30, 20, tsh_rejected_om, om_of_tsh_model},
    {"zyr_tsh(25, 25.15) om", 25, 25.15, tsh_rejected_om, om_of_tsh_model},
    {"zyr_tsh(-10, -20.3) om", -10, -20.3, tsh_rejected_om, om_of_tsh_model},
    {"zyr_omh(0.01, 50) ts", 0.01, 50, omh_ts, ts_of_omh_model},
    {"zyr_omh(0.0042, 21.7) ts", 0.0042, 21.7, omh_ts, ts_of_omh_model},
    {"volspe(0.01, 25)", 0.01, 25, [](double om, double ts) { return zyr::volspe(om, ts, kP); },
     volspe_model},
    {"volspe(0.0031, -12.5)", 0.0031, -12.5,
     [](double om, double ts) { return zyr::volspe(om, ts, kP); }, volspe_model},
};

TEST(FpEnvRounding, ClosedFormsMatchTheX87ModelUnderEverySetting) {
    for (const auto& c : kCases) {
        for (const auto& s : kSettings) {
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

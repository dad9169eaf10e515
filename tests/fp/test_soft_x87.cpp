// The software unit's primitives (soft_x87.h, the working type where there is
// no x87 unit) against the x87 build's own (x87.h), operation by operation:
// the same result bits and the same exception flags under all twelve
// precision and rounding settings, on random operands that reach every path
// (the integer tails, the x87 sequence around the F2XM1 step, overflow and
// underflow, special operands).  xfloat_diff.cpp checks the single
// operations of xfloat.h against the unit; this checks how the software unit
// strings them together.  The x87 build only: it needs both branches.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "testutil.h"
#include "fp/ext.h"

#if ZYR_AH_X87
#include "fp/soft_x87.h"

namespace {

namespace soft = zyr::soft;
using zt::kRcDown;
using zt::kRcNearest;
using zt::kRcUp;
using zt::kRcZero;
using ld = long double;
using u64 = std::uint64_t;

// Precision 64, 53, 24 times the four rounding directions; all masked.
constexpr std::uint16_t kSettings[12] = {0x037F, 0x077F, 0x0B7F, 0x0F7F, 0x027F, 0x067F,
                                         0x0A7F, 0x0E7F, 0x007F, 0x047F, 0x087F, 0x0C7F};

soft::ext to_soft(ld x) { return soft::ext(zyr::xf::from_ldouble(x)); }

// A result as bits: an 80-bit value (sign and exponent above the
// significand), a double, or a truth value.
struct Bits {
    u64 m = 0;
    unsigned se = 0;
    unsigned flags = 0;
    bool operator==(const Bits& o) const { return m == o.m && se == o.se && flags == o.flags; }
};
Bits of(ld x) {
    Bits b;
    std::memcpy(&b.m, &x, 8);
    std::uint16_t se;
    std::memcpy(&se, reinterpret_cast<const char*>(&x) + 8, 2);
    b.se = se;
    return b;
}
// A software value leaves the unit here: the flags it carries are raised.
Bits of(soft::ext x) {
    soft::raise(x);
    return {x.bits().sig, x.bits().se, 0};
}
Bits of(double d) {
    Bits b;
    std::memcpy(&b.m, &d, 8);
    return b;
}
Bits of(bool t) { return {t, 0, 0}; }

std::string show(const Bits& b) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04X:%016llX flags %02X", b.se, static_cast<unsigned long long>(b.m), b.flags);
    return buf;
}

// Runs op(x) on the x87 unit under cw and returns its result with the
// flags it raised.  The operand passes through memory after the control
// word is loaded and the result before the status word is read, so that
// none of the operation's x87 instructions can move across either.
template <class T, class Op>
[[gnu::noinline]] Bits on_x87(std::uint16_t cw, T x, const Op& op) {
    zt::set_cw(cw);  // FNCLEX, FLDCW
    __asm__ volatile("" : "+m"(x));
    const Bits r = op(x);
    std::uint16_t sw;
    __asm__ volatile("fnstsw %0" : "=m"(sw) : "m"(r) : "memory");
    zt::set_cw(zt::kCw64);
    Bits out = r;
    out.flags = sw & 0x3F;
    return out;
}

template <class T, class Op>
Bits in_software(std::uint16_t cw, const T& x, const Op& op) {
    soft::env.cw = cw;
    soft::env.sw = 0;
    Bits out = op(x);
    out.flags = soft::env.sw & 0x3F;
    soft::env = soft::Env{};
    return out;
}

std::string operand(ld x) { return show(of(x)); }
std::string operand(double x) { return show(of(x)); }
std::string operand(int) { return "none"; }
std::string operand(const std::pair<ld, ld>& p) { return show(of(p.first)) + ", " + show(of(p.second)); }
std::string operand(const std::pair<ld, double>& p) { return show(of(p.first)) + ", " + show(of(p.second)); }

// Runs every operand under every setting through both units.
template <class T, class X87, class Soft>
void compare(const char* what, const std::vector<T>& xs, const X87& x87, const Soft& sw) {
    for (std::uint16_t cw : kSettings) {
        int bad = 0;
        for (const T& x : xs) {
            const Bits want = on_x87(cw, x, x87);
            const Bits got = in_software(cw, x, sw);
            if (!(got == want) && ++bad <= 3)
                ADD_FAILURE() << what << " cw " << std::hex << cw << " operand " << operand(x) << ": software "
                              << show(got) << ", x87 " << show(want);
        }
        EXPECT_EQ(bad, 0) << what << " cw " << std::hex << cw << ": " << std::dec << bad << " of " << xs.size();
    }
}

ld from_bits(u64 m, std::uint16_t se) {
    ld x = 0;
    std::memcpy(&x, &m, 8);
    std::memcpy(reinterpret_cast<char*>(&x) + 8, &se, 2);
    return x;
}

// Arguments of the exponential: ordinary, near the halfway points of
// x log2 e, near overflow and underflow of the double and of the extended
// range, tiny and denormal, and the special operands.
std::vector<ld> exp_arguments(int n) {
    std::mt19937_64 g(15);
    std::vector<ld> xs = {0.0L, -0.0L, std::numeric_limits<ld>::infinity(), -std::numeric_limits<ld>::infinity(),
                          std::numeric_limits<ld>::quiet_NaN(), from_bits(0xA000000000000000u, 0x7FFF),
                          from_bits(0x0000000000000001u, 0x8000), from_bits(0x8000000000000000u, 0x0001),
                          11356.5L, -11355.1L, 709.78L, -745.2L, 1e5L, -1e5L};
    for (int i = 0; i < n; ++i) {
        const std::int64_t r = static_cast<std::int64_t>(g());
        switch (i % 8) {
            case 0: xs.push_back(r * 0x1p-57L); break;                                  // |x| < 64
            case 1: xs.push_back(r * 0x1p-49L); break;                                  // |x| < 16384
            case 2: xs.push_back(std::ldexp(ld(r), -63 - static_cast<int>(g() % 16450))); break;
            case 3: xs.push_back((r % 2000) * 0.34657359027997265471L + (r >> 44) * 0x1p-90L); break;
            case 4: xs.push_back((r < 0 ? -1 : 1) * (700 + (r >> 8) * 0x1p-48L)); break;   // the double's edges
            case 5: xs.push_back((r < 0 ? -1 : 1) * (11340 + (r >> 8) * 0x1p-45L)); break;  // the extended's
            case 6: xs.push_back((r % 40) * 0.69314718055994530942L + (r >> 20) * 0x1p-100L); break;
            default: xs.push_back(r * 0x1p-61L); break;                                 // |x| < 4
        }
    }
    return xs;
}

TEST(SoftX87, ExponentialAsExtended) {
    compare("exp", exp_arguments(30000), [](ld x) { return of(static_cast<ld>(zyr::exp(x))); },
            [](ld x) { return of(static_cast<soft::ext>(soft::exp(to_soft(x)))); });
}

TEST(SoftX87, ExponentialRoundedToDouble) {
    compare("rd(exp)", exp_arguments(30000), [](ld x) { return of(zyr::rd(zyr::exp(x))); },
            [](ld x) { return of(soft::rd(soft::exp(to_soft(x)))); });
}

// The x87 sequence around the F2XM1 step in software against the same
// sequence on the unit, for every y (not only where the integer tail
// declines): FRNDINT, FSUB, FADD and FSCALE with their flags.
TEST(SoftX87, PowerOfTwoSequence) {
    std::vector<ld> ys = exp_arguments(30000);
    for (ld& y : ys) y *= 1.4426950408889634074L;  // the same spread in y
    compare("exp2", ys, [](ld y) { return of(zyr::hw::exp2_x87(y)); },
            [](ld y) { return of(soft::exp2(to_soft(y))); });
}

std::vector<double> ln_arguments(int n) {
    std::mt19937_64 g(16);
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> xs = {0.0, -0.0, 1.0, -1.0, inf, -inf, std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::signaling_NaN(), 4.9e-324, -4.9e-324, 10.0};
    for (int i = 0; i < n; ++i) {
        const u64 r = g();
        switch (i % 4) {
            case 0: xs.push_back(zt::from_bits(r)); break;  // any double
            case 1: xs.push_back(zt::from_bits(r >> 1)); break;  // any positive one
            case 2: xs.push_back(1 + static_cast<double>(static_cast<std::int64_t>(r)) * 0x1p-80); break;
            default: xs.push_back(std::pow(10.0, static_cast<double>(r % 20000) / 1000 - 10)); break;
        }
    }
    return xs;
}

TEST(SoftX87, Logarithm) {
    compare("ln", ln_arguments(30000), [](double x) { return of(static_cast<ld>(zyr::ln(x))); },
            [](double x) { return of(soft::ln(x)); });
}

TEST(SoftX87, LnTen) {
    compare("ln10", std::vector<int>{0}, [](int) { return of(static_cast<ld>(zyr::ln10())); },
            [](int) { return of(soft::ln10()); });
}

// The working type's arithmetic, square root, absolute value, comparisons
// and rounding to double, as the subsystem files use them: operand order
// and the control word reach xfloat.h as on the unit.
std::vector<std::pair<ld, ld>> operand_pairs(int n) {
    std::mt19937_64 g(17);
    const ld specials[] = {0.0L, -0.0L, std::numeric_limits<ld>::infinity(), std::numeric_limits<ld>::quiet_NaN(),
                           from_bits(0xA000000000000000u, 0x7FFF), from_bits(0x0000000000000003u, 0x0000),
                           from_bits(0xFFFFFFFFFFFFFFFFu, 0x7FFE), 1e-4940L};
    std::vector<std::pair<ld, ld>> ps;
    for (int i = 0; i < n; ++i) {
        auto any = [&]() -> ld {
            const u64 r = g();
            if (r % 16 == 0) return specials[(r >> 8) % 8];
            const int e = static_cast<int>((r >> 8) % 64) - 32;
            return std::ldexp(static_cast<ld>(static_cast<std::int64_t>(g())), e - 63 + (r % 64 == 1 ? 16000 : 0));
        };
        const ld a = any();
        ps.push_back({a, i % 8 == 0 ? a : any()});
    }
    return ps;
}

TEST(SoftX87, WorkingTypeOperations) {
    using P = std::pair<ld, ld>;
    const std::vector<P> ps = operand_pairs(20000);
    compare("a + b", ps, [](P p) { return of(p.first + p.second); },
            [](P p) { return of(to_soft(p.first) + to_soft(p.second)); });
    compare("a - b", ps, [](P p) { return of(p.first - p.second); },
            [](P p) { return of(to_soft(p.first) - to_soft(p.second)); });
    compare("a * b", ps, [](P p) { return of(p.first * p.second); },
            [](P p) { return of(to_soft(p.first) * to_soft(p.second)); });
    compare("a / b", ps, [](P p) { return of(p.first / p.second); },
            [](P p) { return of(to_soft(p.first) / to_soft(p.second)); });
    compare("sqrt", ps, [](P p) { return of(static_cast<ld>(zyr::sqrt(p.first))); },
            [](P p) { return of(soft::sqrt(to_soft(p.first))); });
    compare("fabs", ps, [](P p) { return of(static_cast<ld>(zyr::fabs(p.first))); },
            [](P p) { return of(soft::fabs(to_soft(p.first))); });
    compare("gt", ps, [](P p) { return of(zyr::gt(p.first, p.second)); },
            [](P p) { return of(soft::gt(to_soft(p.first), to_soft(p.second))); });
    compare("ge", ps, [](P p) { return of(zyr::ge(p.first, p.second)); },
            [](P p) { return of(soft::ge(to_soft(p.first), to_soft(p.second))); });
    compare("rd", ps, [](P p) { return of(zyr::rd(p.first)); }, [](P p) { return of(soft::rd(to_soft(p.first))); });
}

// A double enters the working type as FLD m64 does: exactly, with the
// denormal flag for a denormal and invalid (made quiet) for a signalling NaN.
TEST(SoftX87, LoadOfADouble) {
    compare("ext(double)", ln_arguments(4000), [](double x) { return of(static_cast<ld>(x)); },
            [](double x) { return of(soft::ext(x)); });
}

// An operation whose right operand is a double takes it straight from its
// bits where both operands are normal, and loads it as FLD m64 elsewhere:
// the same as the unit's operation on the double loaded, for doubles of
// every class (ln_arguments: zeros, infinities, NaNs, denormals).  Loaded
// first, as the software unit does: an operation that takes the double from
// memory itself (FADD m64) treats a signalling NaN and a denormal beside a
// NaN otherwise.
ld loaded(double d) {
    ld x = d;
    __asm__ volatile("" : "+t"(x));
    return x;
}
TEST(SoftX87, OperationsWithADouble) {
    using P = std::pair<ld, double>;
    std::vector<P> ps;
    const std::vector<std::pair<ld, ld>> as = operand_pairs(8000);
    const std::vector<double> bs = ln_arguments(8000);
    for (std::size_t i = 0; i < as.size() && i < bs.size(); ++i) ps.push_back({as[i].first, bs[i]});
    for (std::size_t i = 0; i < 2000; ++i) ps.push_back({static_cast<ld>(bs[i]) * 3, bs[i + 1]});  // near exponents
    compare("a + double", ps, [](P p) { return of(p.first + loaded(p.second)); },
            [](P p) { return of(to_soft(p.first) + p.second); });
    compare("a - double", ps, [](P p) { return of(p.first - loaded(p.second)); },
            [](P p) { return of(to_soft(p.first) - p.second); });
    compare("a * double", ps, [](P p) { return of(p.first * loaded(p.second)); },
            [](P p) { return of(to_soft(p.first) * p.second); });
    compare("a / double", ps, [](P p) { return of(p.first / loaded(p.second)); },
            [](P p) { return of(to_soft(p.first) / p.second); });
    compare("double > 0", bs, [](double x) { return of(zyr::gt(static_cast<ld>(x), 0.0L)); },
            [](double x) { return of(soft::gt(x, 0)); });
}

// Under a word that says inexact is raised already, every operation gives
// the same bits and every flag but inexact, including the rare paths'
// (overflow, underflow, denormal operands, invalid, division by zero).
template <unsigned CW>
void inexact_left_out(const std::vector<std::pair<ld, ld>>& ps) {
    using X = soft::ext_under<CW>;
    using Y = soft::ext_under<CW | soft::kInexactRaised>;
    const auto check = [&](const char* what, auto op) {
        int bad = 0;
        for (const auto& p : ps) {
            const auto x = op(X(zyr::xf::from_ldouble(p.first)), X(zyr::xf::from_ldouble(p.second)));
            const auto y = op(Y(zyr::xf::from_ldouble(p.first)), Y(zyr::xf::from_ldouble(p.second)));
            const bool same = x.bits().sig == y.bits().sig && x.bits().se == y.bits().se &&
                              (x.flags() & ~zyr::xf::kPE) == (y.flags() & ~zyr::xf::kPE);
            if (!same && ++bad <= 3) ADD_FAILURE() << what << " cw " << std::hex << CW << " operands " << operand(p);
        }
        EXPECT_EQ(bad, 0) << what;
    };
    check("+", [](auto a, auto b) { return a + b; });
    check("-", [](auto a, auto b) { return a - b; });
    check("*", [](auto a, auto b) { return a * b; });
    check("/", [](auto a, auto b) { return a / b; });
    int bad = 0;
    for (const auto& p : ps) {
        soft::env = soft::Env{};
        const double x = soft::rd(X(zyr::xf::from_ldouble(p.first)));
        const unsigned fx = soft::env.sw;
        soft::env = soft::Env{};
        const double y = soft::rd(Y(zyr::xf::from_ldouble(p.first)));
        bad += of(x).m != of(y).m || (fx & ~zyr::xf::kPE) != (soft::env.sw & ~zyr::xf::kPE);
    }
    soft::env = soft::Env{};
    EXPECT_EQ(bad, 0) << "rd cw " << std::hex << CW;
}
TEST(SoftX87, InexactAlreadyRaised) {
    const std::vector<std::pair<ld, ld>> ps = operand_pairs(20000);
    inexact_left_out<0x037F>(ps);
    inexact_left_out<0x027F>(ps);
    inexact_left_out<0x0F7F>(ps);
    inexact_left_out<0x007F>(ps);
}

// A constant of the word kept after its first use: each use gives its bits
// and raises its flags again, as computing it would.
TEST(SoftX87, ConstantOfTheWord) {
    using X = soft::ext_under<0x027F>;
    const auto golden = [] { return (soft::sqrt(X(5)) - 1) / 2; };
    soft::env = soft::Env{};
    soft::env.cw = 0x027F;
    const double want = soft::rd(golden());
    const unsigned flags = soft::env.sw;
    EXPECT_EQ(flags, zyr::xf::kPE);
    for (int use = 0; use < 2; ++use) {
        soft::env.sw = 0;
        double d = 0;
        soft::rd_const_to<X>(d, golden);
        EXPECT_EQ(of(d).m, of(want).m) << "use " << use;
        EXPECT_EQ(soft::env.sw, flags) << "use " << use;
    }
    soft::env = soft::Env{};
}

}  // namespace

#else

TEST(SoftX87, NeedsTheX87Build) { GTEST_SKIP() << "compares the software unit with the x87 build's primitives"; }

#endif

// The software exponential step (2^f - 1) and logarithm against MPFR:
// correctly rounded to 64 bits in all four rounding directions, on random
// arguments over their whole domains, on the hardest cases found by
// tests/fp/hard_cases.cpp, and on the special operands.  Also: the tables
// against MPFR, the fast paths' error bounds, and the exponential's integer
// tail against the x87 sequence it replaces under every control word.
//
// ZYR_AH_SOFT_MATH_COUNT sets the random arguments per function (each in all
// four directions; default 10^7), ZYR_AH_TEST_THREADS the threads (default:
// all cores, at most 8).  The long run is documented in docs/building.md.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "soft_math_cases.h"
#include "soft_math_ref.h"
#include "testutil.h"

namespace {

using namespace zt;
using zyr::wide::U128;

unsigned threads() {
    const unsigned hw = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(env_count("ZYR_AH_TEST_THREADS", std::min(hw, 8u)));
}

#ifdef ZYR_AH_NO_INT128
constexpr std::uint64_t kDefaultCount = 2000000;  // the same code with 32-bit products
#else
constexpr std::uint64_t kDefaultCount = 10000000;
#endif

std::string hex(Ext80 b) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04x:%016llx (%La)", b.se, static_cast<unsigned long long>(b.sig), ld(b));
    return buf;
}

// Random arguments.  f: any sign; exponents over the whole extended range
// (a third), over the 2^-20..1 that the library uses (half), denormals (a
// sixth).  x: any positive double by its bits (a third: every binade,
// subnormals included), log-uniform over 1e-3..1e7 (a third), within 2^-20
// of 1 (a sixth), mantissas of [1, 2) (a sixth).
Ext80 random_f(std::mt19937_64& g) {
    const std::uint64_t r = g(), m = g();
    const std::uint16_t sign = (r & 1) ? 0x8000 : 0;
    switch (r >> 1 & 7) {
        case 0: case 1: return {m | (std::uint64_t(1) << 63), static_cast<std::uint16_t>(sign | (1 + (r >> 8) % 16382))};
        case 2: return {m & ~(std::uint64_t(1) << 63), sign};
        default: return {m | (std::uint64_t(1) << 63), static_cast<std::uint16_t>(sign | (16382 - (r >> 8) % 20))};
    }
}
std::uint64_t random_x(std::mt19937_64& g) {
    const std::uint64_t r = g(), m = g();
    double d;
    switch (r % 6) {
        case 0: case 1: {
            const std::uint64_t u = m >> 1;
            return u == 0 || (u >> 52) == 0x7FF || u == 0x3FF0000000000000u ? 0x3FF8000000000000u : u;
        }
        case 2: case 3: d = std::exp(std::log(1e-3) + std::log(1e10) * static_cast<double>(m >> 11) * 0x1p-53); break;
        case 4: {
            const std::int64_t k = static_cast<std::int64_t>(m % (std::uint64_t(1) << 33)) - (std::int64_t(1) << 32);
            return k == 0 ? 0x3FF0000000000001u : 0x3FF0000000000000u + k;
        }
        default: return 0x3FF0000000000000u | (m >> 12) | 1;
    }
    std::uint64_t u;
    std::memcpy(&u, &d, 8);
    return u == 0x3FF0000000000000u ? u + 1 : u;
}

double as_double(std::uint64_t u) {
    double d;
    std::memcpy(&d, &u, 8);
    return d;
}

// Runs check(reference, rng) count times over the threads; collects the
// first failures it reports.
template <class Check>
std::uint64_t parallel(std::uint64_t count, std::uint64_t seed, Check check, std::vector<std::string>& failures) {
    std::atomic<std::uint64_t> bad{0};
    std::mutex mu;
    std::vector<std::thread> pool;
    const unsigned n = threads();
    for (unsigned t = 0; t < n; ++t) {
        pool.emplace_back([&, t] {
            Reference ref;
            std::mt19937_64 g(seed * 1000003 + t);
            const std::uint64_t mine = count / n + (t < count % n);
            for (std::uint64_t i = 0; i < mine; ++i) {
                std::string msg = check(ref, g);
                if (msg.empty()) continue;
                ++bad;
                std::lock_guard<std::mutex> lock(mu);
                if (failures.size() < 10) failures.push_back(msg);
            }
        });
    }
    for (auto& th : pool) th.join();
    return bad;
}

std::string compare_exp2m1(Reference& ref, Ext80 f) {
    const auto want = ref.four(mpfr_exp2m1, ref.arg_ext(f));
    for (int rc = 0; rc < 4; ++rc) {
        const Ext80 got = zyr::exp2m1(f, Rc(rc));
        if (!same(got, want[rc]))
            return "exp2m1(" + hex(f) + ") " + kRcName[rc] + ": got " + hex(got) + ", want " + hex(want[rc]);
    }
    return {};
}

std::string compare_ln(Reference& ref, std::uint64_t x) {
    const auto want = ref.four(mpfr_log, ref.arg_double(as_double(x)));
    for (int rc = 0; rc < 4; ++rc) {
        Ext80 got{};
        const bool ok = zyr::ln_ext(x, Rc(rc), got);
        if (!ok || !same(got, want[rc])) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(x));
            return std::string("ln(") + buf + ") " + kRcName[rc] + ": got " + (ok ? hex(got) : "no value") +
                   ", want " + hex(want[rc]);
        }
    }
    return {};
}

// ---------------------------------------------------------------------------

TEST(SoftMath, Exp2m1MatchesMpfrOnRandomArgumentsInEveryDirection) {
    const std::uint64_t n = env_count("ZYR_AH_SOFT_MATH_COUNT", kDefaultCount);
    std::vector<std::string> failures;
    const std::uint64_t bad = parallel(n, 1, [](Reference& ref, std::mt19937_64& g) {
        return compare_exp2m1(ref, random_f(g));
    }, failures);
    for (const auto& f : failures) ADD_FAILURE() << f;
    EXPECT_EQ(bad, 0u) << "of " << n << " arguments, 4 directions each";
    RecordProperty("arguments", std::to_string(n));
}

TEST(SoftMath, LnMatchesMpfrOnRandomArgumentsInEveryDirection) {
    const std::uint64_t n = env_count("ZYR_AH_SOFT_MATH_COUNT", kDefaultCount);
    std::vector<std::string> failures;
    const std::uint64_t bad = parallel(n, 2, [](Reference& ref, std::mt19937_64& g) {
        return compare_ln(ref, random_x(g));
    }, failures);
    for (const auto& f : failures) ADD_FAILURE() << f;
    EXPECT_EQ(bad, 0u) << "of " << n << " arguments, 4 directions each";
    RecordProperty("arguments", std::to_string(n));
}

// The four results the reference derives from one evaluation are those that
// MPFR gives when asked for each direction.
TEST(SoftMath, ReferenceDerivesEachDirectionAsMpfrRoundsIt) {
    std::vector<std::string> failures;
    const std::uint64_t n = env_count("ZYR_AH_SOFT_MATH_COUNT", kDefaultCount) / 50;
    const std::uint64_t bad = parallel(n, 3, [](Reference& ref, std::mt19937_64& g) -> std::string {
        const Ext80 f = random_f(g);
        const std::uint64_t x = random_x(g);
        const auto a = ref.four(mpfr_exp2m1, ref.arg_ext(f));
        for (int rc = 0; rc < 4; ++rc)
            if (!same(a[rc], ref.direct(mpfr_exp2m1, ref.arg_ext(f), Rc(rc)))) return "exp2m1(" + hex(f) + ")";
        const auto b = ref.four(mpfr_log, ref.arg_double(as_double(x)));
        for (int rc = 0; rc < 4; ++rc)
            if (!same(b[rc], ref.direct(mpfr_log, ref.arg_double(as_double(x)), Rc(rc)))) return "ln(" + std::to_string(as_double(x)) + ")";
        return {};
    }, failures);
    for (const auto& f : failures) ADD_FAILURE() << f;
    EXPECT_EQ(bad, 0u);
}

// The hardest cases found: arguments whose exact result lies closest to a
// rounding boundary (generated with their expected results).
TEST(SoftMath, HardestCasesFound) {
    Reference ref;
    int checked = 0;
    for (const HardCase& c : kHardCases) {
        SCOPED_TRACE(testing::Message() << c.fn << " " << std::hex << c.se << ":" << c.m << std::dec << ", "
                                        << c.bits << " bits after the rounding bit");
        const bool is_ln = c.fn[0] == 'l';
        for (int rc = 0; rc < 4; ++rc) {
            Ext80 got{};
            if (is_ln)
                zyr::ln_ext(c.m, Rc(rc), got);
            else
                got = zyr::exp2m1({c.m, c.se}, Rc(rc));
            const Ext80 want = {c.want_m[rc], c.want_se[rc]};
            EXPECT_TRUE(same(got, want)) << kRcName[rc] << ": got " << hex(got) << ", want " << hex(want);
            const Ext80 mpfr = is_ln ? ref.direct(mpfr_log, ref.arg_double(as_double(c.m)), Rc(rc))
                                     : ref.direct(mpfr_exp2m1, ref.arg_ext({c.m, c.se}), Rc(rc));
            EXPECT_TRUE(same(mpfr, want)) << "table disagrees with MPFR, " << kRcName[rc];
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

// The exact paths at every precision they may raise to agree with the
// table of hard cases (no known argument needs more than the first).
TEST(SoftMath, ExactPathsDecideAlikeAtEveryPrecision) {
    int decided = 0;
    for (const HardCase& c : kHardCases) {
        const bool is_ln = c.fn[0] == 'l';
        if (!is_ln && ((c.se & 0x7FFF) == 0 || (c.se & 0x7FFF) >= 0x3FFF)) continue;  // normal |f| < 1
        for (int limbs : zyr::wide::kLimbSteps) {
            for (int rc = 0; rc < 4; ++rc) {
                Ext80 got{};
                const bool ok = is_ln ? zyr::ln_exact(c.m, Rc(rc), limbs, got)
                                      : zyr::exp2m1_exact({c.m, c.se}, Rc(rc), limbs, got);
                EXPECT_TRUE(ok) << c.fn << " " << std::hex << c.m << std::dec << " at " << limbs << " limbs";
                const Ext80 want = {c.want_m[rc], c.want_se[rc]};
                EXPECT_TRUE(!ok || same(got, want)) << c.fn << " " << std::hex << c.m << std::dec << " at "
                                                    << limbs << " limbs, " << kRcName[rc];
                decided += ok;
            }
        }
    }
    EXPECT_GT(decided, 0);
}

TEST(SoftMath, SpecialOperands) {
    constexpr std::uint64_t kTop = std::uint64_t(1) << 63;
    struct Row {
        Ext80 f, want;  // the same in every direction
    } rows[] = {
        {{0, 0}, {0, 0}},                            // +0
        {{0, 0x8000}, {0, 0x8000}},                  // -0
        {{kTop, 0x3FFF}, {kTop, 0x3FFF}},            // 2^1 - 1 = 1
        {{kTop, 0xBFFF}, {kTop, 0xBFFE}},            // 2^-1 - 1 = -1/2
        {{kTop, 0x7FFF}, {kTop, 0x7FFF}},            // +inf
        {{kTop, 0xFFFF}, {kTop, 0xBFFF}},            // 2^-inf - 1 = -1
        {{kTop | 1, 0x7FFF}, {kTop | 1, 0x7FFF}},    // NaN, any NaN
    };
    for (const Row& r : rows)
        for (int rc = 0; rc < 4; ++rc)
            EXPECT_TRUE(same(zyr::exp2m1(r.f, Rc(rc)), r.want)) << hex(r.f) << " " << kRcName[rc];
    // The smallest denormals and the smallest normal, against MPFR.
    Reference ref;
    for (const Ext80 f : {Ext80{1, 0}, Ext80{1, 0x8000}, Ext80{3, 0}, Ext80{kTop, 1}, Ext80{kTop - 1, 0x8000}})
        EXPECT_EQ(compare_exp2m1(ref, f), "");
    // ln 1 = +0 in every direction; the caller handles 0, negatives,
    // infinities and NaNs (see test_fpenv for their exceptions).
    for (int rc = 0; rc < 4; ++rc) {
        Ext80 got{1, 1};
        EXPECT_TRUE(zyr::ln_ext(0x3FF0000000000000u, Rc(rc), got));
        EXPECT_TRUE(same(got, {0, 0})) << kRcName[rc];
        const std::uint64_t others[] = {0x0000000000000000u, 0x8000000000000000u, 0xC014000000000000u,
                                        0x7FF0000000000000u, 0xFFF0000000000000u, 0x7FF8000000000000u,
                                        0x7FF0000000000001u};
        for (std::uint64_t x : others)
            EXPECT_FALSE(zyr::ln_ext(x, Rc(rc), got)) << std::hex << x;
    }
    // Extremes of the domain, against MPFR.
    const std::uint64_t extremes[] = {1, 2, 0x000FFFFFFFFFFFFFu, 0x0010000000000000u, 0x7FEFFFFFFFFFFFFFu,
                                      0x3FEFFFFFFFFFFFFFu, 0x3FF0000000000001u, 0x4024000000000000u};
    for (std::uint64_t x : extremes)
        EXPECT_EQ(compare_ln(ref, x), "");
}

// ln 10 from its table is ln(10) as the logarithm rounds it, and as MPFR does.
TEST(SoftMath, Ln10TableIsTheRoundedLogarithmOfTen) {
    Reference ref;
    for (int rc = 0; rc < 4; ++rc) {
#if ZYR_AH_X87
        const Ext80 table = ext80(zyr::kLn10[rc]);
#else  // the software unit's table, converted from its literals at compile time
        const Ext80 table = zyr::kLn10[rc].bits();
#endif
        Ext80 computed{};
        ASSERT_TRUE(zyr::ln_ext(0x4024000000000000u, Rc(rc), computed));
        EXPECT_TRUE(same(table, computed)) << kRcName[rc];
        EXPECT_TRUE(same(table, ref.direct(mpfr_log, ref.arg_double(10), Rc(rc)))) << kRcName[rc];
    }
}

// ---------------------------------------------------------------------------
// The fast paths: the approximation each rounds lies within its stated error
// bound of the exact value (MPFR at 256 bits).  The largest ratio seen is
// reported; the bounds leave about a factor 2.

struct BoundStats {
    std::atomic<std::uint64_t> undecided{0};
    std::mutex mu;
    double worst = 0;
};

std::string within_bound(Reference& ref, const zyr::wide::Approx& a, mpfr_srcptr exact, BoundStats& st) {
    mpfr_t v;
    mpfr_init2(v, 320);
    mpfr_set_ui(v, a.x.hi, MPFR_RNDN);
    mpfr_mul_2ui(v, v, 64, MPFR_RNDN);
    mpfr_add_ui(v, v, a.x.lo, MPFR_RNDN);
    mpfr_mul_2si(v, v, a.e, MPFR_RNDN);
    if (a.neg) mpfr_neg(v, v, MPFR_RNDN);
    mpfr_sub(v, v, exact, MPFR_RNDN);
    mpfr_mul_2si(v, v, -a.e, MPFR_RNDN);
    const double ratio = std::fabs(mpfr_get_d(v, MPFR_RNDN)) / static_cast<double>(a.err);
    mpfr_clear(v);
    (void)ref;
    for (int rc = 0; rc < 4; ++rc) {
        Ext80 out;
        st.undecided += !zyr::wide::round_ext(a.x, a.e, a.err, a.neg, Rc(rc), out);
    }
    {
        std::lock_guard<std::mutex> lock(st.mu);
        st.worst = std::max(st.worst, ratio);
    }
    return ratio <= 1 ? "" : "error " + std::to_string(ratio) + " times the bound";
}

TEST(SoftMath, FastPathsStayWithinTheirErrorBounds) {
    const std::uint64_t n = env_count("ZYR_AH_SOFT_MATH_COUNT", kDefaultCount) / 20;
    BoundStats se, sl, sw;
    std::vector<std::string> failures;
    std::uint64_t bad = parallel(n, 4, [&](Reference& ref, std::mt19937_64& g) -> std::string {
        Ext80 f = random_f(g);
        if ((f.se & 0x7FFF) == 0) f.se |= 1, f.sig |= std::uint64_t(1) << 63;  // normal f for the fast path
        const std::string a = within_bound(ref, zyr::exp2m1_approx(f), ref.precise(mpfr_exp2m1, ref.arg_ext(f)), se);
        if (!a.empty()) return "exp2m1(" + hex(f) + "): " + a;
        const std::uint64_t x = random_x(g);
        const std::string b = within_bound(ref, zyr::ln_approx(x), ref.precise(mpfr_log, ref.arg_double(as_double(x))), sl);
        if (!b.empty()) return "ln(" + std::to_string(as_double(x)) + "): " + b;
        // 2^f to double: 2^(K/512 + G 2^-73) within 2^-65, G at its ends too.
        const std::uint64_t K = g() % 512, r = g(), G = (r & 3) == 0 ? 0 : (r & 3) == 1 ? ~std::uint64_t(0) : g();
        mpfr_t e;
        mpfr_init2(e, 256);
        mpfr_set_ui(e, G, MPFR_RNDN);
        mpfr_mul_2si(e, e, -73, MPFR_RNDN);
        mpfr_add_d(e, e, static_cast<double>(K) / 512, MPFR_RNDN);
        const std::string w = within_bound(ref, {zyr::e2::exp2_w(K, G), -127, std::uint64_t(1) << 62, false},
                                           ref.precise(mpfr_exp2, e), sw);
        mpfr_clear(e);
        return w.empty() ? w : "2^(" + std::to_string(K) + "/512 + " + std::to_string(G) + " 2^-73): " + w;
    }, failures);
    const std::uint64_t random_undecided[2] = {se.undecided, sl.undecided};
    Reference ref;
    for (const HardCase& c : kHardCases) {
        const bool is_ln = c.fn[0] == 'l';
        if (!is_ln && ((c.se & 0x7FFF) == 0 || (c.se & 0x7FFF) >= 0x3FFF)) continue;  // not the fast path's
        const std::string r =
            is_ln ? within_bound(ref, zyr::ln_approx(c.m), ref.precise(mpfr_log, ref.arg_double(as_double(c.m))), sl)
                  : within_bound(ref, zyr::exp2m1_approx({c.m, c.se}), ref.precise(mpfr_exp2m1, ref.arg_ext({c.m, c.se})), se);
        if (!r.empty()) {
            ++bad;
            failures.push_back(std::string(c.fn) + " hard case: " + r);
        }
    }
    for (const auto& f : failures) ADD_FAILURE() << f;
    EXPECT_EQ(bad, 0u);
    std::printf("      largest error / bound: exp2m1 %.3f, ln %.3f, 2^f to double %.3f; random arguments left to "
                "the exact path, of %llu x 4 directions: exp2m1 %llu, ln %llu\n",
                se.worst, sl.worst, sw.worst, static_cast<unsigned long long>(n),
                static_cast<unsigned long long>(random_undecided[0]),
                static_cast<unsigned long long>(random_undecided[1]));
}

// ---------------------------------------------------------------------------
// The exponential's integer tail (FRNDINT, FSUB, +1 at the caller's
// precision, FSCALE) gives what the x87 instructions give around the same
// F2XM1 step, under every precision and rounding setting.  (The x87 build's
// sequence; test_soft_x87.cpp compares the software unit's with it.)
#if ZYR_AH_X87

struct Tail {
    bool integer, integer_double;  // the integer tails answered
    Ext80 got, want;
    std::uint64_t got_double, want_double;
};

// y = x log2 e and both tails, all under the control word in force; the
// x87 result also stored to double (FSTP m64) for the tail that rounds so.
[[gnu::noinline]] Tail both_tails(long double x, std::uint16_t cw) {
    long double y;
    __asm__ volatile("fldl2e\n\tfmulp" : "=t"(y) : "0"(x) : "st(1)");
    Tail t;
    t.integer = zyr::exp_tail(ext80(y), cw, t.got);
    t.integer_double = zyr::exp_tail_double(ext80(y), cw, t.got_double);
    const long double h = zyr::hw::exp2_x87(y);
    t.want = ext80(h);
    __asm__ volatile("fstpl %0" : "=m"(t.want_double) : "t"(h) : "st");
    return t;
}

TEST(SoftMath, ExponentialTailMatchesTheX87Sequence) {
    std::mt19937_64 g(5);
    std::vector<long double> xs;
    for (int i = 0; i < 24000; ++i) {
        const std::int64_t r = static_cast<std::int64_t>(g());
        // e^x within about 2^-63 of a double's midpoint or of a double,
        // where the double path must leave the decision to the exact one.
        const long double d = 1 + static_cast<long double>(g() >> 12) * 0x1p-52L;
        const long double near_tie = std::log(d + ((i & 8) ? 0x1p-53L : 0)) + (r % 40) * 0.69314718055994530942L;
        switch (i % 8) {
            case 6: case 7: xs.push_back(near_tie); continue;
            case 0: xs.push_back(r * 0x1p-58L); break;                       // |x| < 32
            case 1: xs.push_back(r * 0x1p-50L); break;                       // |x| < 8192
            case 2: xs.push_back(std::ldexp(static_cast<long double>(r), -63 - static_cast<int>(g() % 80))); break;
            case 3: xs.push_back((r % 20000) * 0.6931471805599453094L + (r >> 40) * 0x1p-100L); break;  // f near 0
            case 4: xs.push_back((r % 4000) * 0.34657359027997265471L); break;  // f near +-1/2
            default: xs.push_back((r < 0 ? -1 : 1) * (700 + (r >> 8) * 0x1p-49L)); break;  // double range edges
        }
    }
    for (std::uint16_t pc : {0x0000, 0x0100, 0x0200, 0x0300}) {
        for (std::uint16_t rc : {kRcNearest, kRcDown, kRcUp, kRcZero}) {
            const std::uint16_t cw = static_cast<std::uint16_t>(0x007F | pc | rc);
            int integer = 0, bad = 0, bad_double = 0;
            {
                ScopedCw scope(cw);
                for (long double x : xs) {
                    const Tail t = both_tails(x, cw);
                    integer += t.integer;
                    bad += t.integer && !same(t.got, t.want);
                    bad_double += t.integer_double && t.got_double != t.want_double;
                }
            }
            SCOPED_TRACE(testing::Message() << "cw=" << std::hex << cw);
            EXPECT_EQ(bad, 0);
            EXPECT_EQ(bad_double, 0);
            if (pc == 0x0100)
                EXPECT_EQ(integer, 0) << "the reserved precision setting is the hardware's";
            else
                EXPECT_GT(integer, static_cast<int>(xs.size()) * 2 / 3) << "integer tail hardly used";
        }
    }
}

#endif  // ZYR_AH_X87

// ---------------------------------------------------------------------------
// Every table entry is its exact value rounded to nearest, as MPFR has it.

namespace exp_tables {
namespace wide = zyr::wide;
#include "fp/exp2m1_table.h"
}  // namespace exp_tables
namespace ln_tables {
namespace wide = zyr::wide;
#include "fp/ln_table.h"
}  // namespace ln_tables

// round(v * 2^scale) == n, a 128-bit integer (two's complement if v < 0).
bool fixed_is(mpfr_srcptr v, int scale, U128 n) {
    mpfr_t a, b;
    mpfr_init2(a, 400);
    mpfr_init2(b, 400);
    mpfr_mul_2si(a, v, scale, MPFR_RNDN);
    mpfr_rint(a, a, MPFR_RNDN);
    const bool neg = mpfr_sgn(v) < 0;
    const U128 m = neg ? zyr::wide::neg(n) : n;
    mpfr_set_ui(b, m.hi, MPFR_RNDN);
    mpfr_mul_2ui(b, b, 64, MPFR_RNDN);
    mpfr_add_ui(b, b, m.lo, MPFR_RNDN);
    if (neg) mpfr_neg(b, b, MPFR_RNDN);
    const bool eq = mpfr_equal_p(a, b);
    mpfr_clear(a);
    mpfr_clear(b);
    return eq;
}

TEST(SoftMath, TablesMatchMpfr) {
    mpfr_t v, t;
    mpfr_init2(v, 300);
    mpfr_init2(t, 300);
    for (int k = 0; k < 128; ++k) {
        mpfr_set_si_2exp(t, k, -7, MPFR_RNDN);
        mpfr_exp2(v, t, MPFR_RNDN);
        EXPECT_TRUE(fixed_is(v, 127, exp_tables::kT1[k])) << "T1[" << k << "]";
        mpfr_set_si_2exp(t, k, -14, MPFR_RNDN);
        mpfr_exp2(v, t, MPFR_RNDN);
        EXPECT_TRUE(fixed_is(v, 127, exp_tables::kT2[k])) << "T2[" << k << "]";
        mpfr_set_ui_2exp(t, ln_tables::kC1[k], -10, MPFR_RNDN);
        mpfr_log(v, t, MPFR_RNDN);
        mpfr_neg(v, v, MPFR_RNDN);
        EXPECT_TRUE(fixed_is(v, 128, ln_tables::kL1[k])) << "L1[" << k << "]";
        mpfr_set_ui_2exp(t, ln_tables::kC2[k], -12, MPFR_RNDN);
        mpfr_log(v, t, MPFR_RNDN);
        mpfr_neg(v, v, MPFR_RNDN);
        EXPECT_TRUE(fixed_is(v, 128, ln_tables::kL2[k])) << "L2[" << k << "]";
    }
    for (int k = 0; k < 512; ++k) {
        mpfr_set_si_2exp(t, k, -9, MPFR_RNDN);
        mpfr_exp2(v, t, MPFR_RNDN);
        EXPECT_TRUE(fixed_is(v, 127, exp_tables::kT9[k])) << "T9[" << k << "]";
    }
    mpfr_const_log2(v, MPFR_RNDN);
    EXPECT_TRUE(fixed_is(v, 128, ln_tables::kLn2));
    EXPECT_TRUE(fixed_is(v, 128, exp_tables::kC1));
    // c_k = ln2^k / k!
    const struct {
        int k, scale;
        U128 value;
    } coeffs[] = {{2, 128, exp_tables::kC2Wide}, {2, 66, {0, exp_tables::kC2}}, {3, 68, {0, exp_tables::kC3}},
                  {4, 69, {0, exp_tables::kC4}}, {5, 72, {0, exp_tables::kC5}}, {6, 75, {0, exp_tables::kC6}},
                  {1, 64, {0, exp_tables::kD1}}, {2, 64, {0, exp_tables::kD2}}, {3, 55, {0, exp_tables::kD3}},
                  {4, 64, {0, exp_tables::kD4}}, {5, 55, {0, exp_tables::kD5}}};
    for (const auto& c : coeffs) {
        mpfr_const_log2(t, MPFR_RNDN);
        mpfr_pow_ui(v, t, c.k, MPFR_RNDN);
        mpfr_fac_ui(t, c.k, MPFR_RNDN);
        mpfr_div(v, v, t, MPFR_RNDN);
        EXPECT_TRUE(fixed_is(v, c.scale, c.value)) << "c" << c.k;
    }
    for (const auto& c : {std::pair<int, std::int64_t>{3, ln_tables::kInv3}, {5, ln_tables::kInv5}, {6, ln_tables::kInv6},
                          {7, ln_tables::kInv7}}) {
        mpfr_set_ui(v, 1, MPFR_RNDN);
        mpfr_div_ui(v, v, c.first, MPFR_RNDN);
        EXPECT_TRUE(fixed_is(v, 64, {0, static_cast<std::uint64_t>(c.second)})) << "1/" << c.first;
    }
    mpfr_clear(v);
    mpfr_clear(t);
}

}  // namespace

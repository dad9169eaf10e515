// The library under the caller's x87 environment: precision control,
// rounding control, masked exceptions (IEEE default results, sticky flags
// left for the caller) and unmasked exceptions (SIGFPE at the failing
// operation, with the outputs written so far and nothing after).  Where the
// library computes in software the same tests run under its own control
// word and flags; there nothing traps, and the x87 unit's own register
// stack is not involved.
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <thread>

#include "testutil.h"
#include "traps.h"
#include "zyr_ah.h"
#include "air/solvers.h"

namespace {

using namespace zt;

constexpr double kP = 101325;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr std::uint16_t kDE = 0x02;  // denormal-operand flag

using Slots = std::array<double, 7>;

// What the caller leaves in the outputs: a distinct value per slot, so that an
// untouched slot is recognisable.
Slots sentinels() {
    Slots s;
    for (int i = 0; i < 7; ++i) s[i] = -9000.5 - i;
    return s;
}

int32_t call(Calc f, double a, double b, double p, Slots& s) {
    return f(a, b, p, &s[TS], &s[TH], &s[TR], &s[HR], &s[OM], &s[V], &s[H]);
}

struct CalcCase {
    const char* name;
    Calc f;
    double a, b;
};

// Every calculator with an ordinary state at one atmosphere.
const CalcCase kCalcs[] = {
    {"zyr_tshr", zyr_tshr, 20, 0.5},   {"zyr_tstr", zyr_tstr, 20, 9.3},
    {"zyr_tsth", zyr_tsth, 25, 18},    {"zyr_tsom", zyr_tsom, 30, 0.01},
    {"zyr_tsh", zyr_tsh, 20, 40},      {"zyr_hrom", zyr_hrom, 0.5, 0.0073},
    {"zyr_hrh", zyr_hrh, 0.5, 50},     {"zyr_hrtr", zyr_hrtr, 0.5, 10},
    {"zyr_hrth", zyr_hrth, 0.5, 15},   {"zyr_omh", zyr_omh, 0.01, 50},
    {"zyr_omth", zyr_omth, 0.01, 20},  {"zyr_htr", zyr_htr, 50, 10},
    {"zyr_hth", zyr_hth, 50, 17.764},  {"zyr_trth", zyr_trth, 10, 15},
    {"zyr_tsv", zyr_tsv, 20, 0.84},
};

// The four property functions behind one signature.
struct PropCase {
    const char* name;
    double (*f)(double, double);
    double a, b;
};
const PropCase kProps[] = {
    {"zyr_psat(25)", [](double t, double) { return zyr_psat(t); }, 25, 0},
    {"zyr_tsat(101325)", [](double pv, double) { return zyr_tsat(pv); }, 101325, 0},
    {"zyr_humspe(2000, p)", zyr_humspe, 2000, kP},
    {"zyr_enthalp(25, 0.01)", zyr_enthalp, 25, 0.01},
};

#if defined(ZYR_AH_SOFT_X87)
void raise_flags(std::uint16_t flags) { zyr_ah_set_status_flags(zyr_ah_get_status_flags() | flags); }
#else
// Sets sticky exception flags without raising anything: they are masked
// under every control word used here.
void raise_flags(std::uint16_t flags) {
    struct {
        std::uint32_t cw, sw, tw, rest[4];
    } env;
    __asm__ volatile("fnstenv %0" : "=m"(env));
    env.sw |= flags;
    __asm__ volatile("fldenv %0" : : "m"(env));
}
#endif

// The x87 unit's tag word: all ones when its register stack is empty, as
// every call must leave it (in the software build too, which must not use
// it at all).  FNSTENV masks every exception after storing; the FLDCW
// undoes that.
std::uint16_t tag_word() {
#if defined(__x86_64__) || defined(__i386__)
    struct {
        std::uint32_t cw, sw, tw, rest[4];
    } env;
    __asm__ volatile("fnstenv %0\n\tfldcw %0" : "+m"(env));
    return static_cast<std::uint16_t>(env.tw);
#else
    return 0xFFFF;  // no x87 unit
#endif
}

// ---------------------------------------------------------------------------
// The control word and the caller's flags are left exactly as found.

TEST(FpEnvControlWord, EveryExportLeavesControlWordFlagsAndStackAsFound) {
    const std::uint16_t words[] = {
        kCw64, kCw53, kCw64 | kRcDown, kCw64 | kRcUp, kCw64 | kRcZero, kCw53 | kRcUp,
        0x007F,  // 24-bit precision
        kCw64Traps, kCw53Traps,
    };
    const std::uint16_t preset = kDE | kUE;  // nothing here raises these
    for (std::uint16_t cw : words) {
        for (const auto& c : kCalcs) {
            SCOPED_TRACE(testing::Message() << c.name << " cw=" << std::hex << cw);
            Slots s = sentinels();
            int32_t st = 0;
            std::uint16_t tw = 0;
            const Outcome o = under_cw(cw, [&] {
                raise_flags(preset);
                st = call(c.f, c.a, c.b, kP, s);
                tw = tag_word();
            });
            ASSERT_FALSE(o.trapped);
            EXPECT_EQ(o.cw, cw);
            EXPECT_EQ(o.sw & preset, preset) << "caller's flags cleared";
            EXPECT_EQ(o.sw & (kIE | kZE | kOE), 0);
            EXPECT_EQ(tw, 0xFFFF) << "x87 register stack not empty";
            EXPECT_EQ(st, ZYR_AH_OK);
        }
        for (const auto& c : kProps) {
            SCOPED_TRACE(testing::Message() << c.name << " cw=" << std::hex << cw);
            volatile double r = 0;
            std::uint16_t tw = 0;
            const Outcome o = under_cw(cw, [&] {
                raise_flags(preset);
                r = c.f(c.a, c.b);
                tw = tag_word();
            });
            ASSERT_FALSE(o.trapped);
            EXPECT_EQ(o.cw, cw);
            EXPECT_EQ(o.sw & preset, preset) << "caller's flags cleared";
            EXPECT_EQ(tw, 0xFFFF) << "x87 register stack not empty";
            EXPECT_TRUE(std::isfinite(r));
        }
    }
}

// ---------------------------------------------------------------------------
// Precision control.

TEST(FpEnvPrecision, SaturationFiguresUnder64And53BitPrecision) {
    // From its bits: g++ 12 for i686 with -frounding-math puts denorm_min()
    // into this table's constant image as a 12-byte long double, moving every
    // later member.
    const double tiny = from_bits(1);
    struct Row {
        const char* name;
        double (*f)(double);
        double arg, at64, at53;
    } rows[] = {
        {"psat(25)", zyr_psat, 25, 3168.3990164394713, 3168.399016439472},
        {"psat(0)", zyr_psat, 0.0, 611.2234388984114, 611.2234388984109},
        {"psat(-0)", zyr_psat, -0.0, 611.2234388984114, 611.2234388984109},
        // Water branch, but the quotient vanishes beside 2.7862 at either
        // precision, so the exponent and the result are those of psat(0).
        {"psat(denorm_min)", zyr_psat, tiny, 611.2234388984114, 611.2234388984109},
        // psat(0) itself is the branch pressure: at 64 bits this argument
        // equals it (ice); at 53 bits it lies above it (water).
        {"tsat(611.2234388984114)", zyr_tsat, 611.2234388984114, 2.787784605138249e-16,
         3.159227836054298e-16},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        double got64, got53;
        {
            ScopedCw cw(kCw64);
            got64 = r.f(r.arg);
        }
        {
            ScopedCw cw(kCw53);
            got53 = r.f(r.arg);
        }
        EXPECT_TRUE(same(got64, r.at64)) << "64-bit";
        EXPECT_TRUE(same(got53, r.at53)) << "53-bit";
    }
}

// 1.006 * 25 formed at 64 bits exceeds the double 25.15, so the humidity
// ratio is slightly negative and zyr_tsh fails; at 53 bits the product rounds
// to that double, the ratio is exactly 0 and the test lets it through.
TEST(FpEnvPrecision, TshAtTheZeroRatioBoundaryDependsOnPrecision) {
    // Through volatiles, so that the relation is evaluated here at run time.
    volatile double ts = 25, h = 25.15;
    {
        ScopedCw cw(kCw64);
        EXPECT_TRUE(same(zyr::rd(zyr::om_of_tsh(ts, h)), -5.580879815474982e-19));
        Slots s = sentinels();
        EXPECT_EQ(call(zyr_tsh, 25, 25.15, kP, s), ZYR_AH_FAIL);
        EXPECT_TRUE(same(s[OM], -5.580879815474982e-19));
        const Slots untouched = sentinels();
        for (Slot k : {TH, TR, HR, V}) EXPECT_TRUE(same(s[k], untouched[k])) << slot_name(k);
    }
    {
        ScopedCw cw(kCw53);
        EXPECT_TRUE(same(zyr::rd(zyr::om_of_tsh(ts, h)), 0.0));
        Slots s = sentinels();
        EXPECT_EQ(call(zyr_tsh, 25, 25.15, kP, s), ZYR_AH_OK);
        // Dry air: the chain completes with zero humidity.
        EXPECT_TRUE(same(s[TS], 25));
        EXPECT_TRUE(same(s[HR], 0.0));
        EXPECT_TRUE(same(s[OM], 0.0));
    }
}

// A calculator writes its two given inputs as they are, and the two values
// the last calculator of its chain receives come back unchanged (seven
// distinct variables).  Copying a double is no arithmetic: a load only
// widens it and its store is exact, under any precision control.  Inputs
// with all 53 bits in use, so that rounding one to 24 bits would show; the
// first row is the case that once came back rounded under 007F, on an
// emulated unit (emulated_x87_rounds_loads).
void given_inputs_come_back(std::initializer_list<std::uint16_t> words) {
    struct Row {
        const char* name;
        Calc f;
        double a, b;
        Slot sa, sb;          // the slots of the two inputs
        bool a_back, b_back;  // handed down to the end of the chain
    } rows[] = {
        {"zyr_tshr", zyr_tshr, 41.94456482324992, 0.43340259644328083, TS, HR, true, true},
        {"zyr_tsth", zyr_tsth, 41.94456482324992, 23.456789012345678, TS, TH, true, true},
        {"zyr_tsom", zyr_tsom, 41.94456482324992, 0.012345678901234567, TS, OM, true, false},
        {"zyr_tstr", zyr_tstr, 41.94456482324992, 15.123456789012345, TS, TR, true, false},
        {"zyr_tsv", zyr_tsv, 41.94456482324992, 0.91234567890123456, TS, V, true, false},
        {"zyr_tsh", zyr_tsh, 41.94456482324992, 61.234567890123456, TS, H, true, false},
        {"zyr_hrom", zyr_hrom, 0.43340259644328083, 0.012345678901234567, HR, OM, true, false},
        {"zyr_hrh", zyr_hrh, 0.43340259644328083, 61.234567890123456, HR, H, true, false},
        {"zyr_hrtr", zyr_hrtr, 0.43340259644328083, 15.123456789012345, HR, TR, true, false},
        {"zyr_hrth", zyr_hrth, 0.43340259644328083, 23.456789012345678, HR, TH, false, true},
        {"zyr_hth", zyr_hth, 61.234567890123456, 23.456789012345678, H, TH, false, true},
    };
    for (const std::uint16_t cw : words) {
        for (const Row& r : rows) {
            SCOPED_TRACE(testing::Message() << r.name << " cw=" << std::hex << cw);
            Slots s = sentinels();
            int32_t st = 0;
            {
                ScopedCw scope(cw);
                st = call(r.f, r.a, r.b, kP, s);
            }
            EXPECT_EQ(st, ZYR_AH_OK);
            if (r.a_back) EXPECT_TRUE(same(s[r.sa], r.a)) << slot_name(r.sa);
            if (r.b_back) EXPECT_TRUE(same(s[r.sb], r.b)) << slot_name(r.sb);
        }
    }
}

TEST(FpEnvPrecision, GivenInputsComeBackUnchangedAt64And53Bits) {
    given_inputs_come_back({kCw64, kCw64 | kRcDown, kCw64 | kRcUp, kCw64 | kRcZero, kCw53, kCw53 | kRcDown,
                            kCw53 | kRcUp, kCw53 | kRcZero});
}

TEST(FpEnvPrecision, GivenInputsComeBackUnchangedAt24Bits) {
    if (emulated_x87_rounds_loads()) GTEST_SKIP() << kEmulatedLoads;
    given_inputs_come_back({0x007F, 0x007F | kRcDown, 0x007F | kRcUp, 0x007F | kRcZero});
}

// ---------------------------------------------------------------------------
// Every calculator follows the caller's precision and rounding: under each
// other setting the state stays the same to within the searches' tolerance
// but not to the bit.  A library that forced its own precision or rounding
// mode would give the round-to-nearest, 64-bit state bit for bit.

TEST(FpEnvSettings, CalculatorsFollowPrecisionAndRoundingControl) {
    const std::uint16_t words[] = {kCw53, kCw64 | kRcDown, kCw64 | kRcUp, kCw64 | kRcZero,
                                   kCw53 | kRcZero};
    for (const auto& c : kCalcs) {
        Slots ref = sentinels();
        {
            ScopedCw cw(kCw64);
            ASSERT_EQ(call(c.f, c.a, c.b, kP, ref), ZYR_AH_OK) << c.name;
        }
        for (std::uint16_t w : words) {
            SCOPED_TRACE(testing::Message() << c.name << " cw=" << std::hex << w);
            Slots s = sentinels();
            {
                ScopedCw cw(w);
                ASSERT_EQ(call(c.f, c.a, c.b, kP, s), ZYR_AH_OK);
            }
            int differing = 0;
            for (int k = 0; k < 7; ++k) {
                EXPECT_TRUE(near(s[k], ref[k], 1e-8)) << slot_name(k);
                differing += bits(s[k]) != bits(ref[k]);
            }
            EXPECT_GT(differing, 0) << "state identical to the 64-bit round-to-nearest one";
        }
    }
}

// Directed rounding of the saturation functions.  The results are inexact,
// so rounding down and up must give different doubles.  Where every
// intermediate (and the integer part taken inside the exponential) is
// positive, rounding toward zero is rounding down at every step and the two
// agree to the bit.  psat is dominated by its final rounding (the exponential
// and logarithm carry 11 bits more than a double), so there the directed
// results also bracket the nearest one within two units in the last place.
TEST(FpEnvSettings, SaturationFunctionsRoundInTheCallersDirection) {
    struct Row {
        const char* name;
        double (*f)(double);
        double arg;
        bool all_positive, exp_dominated;
    } rows[] = {
        {"psat(25)", zyr_psat, 25, true, true},
        {"psat(100)", zyr_psat, 100, true, true},
        {"psat(-10)", zyr_psat, -10, false, true},
        {"tsat(101325)", zyr_tsat, 101325, true, false},
        {"tsat(10000)", zyr_tsat, 10000, true, false},
        {"tsat(100)", zyr_tsat, 100, false, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        auto at = [&](std::uint16_t rc) {
            ScopedCw cw(kCw64 | rc);
            return r.f(r.arg);
        };
        const double nearest = at(kRcNearest), down = at(kRcDown), up = at(kRcUp), zero = at(kRcZero);
        EXPECT_LT(down, up);
        if (r.all_positive) EXPECT_TRUE(same(zero, down)) << "toward zero";
        if (r.exp_dominated) {
            EXPECT_LE(down, nearest);
            EXPECT_LE(nearest, up);
            EXPECT_LE(ulps(down, up), 2);
        }
    }
}

// ---------------------------------------------------------------------------
// Masked exceptions: IEEE default results flow through, the flags stay set
// for the caller to read, and nothing traps.

TEST(FpEnvMasked, PropertyFunctionsGiveDefaultResultsAndLeaveTheFlags) {
    struct Row {
        const char* name;
        double (*f)(double, double);
        double a, b;
        double want;             // NaN: any NaN
        std::uint16_t flags;     // exactly these of IE, ZE, OE
    } rows[] = {
        {"humspe(p, p)", zyr_humspe, kP, kP, kInf, kZE},
        {"humspe(0, 0)", zyr_humspe, 0, 0, kNaN, kIE},
        {"tsat(0)", [](double x, double) { return zyr_tsat(x); }, 0, 0, kNaN, kZE | kIE},
        {"tsat(-5)", [](double x, double) { return zyr_tsat(x); }, -5, 0, kNaN, kIE},
        {"tsat(+inf)", [](double x, double) { return zyr_tsat(x); }, kInf, 0, kNaN, kIE},
        {"tsat(-inf)", [](double x, double) { return zyr_tsat(x); }, -kInf, 0, kNaN, kIE},
        // A quiet NaN raises invalid operation only at an ordered comparison;
        // the arithmetic it flows through stays silent.
        {"tsat(NaN)", [](double x, double) { return zyr_tsat(x); }, kNaN, 0, kNaN, kIE},
        {"psat(NaN)", [](double x, double) { return zyr_psat(x); }, kNaN, 0, kNaN, kIE},
        {"psat(+inf)", [](double x, double) { return zyr_psat(x); }, kInf, 0, kNaN, kIE},
        {"psat(-inf)", [](double x, double) { return zyr_psat(x); }, -kInf, 0, kNaN, kIE},
        {"psat(-272.67)", [](double x, double) { return zyr_psat(x); }, -272.67, 0, kInf, kOE},
        // Finite in extended precision, beyond the double range.
        {"psat(-279.3)", [](double x, double) { return zyr_psat(x); }, -279.3, 0, kInf, kOE},
        {"psat(-272.66)", [](double x, double) { return zyr_psat(x); }, -272.66, 0, 0.0, 0},
    };
    for (const std::uint16_t cw : {kCw64, kCw53}) {
        for (const auto& r : rows) {
            SCOPED_TRACE(testing::Message() << r.name << " cw=" << std::hex << cw);
            volatile double got = 0;
            const Outcome o = under_cw(cw, [&] { got = r.f(r.a, r.b); });
            ASSERT_FALSE(o.trapped);
            EXPECT_TRUE(same(got, r.want));
            EXPECT_EQ(o.sw & (kIE | kZE | kOE), r.flags);
            EXPECT_EQ(o.cw, cw);
        }
    }
}

// A NaN residual compares unordered, which counts as "not greater": every
// iteration keeps the a side and the search ends just inside a.
TEST(FpEnvMasked, SearchWithNaNResidualKeepsTheASide) {
    struct Row {
        double a, b;
    } rows[] = {{-25, 20}, {100, -25}, {-25, -30}, {50, 50}};
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.a << " -> " << r.b);
        ScopedCw cw(kCw64);
        int evaluations = 0;
        const double x = zyr::golden_min(r.a, r.b, [&](double) {
            ++evaluations;
            return kNaN;
        });
        if (r.a == r.b) {
            EXPECT_TRUE(same(x, r.a));
            EXPECT_EQ(evaluations, 3);
        } else {
            // Inside the interval, within the relative stopping gap of a.
            EXPECT_NE(x, r.a);
            EXPECT_EQ(std::signbit(x - r.a), std::signbit(r.b - r.a)) << "outside the interval";
            EXPECT_LT(std::fabs(x - r.a), 2.2e-9 * std::fabs(r.a));
            EXPECT_LT(evaluations, 501);
        }
    }
}

TEST(FpEnvMasked, CalculatorsComputeThroughAndTheTwoTestsRejectNaN) {
    const Slots untouched = sentinels();
    struct Row {
        const char* name;
        Calc f;
        double a, b, p;
        int32_t status;
        std::uint16_t flags;  // exactly these of IE, ZE, OE
    } rows[] = {
        // Dew point of zero vapour pressure: log of 0, then inf / inf.
        {"tshr(25, 0)", zyr_tshr, 25, 0, kP, ZYR_AH_OK, kZE | kIE},
        {"tsh(0, 0)", zyr_tsh, 0, 0, kP, ZYR_AH_OK, kZE | kIE},
        // NaN pressure: the wet-bulb residual is NaN at every point.
        {"tshr(20, 0.5, NaN)", zyr_tshr, 20, 0.5, kNaN, ZYR_AH_OK, kIE},
        {"tsh(25, NaN)", zyr_tsh, 25, kNaN, kP, ZYR_AH_FAIL, kIE},
        {"tsh(NaN, 40)", zyr_tsh, kNaN, 40, kP, ZYR_AH_FAIL, kIE},
        {"tsv(20, NaN)", zyr_tsv, 20, kNaN, kP, ZYR_AH_FAIL, kIE},
        {"tsv(20, 0.84, NaN)", zyr_tsv, 20, 0.84, kNaN, ZYR_AH_FAIL, kIE},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        Slots s = sentinels();
        int32_t st = 1;
        const Outcome o = under_cw(kCw64, [&] { st = call(r.f, r.a, r.b, r.p, s); });
        ASSERT_FALSE(o.trapped);
        EXPECT_EQ(st, r.status);
        EXPECT_EQ(o.sw & (kIE | kZE | kOE), r.flags);
        if (r.f == zyr_tshr && r.b == 0) {
            EXPECT_TRUE(std::isnan(s[TR]));
            EXPECT_TRUE(std::isfinite(s[TH]));
        } else if (r.f == zyr_tsh && r.status == ZYR_AH_OK) {
            EXPECT_TRUE(same(s[OM], 0.0));
            EXPECT_TRUE(std::isnan(s[TR])) << "dew point of dry air";
        } else if (r.f == zyr_tshr) {
            EXPECT_TRUE(std::isnan(s[OM]));
            EXPECT_GT(s[TH], -25);
            EXPECT_LT(s[TH], -25 + 25 * 2.2e-9) << "search did not keep the a side";
        } else if (r.f == zyr_tsh) {
            EXPECT_TRUE(same(s[TS], r.a));
            EXPECT_TRUE(same(s[H], r.b));
            EXPECT_TRUE(std::isnan(s[OM]));
            for (Slot k : {TH, TR, HR, V}) EXPECT_TRUE(same(s[k], untouched[k])) << slot_name(k);
        } else {  // zyr_tsv
            EXPECT_TRUE(same(s[TS], r.a));
            EXPECT_TRUE(same(s[V], r.b));
            for (Slot k : {TH, TR, HR, OM, H}) EXPECT_TRUE(same(s[k], untouched[k])) << slot_name(k);
        }
    }
}

// ---------------------------------------------------------------------------
// Unmasked exceptions: SIGFPE at the operation named, under the caller's
// control word, before the call can return.

enum class Op { Log, Compare, Divide, Scale, Store };

bool is_op(Op op, const unsigned char* p) {
    switch (op) {
        case Op::Log: return is_log_fault(p);
        case Op::Compare: return is_fcomi(p);
        case Op::Divide: return is_fdiv(p);
        case Op::Scale: return is_fscale(p);
        case Op::Store: return is_fstp_m64(p);
    }
    return false;
}
const char* op_name(Op op) {
    constexpr const char* names[] = {"logarithm", "comparison", "division", "scaling",
                                     "store to double"};
    return names[static_cast<int>(op)];
}

constexpr std::uint16_t kOnlyIE = kCw64 & ~kIE;
constexpr std::uint16_t kOnlyZE = kCw64 & ~kZE;

// The harness tells a trap inside the block from an exception the block left
// pending: an x87 exception surfaces only at the next waiting instruction,
// so code whose failing operation is its last one returns normally.  FISTP
// of a NaN fails (invalid operation) and empties the stack.
TEST(FpEnvTraps, HarnessTellsATrapFromAPendingException) {
    if (!kX87) GTEST_SKIP() << "the software unit never traps (FpEnvSoftware covers it)";
    if (emulated_x87_without_traps()) GTEST_SKIP() << kEmulatedTraps;
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    const std::uint16_t before = get_cw();
    std::int32_t sink = 0;
    const Outcome pending = under_cw(kOnlyIE, [&] {
        __asm__ volatile("fldt %1\n\tfistpl %0" : "=m"(sink) : "m"(nan));
    });
    EXPECT_FALSE(pending.trapped);
    EXPECT_EQ(pending.sw & (kIE | 0x80), kIE | 0x80) << "IE and the error summary pending";
    const Outcome delivered = under_cw(kOnlyIE, [&] {
        __asm__ volatile("fldt %1\n\tfistpl %0\n\tfwait" : "=m"(sink) : "m"(nan));
    });
    EXPECT_TRUE(delivered.trapped);
    EXPECT_EQ(delivered.code, FPE_FLTINV);
    EXPECT_EQ(delivered.trap_cw, kOnlyIE);
    EXPECT_EQ(get_cw(), before) << "harness did not restore the control word";
}

TEST(FpEnvTraps, PropertyFunctionsTrapAtTheFailingOperation) {
    if (!kX87) GTEST_SKIP() << "the software unit never traps (FpEnvSoftware covers it)";
    if (emulated_x87_without_traps()) GTEST_SKIP() << kEmulatedTraps;
    struct Row {
        const char* name;
        double (*f)(double, double);
        double a, b;
        std::uint16_t cw;
        int code;
        Op at;
    } rows[] = {
        {"tsat(0)", [](double x, double) { return zyr_tsat(x); }, 0, 0, kCw64Traps, FPE_FLTDIV, Op::Log},
        {"tsat(0)", [](double x, double) { return zyr_tsat(x); }, 0, 0, kCw53Traps, FPE_FLTDIV, Op::Log},
        {"tsat(0)", [](double x, double) { return zyr_tsat(x); }, 0, 0, kOnlyZE, FPE_FLTDIV, Op::Log},
        // Division by zero masked: the log gives -inf and inf / inf traps.
        {"tsat(0)", [](double x, double) { return zyr_tsat(x); }, 0, 0, kOnlyIE, FPE_FLTINV, Op::Divide},
        {"tsat(-5)", [](double x, double) { return zyr_tsat(x); }, -5, 0, kCw64Traps, FPE_FLTINV, Op::Log},
        {"tsat(-5)", [](double x, double) { return zyr_tsat(x); }, -5, 0, kCw53Traps, FPE_FLTINV, Op::Log},
        // Quiet NaNs: only a signalling comparison can raise anything.
        {"psat(NaN)", [](double x, double) { return zyr_psat(x); }, kNaN, 0, kCw64Traps, FPE_FLTINV, Op::Compare},
        {"psat(NaN)", [](double x, double) { return zyr_psat(x); }, kNaN, 0, kOnlyIE, FPE_FLTINV, Op::Compare},
        {"tsat(NaN)", [](double x, double) { return zyr_tsat(x); }, kNaN, 0, kCw64Traps, FPE_FLTINV, Op::Compare},
        {"psat(+inf)", [](double x, double) { return zyr_psat(x); }, kInf, 0, kCw64Traps, FPE_FLTINV, Op::Divide},
        {"psat(-272.67)", [](double x, double) { return zyr_psat(x); }, -272.67, 0, kCw64Traps, FPE_FLTOVF, Op::Scale},
        // The result's last x87 instruction is its store: the exception is
        // still raised before the call returns.
        {"psat(-279.3)", [](double x, double) { return zyr_psat(x); }, -279.3, 0, kCw64Traps, FPE_FLTOVF, Op::Store},
        {"psat(-279.3)", [](double x, double) { return zyr_psat(x); }, -279.3, 0, kCw53Traps, FPE_FLTOVF, Op::Store},
        {"humspe(p, p)", zyr_humspe, kP, kP, kCw64Traps, FPE_FLTDIV, Op::Divide},
        {"humspe(p, p)", zyr_humspe, kP, kP, kCw53Traps, FPE_FLTDIV, Op::Divide},
        {"humspe(0, 0)", zyr_humspe, 0, 0, kCw64Traps, FPE_FLTINV, Op::Divide},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.name << " cw=" << std::hex << r.cw);
        const Outcome o = under_cw(r.cw, [&] {
            volatile double got = r.f(r.a, r.b);
            (void)got;
        });
        EXPECT_TRUE(o.trapped) << "returned normally, flags " << std::hex << o.sw;
        if (!o.trapped) continue;
        EXPECT_EQ(o.code, r.code);
        EXPECT_EQ(o.trap_cw, r.cw) << "control word changed inside the call";
        EXPECT_TRUE(is_op(r.at, o.failing)) << "not at the " << op_name(r.at);
    }
}

// A calculator stops at the failing step: outputs written before it keep
// their new values, that step and everything after it write nothing.
TEST(FpEnvTraps, CalculatorsStopAtTheFailingStep) {
    if (!kX87) GTEST_SKIP() << "the software unit never traps (FpEnvSoftware covers it)";
    if (emulated_x87_without_traps()) GTEST_SKIP() << kEmulatedTraps;
    using Want = std::array<std::optional<double>, 7>;  // nullopt: untouched
    const std::nullopt_t no = std::nullopt;
    struct Row {
        const char* name;
        Calc f;
        double a, b, p;
        int code;
        Op at;
        Want want;
    };
    // Values the steps before the failure compute, each by its own function
    // under the same precision with everything masked.
    auto make_rows = [&](std::uint16_t masked) -> std::array<Row, 10> {
    ScopedCw scope(masked);
    const double om0 = zyr_humspe(0, kP);
    return {{
        // Step 8, the dew point of zero vapour pressure.
        {"tshr(25, 0)", zyr_tshr, 25, 0, kP, FPE_FLTDIV, Op::Log,
         {25, no, no, 0, om0, zyr::volspe(om0, 25, kP), zyr_enthalp(25, om0)}},
        // Through zyr_tsom to zyr_tshr, which fails at the same step.
        {"tsh(0, 0)", zyr_tsh, 0, 0, kP, FPE_FLTDIV, Op::Log,
         {0, no, no, 0, 0, zyr::volspe(0, 0, kP), zyr_enthalp(0, 0)}},
        // Step 1, the saturation pressure, overflows at its store: nothing
        // is written.
        {"tshr(-279.3, 0.5)", zyr_tshr, -279.3, 0.5, kP, FPE_FLTOVF, Op::Store,
         {no, no, no, no, no, no, no}},
        // The saturation pressure om p / (0.62198 hr + om hr) divides by 0.
        {"hrom(0, 0.0073)", zyr_hrom, 0, 0.0073, kP, FPE_FLTDIV, Op::Divide,
         {no, no, no, 0, 0.0073, no, no}},
        // NaN pressure: the first comparison of the wet-bulb search.
        {"tshr(20, 0.5, NaN)", zyr_tshr, 20, 0.5, kNaN, FPE_FLTINV, Op::Compare,
         {20, no, zyr_tsat(zyr_psat(20) * 0.5), 0.5, kNaN, kNaN, kNaN}},
        // The failure tests themselves.
        {"tsv(20, NaN)", zyr_tsv, 20, kNaN, kP, FPE_FLTINV, Op::Compare,
         {20, no, no, no, no, kNaN, no}},
        {"tsv(NaN, 0.84)", zyr_tsv, kNaN, 0.84, kP, FPE_FLTINV, Op::Compare,
         {kNaN, no, no, no, no, 0.84, no}},
        {"tsv(20, 0.84, NaN)", zyr_tsv, 20, 0.84, kNaN, FPE_FLTINV, Op::Compare,
         {20, no, no, no, no, 0.84, no}},
        {"tsh(25, NaN)", zyr_tsh, 25, kNaN, kP, FPE_FLTINV, Op::Compare,
         {25, no, no, no, kNaN, no, kNaN}},
        {"tsh(NaN, 40)", zyr_tsh, kNaN, 40, kP, FPE_FLTINV, Op::Compare,
         {kNaN, no, no, no, kNaN, no, 40}},
    }};
    };
    const Slots untouched = sentinels();
    for (const std::uint16_t cw : {kCw64Traps, kCw53Traps}) {
        for (const auto& r : make_rows(cw | kIE | kZE | kOE)) {
            SCOPED_TRACE(testing::Message() << r.name << " cw=" << std::hex << cw);
            Slots s = sentinels();
            const Outcome o = under_cw(cw, [&] { call(r.f, r.a, r.b, r.p, s); });
            EXPECT_TRUE(o.trapped) << "returned normally, flags " << std::hex << o.sw;
            if (!o.trapped) continue;
            EXPECT_EQ(o.code, r.code);
            EXPECT_EQ(o.trap_cw, cw) << "control word changed inside the call";
            EXPECT_TRUE(is_op(r.at, o.failing)) << "not at the " << op_name(r.at);
            for (int k = 0; k < 7; ++k) {
                if (r.want[k])
                    EXPECT_TRUE(same(s[k], *r.want[k])) << slot_name(k) << " not as written";
                else
                    EXPECT_TRUE(same(s[k], untouched[k])) << slot_name(k) << " written";
            }
        }
    }
}

// ---------------------------------------------------------------------------
// The software unit's own control word and flags: per thread, and with
// exceptions that never trap.

#if defined(ZYR_AH_SOFT_X87)

// Unmasked exceptions give what the masked ones give, result and flags:
// the masks are kept in the word but have no effect.
TEST(FpEnvSoftware, UnmaskedExceptionsGiveTheMaskedResults) {
    const struct Row {
        const char* name;
        double (*f)(double, double);
        double a, b;
    } rows[] = {
        {"tsat(0)", [](double x, double) { return zyr_tsat(x); }, 0, 0},
        {"tsat(-5)", [](double x, double) { return zyr_tsat(x); }, -5, 0},
        {"psat(NaN)", [](double x, double) { return zyr_psat(x); }, kNaN, 0},
        {"psat(+inf)", [](double x, double) { return zyr_psat(x); }, kInf, 0},
        {"psat(-272.67)", [](double x, double) { return zyr_psat(x); }, -272.67, 0},
        {"psat(-279.3)", [](double x, double) { return zyr_psat(x); }, -279.3, 0},
        {"humspe(p, p)", zyr_humspe, kP, kP},
        {"humspe(0, 0)", zyr_humspe, 0, 0},
    };
    for (const std::uint16_t traps : {kCw64Traps, kCw53Traps, std::uint16_t(kCw64 & ~0x3F)}) {
        const std::uint16_t masked = traps | 0x3F;
        for (const Row& r : rows) {
            SCOPED_TRACE(testing::Message() << r.name << " cw=" << std::hex << traps);
            double want = 0, got = 0;
            const Outcome m = under_cw(masked, [&] { want = r.f(r.a, r.b); });
            const Outcome u = under_cw(traps, [&] { got = r.f(r.a, r.b); });
            EXPECT_TRUE(same(got, want));
            EXPECT_EQ(u.sw, m.sw);
            EXPECT_NE(u.sw & (kIE | kZE | kOE), 0) << "no exception raised: the row tests nothing";
            EXPECT_EQ(u.cw, traps) << "the masks were changed";
        }
    }
    // A calculator runs to its end: all seven outputs of zyr_tshr(25, 0)
    // are written, where the x87 unit stops at the dew point.
    Slots s = sentinels();
    const Outcome o = under_cw(kCw64Traps, [&] { call(zyr_tshr, 25, 0, kP, s); });
    EXPECT_EQ(o.sw & (kIE | kZE | kOE), kZE | kIE);
    EXPECT_TRUE(std::isnan(s[TR]));
    EXPECT_TRUE(std::isfinite(s[TH]));
}

// Each thread has its own word and flags, and a new thread starts with
// 64-bit precision, round to nearest, everything masked and no flags.
TEST(FpEnvSoftware, ControlWordAndFlagsArePerThread) {
    ScopedCw here(kCw53 | kRcUp);
    zyr_ah_set_status_flags(kPE | kOE);
    unsigned there_cw = 0, there_sw = 1;
    double there_psat = 0, there_psat53 = 0;
    std::thread t([&] {
        there_cw = zyr_ah_get_control_word();
        there_sw = zyr_ah_get_status_flags();
        there_psat = zyr_psat(0);
        zyr_ah_set_control_word(kCw53);
        there_psat53 = zyr_psat(0);
        zyr_ah_set_status_flags(0);
    });
    t.join();
    EXPECT_EQ(there_cw, 0x037Fu);
    EXPECT_EQ(there_sw, 0u);
    EXPECT_TRUE(same(there_psat, 611.2234388984114));
    EXPECT_TRUE(same(there_psat53, 611.2234388984109));
    EXPECT_EQ(get_cw(), kCw53 | kRcUp) << "another thread's word reached this one";
    EXPECT_EQ(zyr_ah_get_status_flags(), unsigned(kPE | kOE)) << "another thread cleared this one's flags";
}

// What is set is what is read back: the low 16 bits of the word, the six
// flag bits.
TEST(FpEnvSoftware, SetAndGet) {
    const std::uint16_t saved = get_cw();
    zyr_ah_set_control_word(0x1E72u | 0xABCD0000u);
    EXPECT_EQ(zyr_ah_get_control_word(), 0x1E72u);
    zyr_ah_set_status_flags(0xFFFFu);
    EXPECT_EQ(zyr_ah_get_status_flags(), 0x3Fu);
    zyr_ah_set_status_flags(0);
    EXPECT_EQ(zyr_ah_get_status_flags(), 0u);
    set_cw(saved);
}

#endif

}  // namespace

// The software x87 type on the cases where the x87 unit's rules are least
// obvious, each as the unit gives it (the expected bits and flags were read
// off the hardware).  xfloat_diff.cpp covers the same ground at random and
// in bulk; these rows name the rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "fp/xfloat.h"

namespace {

using zyr::Ext80;
namespace xf = zyr::xf;

constexpr unsigned kIE = xf::kIE, kDE = xf::kDE, kZE = xf::kZE, kOE = xf::kOE, kUE = xf::kUE, kPE = xf::kPE;

// Control words: precision 64/53/24 with round to nearest, and the other
// rounding directions at 64 bits; all exceptions masked.
constexpr unsigned k64 = 0x037F, k53 = 0x027F, k24 = 0x007F;
constexpr unsigned k64Down = 0x077F, k64Zero = 0x0F7F, k53Down = 0x067F, k53Up = 0x0A7F, k53Zero = 0x0E7F;

constexpr Ext80 X(std::uint16_t se, std::uint64_t sig) { return {sig, se}; }

const Ext80 kZero = X(0x0000, 0), kOne = X(0x3FFF, 0x8000000000000000), kInf = X(0x7FFF, 0x8000000000000000);
const Ext80 kMinusInf = X(0xFFFF, 0x8000000000000000), kDefaultNaN = X(0xFFFF, 0xC000000000000000);

enum Op { ADD, SUB, MUL, DIV, SQRT, RNDINT, SCALE };

struct Case {
    const char* rule;
    Op op;
    unsigned cw;
    Ext80 a, b, want;
    unsigned flags;
};

const Case kCases[] = {
    // Underflow is judged on the result rounded with an unbounded exponent.
    {"rounds up to the smallest normal: not tiny", ADD, k24, X(0x8000, 0x7FFFFFFFFFFFFF0E), kZero,
     X(0x8001, 0x8000000000000000), kDE | kPE},
    {"rounds up to the smallest normal only when denormalized: tiny", SUB, k24, X(0x8000, 0x7FFFFFB20ECE2EC3),
     X(0x8000, 0x0000000000014004), X(0x8001, 0x8000000000000000), kDE | kUE | kPE},
    {"scale into the smallest normal from below: tiny", SCALE, k53Up, X(0x000B, 0xFFFFFFFFFFFFFFFF),
     X(0xC002, 0xB000000000000000), X(0x0001, 0x8000000000000000), kUE | kPE},
    // With reduced precision a denormal is rounded at the same bit as the
    // smallest normal: 53 bits there, fewer below.
    {"53-bit denormal keeps the bits above 2^-16434", ADD, k53Down, kZero, X(0x8000, 0x000000000032916D),
     X(0x8000, 0x0000000000329800), kDE | kUE | kPE},
    {"24-bit product rounds to a denormal", MUL, k24, X(0x0001, 0x8000000000000000), X(0x3FFE, 0xC000018000000001),
     X(0x0000, 0x6000010000000000), kUE | kPE},
    // NaNs: the quiet one over a signalling one, else the larger
    // significand, else the positive one; the default NaN is negative.
    {"equal NaN significands: the positive one", MUL, k64Zero, X(0xFFFF, 0xC000000000000000),
     X(0x7FFF, 0xC000000000000000), X(0x7FFF, 0xC000000000000000), 0},
    {"quiet NaN over signalling NaN", ADD, k64, X(0x7FFF, 0xA000000000000000), X(0xFFFF, 0xC000000000000001),
     X(0xFFFF, 0xC000000000000001), kIE},
    {"signalling NaN made quiet", ADD, k64, X(0x7FFF, 0x8000000000000001), kOne, X(0x7FFF, 0xC000000000000001), kIE},
    {"infinity minus infinity", SUB, k64, kInf, kInf, kDefaultNaN, kIE},
    {"zero times infinity", MUL, k64, kZero, kMinusInf, kDefaultNaN, kIE},
    {"square root of -1", SQRT, k64, X(0xBFFF, 0x8000000000000000), kZero, kDefaultNaN, kIE},
    {"square root of -0", SQRT, k64, X(0x8000, 0), kZero, X(0x8000, 0), 0},
    // Division by zero is raised instead of the denormal operand.
    {"denormal over -0", DIV, k64Down, X(0x0000, 0x00000000D64C797F), X(0x8000, 0),
     kMinusInf, kZE},
    {"denormal over a normal", DIV, k64, X(0x0000, 0x0000000000000001), kOne, X(0x0000, 0x0000000000000001), kDE},
    // Overflow: infinity, or the largest value at the precision.
    {"overflow toward zero at 53 bits", MUL, k53Zero, X(0x7FFE, 0x8000000000000000), X(0x4000, 0x8000000000000000),
     X(0x7FFE, 0xFFFFFFFFFFFFF800), kOE | kPE},
    {"overflow down, positive", ADD, k64Down, X(0x7FFE, 0xFFFFFFFFFFFFFFFF), X(0x7FFE, 0xFFFFFFFFFFFFFFFF),
     X(0x7FFE, 0xFFFFFFFFFFFFFFFF), kOE | kPE},
    // Exact cancellation is +0, and -0 when rounding down.
    {"x - x rounding down", SUB, k53Down, kOne, kOne, X(0x8000, 0), 0},
    // FRNDINT and FSCALE ignore precision control.
    {"round to integer: 2.5 to even", RNDINT, k24, X(0x4000, 0xA000000000000000), kZero,
     X(0x4000, 0x8000000000000000), kPE},
    {"round to integer keeps 64 bits under 24-bit precision", RNDINT, k24, X(0x403E, 0xFFFFFFFFFFFFFFFF), kZero,
     X(0x403E, 0xFFFFFFFFFFFFFFFF), 0},
    {"round to integer: -0.3 toward zero is -0", RNDINT, k53Zero, X(0xBFFD, 0x999999999999999A), kZero,
     X(0x8000, 0), kPE},
    {"scale truncates its exponent toward zero", SCALE, k64, kOne, X(0xC000, 0xE000000000000000),
     X(0x3FFC, 0x8000000000000000), 0},
    {"scale zero by +infinity", SCALE, k64, kZero, kInf, kDefaultNaN, kIE},
    {"scale by -infinity", SCALE, k64, kOne, kMinusInf, kZero, 0},
};

Ext80 run(const Case& c, unsigned& sw) {
    switch (c.op) {
        case ADD: return xf::add(c.a, c.b, c.cw, sw);
        case SUB: return xf::sub(c.a, c.b, c.cw, sw);
        case MUL: return xf::mul(c.a, c.b, c.cw, sw);
        case DIV: return xf::div(c.a, c.b, c.cw, sw);
        case SQRT: return xf::sqrt(c.a, c.cw, sw);
        case RNDINT: return xf::rndint(c.a, c.cw, sw);
        case SCALE: return xf::scale(c.a, c.b, c.cw, sw);
    }
    return {};
}

std::string show(Ext80 x) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04X:%016llX", x.se, static_cast<unsigned long long>(x.sig));
    return buf;
}

TEST(Xfloat, X87Rules) {
    for (const Case& c : kCases) {
        unsigned sw = 0;
        const Ext80 got = run(c, sw);
        EXPECT_TRUE(got.se == c.want.se && got.sig == c.want.sig && sw == c.flags)
            << c.rule << ": got " << show(got) << " flags " << sw << ", want " << show(c.want) << " flags "
            << c.flags;
    }
}

// Loads and stores of doubles.
TEST(Xfloat, DoubleConversions) {
    auto dbl = [](std::uint64_t u) {
        double d;
        std::memcpy(&d, &u, sizeof d);
        return d;
    };
    auto bits = [](double d) {
        std::uint64_t u;
        std::memcpy(&u, &d, sizeof u);
        return u;
    };
    struct Load {
        std::uint64_t d;
        Ext80 want;
        unsigned flags;
    };
    const Load loads[] = {
        {0x0000000000000001, X(0x3BCD, 0x8000000000000000), kDE},  // a denormal double is normal here
        {0x7FF0000000000001, X(0x7FFF, 0xC000000000000800), kIE},  // signalling NaN made quiet
        {0xFFF8000000000000, kDefaultNaN, 0},
        {0xBFF0000000000000, X(0xBFFF, 0x8000000000000000), 0},
    };
    for (const Load& l : loads) {
        unsigned sw = 0;
        const Ext80 got = xf::from_double(dbl(l.d), sw);
        EXPECT_TRUE(got.se == l.want.se && got.sig == l.want.sig && sw == l.flags) << std::hex << l.d;
    }
    struct Store {
        Ext80 x;
        unsigned cw;
        std::uint64_t want;
        unsigned flags;
    };
    const Store stores[] = {
        {X(0x3C00, 0xFFFFFFFFFFFFFFFF), k24, 0x0010000000000000, kPE},  // rounds up to the smallest normal
        {X(0x3C00, 0xFFFFFFFFFFFFF000), k64Zero, 0x000FFFFFFFFFFFFF, 0},  // the largest denormal, exact
        {X(0x0000, 0x0000000000000001), k64, 0, kUE | kPE},  // an x87 denormal, no denormal flag
        {X(0x43FE, 0xFFFFFFFFFFFFFC00), k53, 0x7FF0000000000000, kOE | kPE},
        {X(0x43FE, 0xFFFFFFFFFFFFFC00), k53Zero, 0x7FEFFFFFFFFFFFFF, kPE},  // not an overflow toward zero
        {X(0xFFFF, 0xA000000000000800), k64, 0xFFFC000000000001, kIE},  // signalling NaN made quiet
    };
    for (const Store& s : stores) {
        unsigned sw = 0;
        const std::uint64_t got = bits(xf::to_double(s.x, s.cw, sw));
        EXPECT_TRUE(got == s.want && sw == s.flags)
            << show(s.x) << ": got " << std::hex << got << " flags " << sw << ", want " << s.want << " flags "
            << s.flags;
    }
}

// FLDL2E and FLDLN2 round their 66-bit values in the rounding direction;
// FLD1 is exact.  Precision control does not apply.
TEST(Xfloat, ConstantLoads) {
    for (unsigned pc : {0x000u, 0x200u, 0x300u}) {
        for (unsigned rc : {0x000u, 0x400u, 0x800u, 0xC00u}) {
            const unsigned cw = 0x7F | pc | rc;
            const bool up = rc == 0x000 || rc == 0x800;
            EXPECT_EQ(xf::l2e(cw).sig, up ? 0xB8AA3B295C17F0BCull : 0xB8AA3B295C17F0BBull) << cw;
            EXPECT_EQ(xf::ln2(cw).sig, up ? 0xB17217F7D1CF79ACull : 0xB17217F7D1CF79ABull) << cw;
            EXPECT_EQ(xf::l2e(cw).se, 0x3FFF);
            EXPECT_EQ(xf::ln2(cw).se, 0x3FFE);
        }
    }
    EXPECT_EQ(xf::one().sig, kOne.sig);
    EXPECT_EQ(xf::one().se, kOne.se);
}

}  // namespace

// The x87 extended format in software: the operations the library uses,
// rounded as the x87 unit rounds them under a control word, with its masked
// exception results and status flags.  Integer arithmetic only, so that the
// same source gives the same bits on any CPU, with or without __int128.
//
// A value is the 80-bit register image: a 64-bit significand with an
// explicit integer bit and 16 bits of sign and biased exponent.  Every
// operation takes the control word (precision bits 8-9, rounding bits
// 10-11) and ORs what it raises into a status word (the six flag bits of
// the x87 status word).  Exceptions are treated as masked: the result is
// the x87's default result and the flag is set.
//
// x87 behaviour kept here (each checked against the hardware):
// - Precision control rounds add, subtract, multiply, divide and square root
//   to 24, 53 or 64 bits but keeps the full exponent range; a tiny result is
//   first shifted to the denormal position and then rounded at the same bit
//   as a normal one would be, so with reduced precision it keeps fewer bits.
// - Underflow is flagged when the result is inexact and, rounded to the
//   precision as if the exponent were unbounded, below the smallest normal.
// - A NaN operand gives that NaN made quiet; of two NaNs the quiet one wins
//   over a signalling one, else the larger significand, and of equal
//   significands the positive one.  An invalid operation without a NaN
//   operand gives the default NaN (negative, quiet, zero payload).
// - Round to integer and scale ignore precision control; so does the store
//   to double, which rounds to 53 bits in the double's range.
// - The constant loads round their 66-bit internal values in the rounding
//   direction and raise nothing.
// Denormal operands set the denormal flag.  Register images that no
// operation produces (pseudo-denormals, unnormals, pseudo-NaNs and
// pseudo-infinities) are outside this type's domain.
#ifndef ZYR_AH_XFLOAT_H
#define ZYR_AH_XFLOAT_H

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <utility>

#include "fp/ext80.h"
#include "fp/wide.h"

namespace zyr {
namespace xf {

// Status-word flags.
constexpr unsigned kIE = 0x01, kDE = 0x02, kZE = 0x04, kOE = 0x08, kUE = 0x10, kPE = 0x20;

// A bit of this library's own above the x87 control word's 16: set in the
// word an operation takes, it says the inexact flag is already raised where
// the result's flags go, so the common case need not work out whether it
// is exact (a search, after its first step).  The rare paths still may.
constexpr unsigned kInexactRaised = 0x10000;

constexpr int kBias = 16383;
constexpr int kExpMax = 0x7FFF;
constexpr std::uint64_t kTop = std::uint64_t(1) << 63;
constexpr std::uint64_t kQuiet = std::uint64_t(1) << 62;

namespace detail {

using wide::clz64;
using wide::div128;
using wide::shr_jam;

inline bool sign_of(Ext80 x) { return x.se >> 15; }
inline int bexp(Ext80 x) { return x.se & 0x7FFF; }

constexpr Ext80 make(bool n, int e, std::uint64_t sig) {
    return {sig, static_cast<std::uint16_t>((n ? 0x8000 : 0) | e)};
}

inline Ext80 default_nan() { return make(true, kExpMax, kTop | kQuiet); }

// x, which the caller has made normal, said to be so to the compiler: the
// next operation's test for normal operands then folds away.
[[gnu::always_inline]] inline Ext80 known_normal(Ext80 x) {
    if ((x.se & 0x7FFFu) - 1 >= 0x7FFEu) __builtin_unreachable();
    return x;
}

// A result with the flags it raised, as the out-of-line paths return them.
// They read no memory but constant tables and write none, and say so
// (const): around a call to one the compiler keeps the caller's flags, and
// the software unit's control word, in registers.
struct Flagged {
    Ext80 v;
    unsigned sw;
};
#define ZYR_AH_COLD gnu::noinline, gnu::cold, gnu::const
inline Ext80 take(Flagged f, unsigned& sw) {
    sw |= f.sw;
    return f.v;
}

// Rounds hi (with the bits below it in lo) to keep its top `bits` bits, in
// the rounding direction of cw for a number of sign n.  Returns whether the
// discarded part was non-zero; hi keeps only the kept bits, and carry is set
// when rounding up overflowed 64 bits (hi is then 0).
inline bool round_bits(std::uint64_t& hi, std::uint64_t lo, unsigned bits, bool n, unsigned cw, bool& carry) {
    const unsigned drop = 64 - bits;  // 0, 11 or 40 (plus all of lo)
    bool half, rest, lsb;
    if (drop == 0) {
        half = lo >> 63;
        rest = (lo << 1) != 0;
        lsb = hi & 1;
    } else {
        const std::uint64_t unit = std::uint64_t(1) << drop, frac = hi & (unit - 1);
        half = frac >> (drop - 1);
        rest = (frac & ((unit >> 1) - 1)) != 0 || lo != 0;
        lsb = (hi >> drop) & 1;
        hi -= frac;
    }
    const bool inexact = half || rest;
    bool up;
    switch (rounding(cw)) {
        case kNearest: up = half && (rest || lsb); break;
        case kDown: up = inexact && n; break;
        case kUp: up = inexact && !n; break;
        default: up = false; break;
    }
    carry = false;
    if (up) {
        const std::uint64_t old = hi;
        hi += std::uint64_t(1) << drop;
        carry = hi < old;
    }
    return inexact;
}

// Underflow is flagged when the result rounded to the precision with an
// unbounded exponent would be tiny: a value in the binade just below the
// smallest normal escapes only when that rounding carries it up.
inline bool rounds_to_next_binade(std::uint64_t hi, std::uint64_t lo, unsigned bits, bool n, unsigned cw) {
    bool carry;
    round_bits(hi, lo, bits, n, cw, carry);
    return carry;
}

// The largest finite value at a precision, or infinity, as an overflow
// gives it under the rounding direction.
inline Ext80 overflow(bool n, unsigned bits, unsigned cw, unsigned& sw) {
    sw |= kOE | kPE;
    const Rc rc = rounding(cw);
    const bool to_inf = rc == kNearest || (rc == kDown && n) || (rc == kUp && !n);
    if (to_inf) return make(n, kExpMax, kTop);
    return make(n, kExpMax - 1, ~std::uint64_t(0) << (64 - bits));
}

// The value (-1)^n * (hi:lo) / 2^127 * 2^(e - bias), hi normalized (bit 63
// set), rounded to `bits` bits in the x87 register's exponent range.
inline Ext80 round_pack(bool n, int e, std::uint64_t hi, std::uint64_t lo, unsigned bits, unsigned cw,
                         unsigned& sw) {
    bool carry, tiny = false;
    if (e < 1) {
        tiny = e < 0 || !rounds_to_next_binade(hi, lo, bits, n, cw);
        shr_jam(hi, lo, 1 - e);
        e = 1;
    }
    const bool inexact = round_bits(hi, lo, bits, n, cw, carry);
    if (carry) {
        hi = kTop;
        ++e;
    }
    if (e >= kExpMax) return overflow(n, bits, cw, sw);
    if (inexact) sw |= tiny ? (kPE | kUE) : kPE;
    return make(n, (hi & kTop) ? e : 0, hi);
}

// The same out of line, for the operations' rare results below the normal
// range, and the overflow of their common case.
[[ZYR_AH_COLD]] inline Flagged round_tiny(bool n, int e, std::uint64_t hi, std::uint64_t lo, unsigned cw) {
    unsigned sw = 0;
    const Ext80 v = round_pack(n, e, hi, lo, precision(cw), cw, sw);
    return {v, sw};
}
[[ZYR_AH_COLD]] inline Flagged overflow_cold(bool n, unsigned bits, unsigned cw) {
    unsigned sw = 0;
    const Ext80 v = overflow(n, bits, cw, sw);
    return {v, sw};
}

// round_pack for a result that stays normal before rounding (e >= 1): the
// same bits and flags, with fewer branches, for the operations' common case.
[[gnu::always_inline]] inline Ext80 round_normal(bool n, int e, std::uint64_t hi, std::uint64_t lo, unsigned cw,
                                                 unsigned& sw) {
    static constexpr unsigned char kDrop[4] = {40, 0, 11, 0};  // 24, 64 (reserved), 53, 64 bits
    const unsigned drop = kDrop[(cw >> 8) & 3];
    const std::uint64_t mask = (std::uint64_t(1) << drop) - 1;  // the bits of hi to drop
    const bool inexact = ((hi & mask) | lo) != 0;
    std::uint64_t kept;
    if (rounds(cw, kNearest)) {
        if (drop == 0) {
            // Up when lo is above half, or at half with the last kept bit
            // odd: that bit ORed into lo's lowest makes either exceed half.
            kept = hi + ((lo | (hi & 1)) > kTop);
        } else {
            const std::uint64_t f = hi << (64 - drop);  // the dropped bits, the half at the top
            const bool up = (f > kTop) | ((f == kTop) & ((lo != 0) | ((hi >> drop) & 1)));
            kept = (hi & ~mask) + (static_cast<std::uint64_t>(up) << drop);
        }
    } else {
        const bool up = inexact & ((rounds(cw, kUp) && !n) || (rounds(cw, kDown) && n));
        kept = (hi & ~mask) + (static_cast<std::uint64_t>(up) << drop);
    }
    if (__builtin_expect(kept == 0, 0)) {  // carried out of the top: the next binade
        kept = kTop;
        ++e;
    }
    if (__builtin_expect(e >= kExpMax, 0)) return take(overflow_cold(n, 64 - drop, cw), sw);
    if (!(cw & kInexactRaised)) sw |= inexact ? kPE : 0;
    return known_normal(make(n, e, kept));
}

// Both operands normal (finite, non-zero, not denormal): the common case.
inline bool both_normal(unsigned ea, unsigned eb) { return ea - 1 < 0x7FFEu && eb - 1 < 0x7FFEu; }

// A finite non-zero value as sign, biased exponent and a normalized
// significand; a denormal gets an exponent below 1.
struct parts {
    bool n;
    int e;
    std::uint64_t m;
};
inline parts unpack(Ext80 x) {
    parts p{sign_of(x), bexp(x), x.sig};
    if (p.e == 0) {
        const int s = clz64(p.m);
        p.m <<= s;
        p.e = 1 - s;
    }
    return p;
}

}  // namespace detail

// Classes of register images.
inline bool is_nan(Ext80 x) { return detail::bexp(x) == kExpMax && (x.sig << 1) != 0; }
inline bool is_snan(Ext80 x) { return is_nan(x) && !(x.sig & kQuiet); }
inline bool is_inf(Ext80 x) { return detail::bexp(x) == kExpMax && (x.sig << 1) == 0; }
inline bool is_zero(Ext80 x) { return detail::bexp(x) == 0 && x.sig == 0; }
inline bool is_denormal(Ext80 x) { return detail::bexp(x) == 0 && x.sig != 0; }

namespace detail {

// A NaN operand passes through, made quiet; a signalling one raises invalid.
inline Ext80 nan1(Ext80 a, unsigned& sw) {
    if (is_snan(a)) sw |= kIE;
    a.sig |= kQuiet;
    return a;
}

// At least one of a and b is a NaN.
inline Ext80 nan2(Ext80 a, Ext80 b, unsigned& sw) {
    const bool sa = is_snan(a), sb = is_snan(b);
    if (sa || sb) sw |= kIE;
    if (!is_nan(b)) return nan1(a, sw);
    if (!is_nan(a)) return nan1(b, sw);
    Ext80 r = a;
    if (sa != sb) {
        r = sa ? b : a;  // the quiet one
    } else if ((b.sig | kQuiet) != (a.sig | kQuiet)) {
        r = (b.sig | kQuiet) > (a.sig | kQuiet) ? b : a;
    } else {
        r = sign_of(a) ? b : a;  // equal significands: the positive one
    }
    r.sig |= kQuiet;
    return r;
}

// The sum of two finite non-zero values given as sign, biased exponent and
// normalized significand (a denormal's exponent below 1), rounded.  The
// common case of every addition and subtraction, with a short dependency
// chain: both significands go into a 128-bit window with a bit of headroom
// above, the larger magnitude as m 2^63 and the smaller shifted down from
// there (exactly for an exponent difference below 64; beyond, the bits
// shifted out are kept as a sticky bit far below any rounding position);
// sum and difference are both formed and one kept, and one shift by the
// leading zeros normalizes either, with no separate carry step.
[[gnu::always_inline]] inline Ext80 add_parts(bool n1, int e1, std::uint64_t m1, bool n2, int e2, std::uint64_t m2,
                                              unsigned cw, unsigned& sw) {
    using wide::u64;
    const bool swap = (e1 < e2) | ((e1 == e2) & (m1 < m2));
    const u64 ma = swap ? m2 : m1, mb = swap ? m1 : m2;
    const int ea = swap ? e2 : e1;
    const bool n = swap ? n2 : n1;
    const unsigned d = static_cast<unsigned>(swap ? e2 - e1 : e1 - e2);
    u64 bhi, blo;
    if (__builtin_expect(d < 64, 1)) {
        bhi = (mb >> 1) >> d;
        blo = mb << (63 - d);
    } else {
        bhi = 0;
        blo = d < 127 ? (mb >> (d - 63)) | ((mb << (127 - d)) != 0) : 1;
    }
    const u64 ahi = ma >> 1, alo = ma << 63;
    const u64 slo = alo + blo, shi = ahi + bhi + (slo < alo);
    const u64 dlo = alo - blo, dhi = ahi - bhi - (alo < blo);
    const bool opposite = n1 != n2;
    u64 hi = opposite ? dhi : shi, lo = opposite ? dlo : slo;
    int e = ea + 1;
    if (__builtin_expect(hi == 0, 0)) {  // a difference that lost 64 bits or more
        if (lo == 0) return make(rounding(cw) == kDown, 0, 0);
        hi = lo;
        lo = 0;
        e -= 64;
    }
    const int z = clz64(hi);
    hi = (hi << z) | ((lo >> 1) >> (63 - z));
    lo <<= z;
    e -= z;
    if (__builtin_expect(e < 1, 0)) return take(round_tiny(n, e, hi, lo, cw), sw);
    return round_normal(n, e, hi, lo, cw, sw);
}

// Runs f with flags of its own, for the out-of-line paths.
template <class F>
inline Flagged flagged(F f) {
    unsigned sw = 0;
    const Ext80 v = f(sw);
    return {v, sw};
}

// Operands that are not both normal: NaNs, infinities, zeros, denormals.
[[ZYR_AH_COLD]] inline Flagged add_special(Ext80 a, Ext80 b, bool sub, unsigned cw) {
    return flagged([&](unsigned& sw) -> Ext80 {
        if (is_nan(a) || is_nan(b)) return nan2(a, b, sw);
        if (is_denormal(a) || is_denormal(b)) sw |= kDE;
        const bool na = sign_of(a), nb = sign_of(b) != sub;
        if (is_inf(a) || is_inf(b)) {
            if (is_inf(a) && is_inf(b) && na != nb) {
                sw |= kIE;
                return default_nan();
            }
            return is_inf(a) ? a : make(nb, kExpMax, kTop);
        }
        if (is_zero(a) || is_zero(b)) {
            if (is_zero(a) && is_zero(b)) return make(na == nb ? na : rounding(cw) == kDown, 0, 0);
            const parts p = unpack(is_zero(a) ? b : a);
            return round_pack(is_zero(a) ? nb : na, p.e, p.m, 0, precision(cw), cw, sw);
        }
        const parts p = unpack(a), q = unpack(b);
        return add_parts(na, p.e, p.m, nb, q.e, q.m, cw, sw);
    });
}

[[gnu::always_inline]] inline Ext80 add_impl(Ext80 a, Ext80 b, bool sub, unsigned cw, unsigned& sw) {
    if (__builtin_expect(both_normal(bexp(a), bexp(b)), 1))
        return add_parts(sign_of(a), bexp(a), a.sig, sign_of(b) != sub, bexp(b), b.sig, cw, sw);
    return take(add_special(a, b, sub, cw), sw);
}

}  // namespace detail

[[gnu::always_inline]] inline Ext80 add(Ext80 a, Ext80 b, unsigned cw, unsigned& sw) { return detail::add_impl(a, b, false, cw, sw); }
[[gnu::always_inline]] inline Ext80 sub(Ext80 a, Ext80 b, unsigned cw, unsigned& sw) { return detail::add_impl(a, b, true, cw, sw); }

namespace detail {

// The product of two finite non-zero values as add_parts takes them.
[[gnu::always_inline]] inline Ext80 mul_parts(bool n, int e1, std::uint64_t m1, int e2, std::uint64_t m2,
                                              unsigned cw, unsigned& sw) {
    const wide::U128 p = wide::mul(m1, m2);
    // The product of two significands lies in [1, 4): one bit to shift or none.
    const unsigned z = static_cast<unsigned>(~p.hi >> 63);
    const std::uint64_t hi = (p.hi << z) | ((p.lo >> 63) & z), lo = p.lo << z;
    const int e = e1 + e2 - kBias + 1 - static_cast<int>(z);
    if (__builtin_expect(e < 1, 0)) return take(round_tiny(n, e, hi, lo, cw), sw);
    return round_normal(n, e, hi, lo, cw, sw);
}

// Operands that are not both normal.
[[ZYR_AH_COLD]] inline Flagged mul_special(Ext80 a, Ext80 b, unsigned cw) {
    return flagged([&](unsigned& sw) -> Ext80 {
        if (is_nan(a) || is_nan(b)) return nan2(a, b, sw);
        const bool n = sign_of(a) != sign_of(b);
        if ((is_inf(a) && is_zero(b)) || (is_zero(a) && is_inf(b))) {
            sw |= kIE;
            return default_nan();
        }
        if (is_denormal(a) || is_denormal(b)) sw |= kDE;
        if (is_inf(a) || is_inf(b)) return make(n, kExpMax, kTop);
        if (is_zero(a) || is_zero(b)) return make(n, 0, 0);
        const parts p = unpack(a), q = unpack(b);
        return mul_parts(n, p.e, p.m, q.e, q.m, cw, sw);
    });
}

}  // namespace detail

[[gnu::always_inline]] inline Ext80 mul(Ext80 a, Ext80 b, unsigned cw, unsigned& sw) {
    using namespace detail;
    if (__builtin_expect(both_normal(bexp(a), bexp(b)), 1))
        return mul_parts(sign_of(a) != sign_of(b), bexp(a), a.sig, bexp(b), b.sig, cw, sw);
    return take(mul_special(a, b, cw), sw);
}

namespace detail {

// The quotient of finite non-zero values given as sign, biased exponent and
// normalized significand (a denormal's exponent below 1).
[[gnu::always_inline]] inline Ext80 div_parts(bool n, int e1, std::uint64_t m1, int e2, std::uint64_t m2,
                                              unsigned cw, unsigned& sw) {
    // m1 / m2 in [1, 2) or (1/2, 1): the dividend m1 2^63 or m1 2^64.
    const unsigned ge = m1 >= m2;
    const int e = e1 - e2 + kBias - 1 + static_cast<int>(ge);
    std::uint64_t r;
    const std::uint64_t q = div128(m1 >> ge, (m1 << 63) & (0 - static_cast<std::uint64_t>(ge)), m2, r);
    // Only the remainder's relation to half the divisor matters below q.
    const std::uint64_t rest = m2 - r;
    const std::uint64_t lo = (static_cast<std::uint64_t>(r >= rest) << 63) | ((r != 0) & (r != rest));
    if (__builtin_expect(e < 1, 0)) return take(round_tiny(n, e, q, lo, cw), sw);
    return round_normal(n, e, q, lo, cw, sw);
}

// Operands that are not both normal.
[[ZYR_AH_COLD]] inline Flagged div_special(Ext80 a, Ext80 b, unsigned cw) {
    return flagged([&](unsigned& sw) -> Ext80 {
        const bool n = sign_of(a) != sign_of(b);
        if (is_nan(a) || is_nan(b)) return nan2(a, b, sw);
        if ((is_inf(a) && is_inf(b)) || (is_zero(a) && is_zero(b))) {
            sw |= kIE;
            return default_nan();
        }
        if (is_zero(b) && !is_inf(a)) {  // raised before, and instead of, a denormal operand
            sw |= kZE;
            return make(n, kExpMax, kTop);
        }
        if (is_denormal(a) || is_denormal(b)) sw |= kDE;
        if (is_inf(a)) return make(n, kExpMax, kTop);
        if (is_zero(a) || is_inf(b)) return make(n, 0, 0);
        const parts p = unpack(a), q = unpack(b);
        return div_parts(n, p.e, p.m, q.e, q.m, cw, sw);
    });
}

}  // namespace detail

[[gnu::always_inline]] inline Ext80 div(Ext80 a, Ext80 b, unsigned cw, unsigned& sw) {
    using namespace detail;
    if (__builtin_expect(both_normal(bexp(a), bexp(b)), 1))
        return div_parts(sign_of(a) != sign_of(b), bexp(a), a.sig, bexp(b), b.sig, cw, sw);
    return take(div_special(a, b, cw), sw);
}

inline Ext80 sqrt(Ext80 a, unsigned cw, unsigned& sw) {
    using namespace detail;
    if (is_nan(a)) return nan1(a, sw);
    if (is_zero(a)) return a;
    if (sign_of(a)) {
        sw |= kIE;
        return default_nan();
    }
    if (is_denormal(a)) sw |= kDE;
    if (is_inf(a)) return a;
    const auto [n, e, m] = unpack(a);
    // a = m / 2^63 * 2^E with E = e - bias.  Form N = m * 2^63 (E even) or
    // m * 2^64 (E odd), so that floor(sqrt N) has exactly 64 bits.
    const int E = e - kBias;
    const bool odd = E & 1;
    std::uint64_t nhi = odd ? m : m >> 1, nlo = odd ? 0 : m << 63;
    // Bit-by-bit square root: two bits of N in, one bit of the root out.
    std::uint64_t root = 0, rhi = 0, rlo = 0;  // remainder (rhi:rlo) < 2^66
    for (int i = 0; i < 64; ++i) {
        rhi = (rhi << 2) | (rlo >> 62);
        rlo = (rlo << 2) | (nhi >> 62);
        nhi = (nhi << 2) | (nlo >> 62);
        nlo <<= 2;
        // trial = 4 root + 1, up to 66 bits
        const std::uint64_t thi = root >> 62, tlo = (root << 2) | 1;
        root <<= 1;
        // The remainder minus the trial, kept where not negative (a mask,
        // not a branch: each bit is as likely 0 as 1).
        const std::uint64_t dlo = rlo - tlo, dhi = rhi - thi - (rlo < tlo);
        const std::uint64_t keep = (dhi >> 63) - 1;
        rlo ^= (rlo ^ dlo) & keep;
        rhi ^= (rhi ^ dhi) & keep;
        root |= keep & 1;
    }
    // Remainder N - root^2 against root + 1/4: never exactly half way.
    const bool above_half = rhi != 0 || rlo > root;
    const std::uint64_t lo = (above_half ? kTop : 0) | (rhi != 0 || rlo != 0);
    const int half_e = (E - odd) / 2;  // exact: E - odd is even
    return round_pack(false, half_e + kBias, root, lo, precision(cw), cw, sw);
}

inline Ext80 abs(Ext80 a) {
    a.se &= 0x7FFF;
    return a;
}

inline Ext80 chs(Ext80 a) {  // FCHS
    a.se ^= 0x8000;
    return a;
}

// Signalling comparison (FCOM, FCOMI): any NaN is unordered and raises
// invalid.  Returns -1, 0, 1, or 2 for unordered.
namespace detail {

// Neither operand a NaN (nor a denormal, when no flag is to be raised).
inline int cmp_ordered(Ext80 a, Ext80 b) {
    const bool na = sign_of(a), nb = sign_of(b);
    const unsigned ea = bexp(a), eb = bexp(b);
    const bool zeros = (ea | eb) == 0 && (a.sig | b.sig) == 0;  // +0 and -0 are equal
    const bool equal = zeros | ((a.se == b.se) & (a.sig == b.sig));
    const bool above = (ea > eb) | ((ea == eb) & (a.sig > b.sig));  // |a| > |b|
    const bool greater = (na == nb) ? above != na : nb;  // when not equal
    return (2 * static_cast<int>(greater) - 1) & -static_cast<int>(!equal);
}

struct FlaggedInt {
    int v;
    unsigned sw;
};
[[ZYR_AH_COLD]] inline FlaggedInt cmp_special(Ext80 a, Ext80 b) {
    if (is_nan(a) || is_nan(b)) return {2, kIE};
    return {cmp_ordered(a, b), kDE};
}

// Not a NaN, not a denormal: zeros, normals, infinities.
inline bool plain(Ext80 x) { return bexp(x) != kExpMax ? bexp(x) != 0 || x.sig == 0 : (x.sig << 1) == 0; }

}  // namespace detail

[[gnu::always_inline]] inline int cmp(Ext80 a, Ext80 b, unsigned& sw) {
    using namespace detail;
    if (__builtin_expect(plain(a) && plain(b), 1)) return cmp_ordered(a, b);
    const FlaggedInt r = cmp_special(a, b);
    sw |= r.sw;
    return r.v;
}

// FRNDINT: to an integer in the rounding direction, whatever the precision.
inline Ext80 rndint(Ext80 a, unsigned cw, unsigned& sw) {
    using namespace detail;
    if (is_nan(a)) return nan1(a, sw);
    if (is_denormal(a)) sw |= kDE;
    if (is_inf(a) || is_zero(a)) return a;
    const auto [n, e, m] = unpack(a);
    const int E = e - kBias;
    if (E >= 63) return a;
    std::uint64_t ip;  // integer part
    bool half, rest;
    if (E < 0) {
        ip = 0;
        half = E == -1;
        rest = E < -1 || (m << 1) != 0;
    } else {
        const int s = 63 - E;  // 1..63 fraction bits
        ip = m >> s;
        const std::uint64_t frac = m << (64 - s);
        half = frac >> 63;
        rest = (frac << 1) != 0;
    }
    if (!half && !rest) return a;
    sw |= kPE;
    bool up;
    switch (rounding(cw)) {
        case kNearest: up = half && (rest || (ip & 1)); break;
        case kDown: up = n; break;
        case kUp: up = !n; break;
        default: up = false; break;
    }
    ip += up;
    if (ip == 0) return make(n, 0, 0);
    const int s = clz64(ip);
    return make(n, kBias + 63 - s, ip << s);
}

// FSCALE: a * 2^trunc(b), rounded at 64 bits whatever the precision.
inline Ext80 scale(Ext80 a, Ext80 b, unsigned cw, unsigned& sw) {
    using namespace detail;
    if (is_nan(a) || is_nan(b)) return nan2(a, b, sw);
    if (is_denormal(a) || is_denormal(b)) sw |= kDE;
    if (is_inf(b)) {
        const bool bad = sign_of(b) ? is_inf(a) : is_zero(a);
        if (bad) {
            sw |= kIE;
            return default_nan();
        }
        if (sign_of(b)) return make(sign_of(a), 0, 0);
        return make(sign_of(a), kExpMax, kTop);
    }
    if (is_inf(a) || is_zero(a) || is_zero(b)) return a;
    const parts p = unpack(a), q = unpack(b);
    const int Eb = q.e - kBias;
    // |trunc(b)| beyond 2^20 over- or underflows any operand alike.
    const int k = Eb < 0 ? 0 : Eb >= 20 ? (1 << 20) : static_cast<int>(q.m >> (63 - Eb));
    return round_pack(p.n, p.e + (q.n ? -k : k), p.m, 0, 64, cw, sw);
}

// FLD m64: exact; a denormal double raises the denormal flag and a
// signalling NaN invalid.
namespace detail {

[[ZYR_AH_COLD]] inline Flagged from_double_special(std::uint64_t u) {
    const bool n = u >> 63;
    const int e = (u >> 52) & 0x7FF;
    const std::uint64_t f = u & ((std::uint64_t(1) << 52) - 1);
    if (e == 0x7FF) {
        if (f == 0) return {make(n, kExpMax, kTop), 0};
        return {make(n, kExpMax, kTop | kQuiet | (f << 11)), f >> 51 ? 0 : kIE};
    }
    const int s = wide::clz64(f);  // a denormal: leading bit at 63 - s
    return {make(n, kBias - 1074 + 63 - s, f << s), kDE};
}

}  // namespace detail

// A double as FLD m64 loads it, taken apart: sign, biased exponent and
// significand, and whether it is normal (they hold only then).
struct DoubleParts {
    bool n;
    int e;
    std::uint64_t m;
    bool normal;
};
[[gnu::always_inline]] inline DoubleParts double_parts(double d) {
    std::uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    const unsigned e = (u >> 52) & 0x7FF;
    return {static_cast<bool>(u >> 63), static_cast<int>(e) - 1023 + kBias, kTop | (u << 11), e - 1 < 0x7FEu};
}

[[gnu::always_inline]] inline Ext80 from_double(double d, unsigned& sw) {
    const DoubleParts q = double_parts(d);
    if (__builtin_expect(q.normal, 1)) return detail::known_normal(detail::make(q.n, q.e, q.m));
    std::uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    if ((u << 1) == 0) return detail::make(q.n, 0, 0);
    return detail::take(detail::from_double_special(u), sw);
}

// Two doubles loaded (FLD m64) and compared (FCOMI): the same result and
// flags as from_double and cmp, straight from the doubles' bits.
namespace detail {

[[ZYR_AH_COLD]] inline FlaggedInt cmp_doubles_special(double a, double b) {
    unsigned sw = 0;
    const Ext80 x = from_double(a, sw), y = from_double(b, sw);
    const int c = cmp(x, y, sw);
    return {c, sw};
}

}  // namespace detail

[[gnu::always_inline]] inline int cmp_doubles(double a, double b, unsigned& sw) {
    std::uint64_t u, v;
    std::memcpy(&u, &a, 8);
    std::memcpy(&v, &b, 8);
    // Neither a NaN, an infinity nor a denormal (zeros pass): ordered as
    // signed integers by magnitude with the sign applied, -0 as +0.
    const auto ordinary = [](std::uint64_t w) {
        const unsigned e = (w >> 52) & 0x7FF;
        return e - 1 < 0x7FEu || (w << 1) == 0;
    };
    if (__builtin_expect(!(ordinary(u) && ordinary(v)), 0)) {
        const detail::FlaggedInt r = detail::cmp_doubles_special(a, b);
        sw |= r.sw;
        return r.v;
    }
    const auto key = [](std::uint64_t w) {
        const std::int64_t s = static_cast<std::int64_t>(w) >> 63;
        return (static_cast<std::int64_t>(w & ~kTop) ^ s) - s;
    };
    const std::int64_t ka = key(u), kb = key(v);
    return (ka > kb) - (ka < kb);
}

namespace detail {

// The store of a value in the double's normal range, below its largest
// binade: the common case of to_double, with the same bits and flags.
[[gnu::always_inline]] inline bool to_double_normal(Ext80 a, unsigned cw, unsigned& sw, std::uint64_t& u) {
    const int E = bexp(a) - kBias;
    if (static_cast<unsigned>(E + 1022) >= 2045u) return false;  // -1022 <= E <= 1022
    const bool n = sign_of(a);
    std::uint64_t kept = a.sig >> 11;
    const std::uint64_t f = a.sig << 53;
    bool up;
    if (rounds(cw, kNearest))
        up = (f > kTop) | ((f == kTop) & (kept & 1));
    else
        up = (f != 0) & ((rounds(cw, kUp) && !n) || (rounds(cw, kDown) && n));
    kept += up;  // 2^53 carries into the exponent field below, as it should
    if (!(cw & kInexactRaised)) sw |= f != 0 ? kPE : 0;
    u = (std::uint64_t(n) << 63) + (static_cast<std::uint64_t>(E + 1022) << 52) + kept;
    return true;
}

}  // namespace detail

namespace detail {

// The store of everything else: zeros, NaNs, infinities, and values that
// overflow or become denormal or zero as doubles.
struct FlaggedBits {
    std::uint64_t u;
    unsigned sw;
};
[[ZYR_AH_COLD]] inline FlaggedBits to_double_special(Ext80 a, unsigned cw) {
    unsigned sw = 0;
    std::uint64_t u;
    const std::uint64_t sign = std::uint64_t(sign_of(a)) << 63;
    if (is_nan(a)) {
        if (is_snan(a)) sw |= kIE;
        u = sign | (std::uint64_t(0x7FF) << 52) | (std::uint64_t(1) << 51) | ((a.sig >> 11) & ((std::uint64_t(1) << 52) - 1));
    } else if (is_inf(a)) {
        u = sign | (std::uint64_t(0x7FF) << 52);
    } else if (is_zero(a)) {
        u = sign;
    } else {
        auto [n, e, m] = unpack(a);
        std::uint64_t lo = 0;
        int E = e - kBias;
        bool tiny = false;
        if (E < -1022) {
            tiny = E < -1023 || !rounds_to_next_binade(m, lo, 53, n, cw);
            shr_jam(m, lo, -1022 - E);
            E = -1022;
        }
        bool carry;
        const bool inexact = round_bits(m, lo, 53, n, cw, carry);
        if (carry) {
            m = kTop;
            ++E;
        }
        if (E > 1023) {
            sw |= kOE | kPE;
            const Rc rc = rounding(cw);
            const bool to_inf = rc == kNearest || (rc == kDown && n) || (rc == kUp && !n);
            u = sign | (to_inf ? std::uint64_t(0x7FF) << 52 : 0x7FEFFFFFFFFFFFFFull);
        } else {
            if (inexact) sw |= tiny ? (kPE | kUE) : kPE;
            const std::uint64_t be = (m & kTop) ? static_cast<std::uint64_t>(E + 1023) : 0;
            u = sign | (be << 52) | ((m >> 11) & ((std::uint64_t(1) << 52) - 1));
        }
    }
    return {u, sw};
}

}  // namespace detail

// FST m64: rounds to 53 bits in the double's range under the rounding
// direction, whatever the precision control says.
[[gnu::always_inline]] inline double to_double(Ext80 a, unsigned cw, unsigned& sw) {
    using namespace detail;
    std::uint64_t u;
    if (__builtin_expect(!to_double_normal(a, cw, sw, u), 0)) {
        const FlaggedBits r = to_double_special(a, cw);
        sw |= r.sw;
        u = r.u;
    }
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}

// FILD: an integer, exactly.
constexpr Ext80 from_int(std::int64_t i) {
    if (i == 0) return detail::make(false, 0, 0);
    const bool n = i < 0;
    const std::uint64_t m = n ? 0 - static_cast<std::uint64_t>(i) : static_cast<std::uint64_t>(i);
    const int s = wide::clz64(m);
    return detail::make(n, kBias + 63 - s, m << s);
}

namespace detail {

// The same from the bits of v (no floating-point operation), for run time.
inline Ext80 from_ldouble_bits(long double v) {
#if LDBL_MANT_DIG == 64
    Ext80 x;
    std::memcpy(&x.sig, &v, 8);
    std::memcpy(&x.se, reinterpret_cast<const char*>(&v) + 8, 2);
    return x;
#elif LDBL_MANT_DIG == 113 && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    std::uint64_t w[2];  // low, high
    std::memcpy(w, &v, 16);
    const bool n = w[1] >> 63;
    int e = (w[1] >> 48) & 0x7FFF;  // the same bias as the x87 format
    const std::uint64_t fhi = w[1] & ((std::uint64_t(1) << 48) - 1), flo = w[0];
    std::uint64_t m = (fhi << 15) | (flo >> 49);  // the top 63 fraction bits
    const std::uint64_t rest = flo & ((std::uint64_t(1) << 49) - 1), half = std::uint64_t(1) << 48;
    if (e == kExpMax) return make(n, e, kTop | m | ((fhi | flo) != 0 && m == 0));
    if (rest > half || (rest == half && (m & 1))) ++m;
    if (e == 0) return make(n, (m >> 63) ? 1 : 0, m);  // no integer bit: a denormal
    if (m >> 63) return make(n, e + 1, kTop);          // rounded up to the next power of two
    return make(n, e, kTop | m);
#elif LDBL_MANT_DIG == 53
    std::uint64_t u;
    std::memcpy(&u, &v, 8);
    const bool n = u >> 63;
    const int e = (u >> 52) & 0x7FF;
    const std::uint64_t f = u & ((std::uint64_t(1) << 52) - 1);
    if (e == 0x7FF) return make(n, kExpMax, kTop | (f << 11));
    if (e == 0) return f == 0 ? make(n, 0, 0) : make(n, kBias - 1074 + 63 - clz64(f), f << clz64(f));
    return make(n, e - 1023 + kBias, kTop | (f << 11));
#else
#error "unsupported long double format"
#endif
}

}  // namespace detail

// A long double value as the x87 holds it: rounded to the nearest 64-bit
// significand.  Where long double is the x87 format this is exact; where it
// is IEEE quadruple (ARM64, WebAssembly) a decimal literal is rounded twice,
// to 113 bits by the compiler and to 64 bits here, which differs from
// rounding the decimal once only when the 113-bit value lies exactly half way
// between two 64-bit significands; the library's literals are checked
// against their correctly rounded values in its tests.
//
// At compile time by exact operations only (scaling by powers of two,
// splitting off the integer part), so that a constant converts the same
// whatever the rounding mode; at run time from the bits.
constexpr Ext80 from_ldouble(long double v) {
    if (!__builtin_is_constant_evaluated()) return detail::from_ldouble_bits(v);
    const bool n = __builtin_copysignl(1.0L, v) < 0;
    if (v != v) return detail::make(n, kExpMax, kTop | kQuiet);
    long double a = n ? -v : v;
    if (a == 0) return detail::make(n, 0, 0);
    if (a > LDBL_MAX) return detail::make(n, kExpMax, kTop);
    int e = 0;  // v = a 2^e with a brought into [1, 2)
    while (a >= 0x1p64L) a *= 0x1p-64L, e += 64;
    while (a >= 2) a *= 0.5L, ++e;
    while (a < 0x1p-64L) a *= 0x1p64L, e -= 64;
    while (a < 1) a *= 2, --e;
    int biased = e + kBias;
    const int shift = biased < 1 ? 1 - biased : 0;  // a denormal keeps fewer bits
    if (shift > 65) return detail::make(n, 0, 0);    // below half the smallest denormal
    long double s = a * 0x1p63L;
    for (int i = 0; i < shift; ++i) s *= 0.5L;
    const std::uint64_t m0 = static_cast<std::uint64_t>(s);
    const long double frac = s - static_cast<long double>(m0);
    std::uint64_t m = m0 + (frac > 0.5L || (frac == 0.5L && (m0 & 1)));
    if (shift) return detail::make(n, (m >> 63) ? 1 : 0, m);  // or rounded up to the smallest normal
    if (m == 0) m = kTop, ++biased;                           // rounded up to the next power of two
    if (biased >= kExpMax) return detail::make(n, kExpMax, kTop);
    return detail::make(n, biased, m);
}

// The constant loads.  The unit holds log2 e and ln 2 to 66 bits and rounds
// them to 64 in the rounding direction: both round up to nearest.
constexpr Ext80 one() { return detail::make(false, kBias, kTop); }
inline Ext80 l2e(unsigned cw) {  // FLDL2E: 1.0111000101010100011101100101001010111...
    const bool up = rounds(cw, kNearest) || rounds(cw, kUp);
    return detail::make(false, kBias, 0xB8AA3B295C17F0BBull + up);
}
inline Ext80 ln2(unsigned cw) {  // FLDLN2: 0.10110001011100100001011111110111110100011100...
    const bool up = rounds(cw, kNearest) || rounds(cw, kUp);
    return detail::make(false, kBias - 1, 0xB17217F7D1CF79ABull + up);
}

}  // namespace xf
}  // namespace zyr

#undef ZYR_AH_COLD

#endif  // ZYR_AH_XFLOAT_H

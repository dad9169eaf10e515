// Integer arithmetic for the software exponential step and logarithm: 128-bit
// fixed point for the fast paths, multi-limb fixed point for the rare
// arguments that need more, and the rounding of either to the x87 extended
// format.  Only integer operations, so every CPU and every emulator gives the
// same bits; 64x64-bit products use unsigned __int128 where the compiler has
// it and four 32x32-bit products elsewhere (i686).  ZYR_AH_NO_INT128 forces
// the portable products, to test them on a 64-bit host.
#ifndef ZYR_AH_WIDE_H
#define ZYR_AH_WIDE_H

#include <cstdint>

#if defined(__SIZEOF_INT128__) && !defined(ZYR_AH_NO_INT128)
#define ZYR_AH_INT128 1
#else
#define ZYR_AH_INT128 0
#endif

namespace zyr {

// An x87 extended value as stored: 64-bit significand with its explicit
// integer bit, then sign and 15-bit biased exponent.
struct Ext80 {
    std::uint64_t m;
    std::uint16_t se;
};

// x87 rounding-control field (control word bits 10-11).
enum Rc : unsigned { kNearest = 0, kDown = 1, kUp = 2, kZero = 3 };

namespace wide {

using u64 = std::uint64_t;
using i64 = std::int64_t;

// Two's complement 128-bit integer.
struct U128 {
    u64 hi, lo;
};

// A fast path's result: (-1)^neg x 2^e, within err 2^e of the exact value.
struct Approx {
    U128 x;
    int e;
    u64 err;
    bool neg;
};

inline U128 add(U128 a, U128 b) {
    const u64 lo = a.lo + b.lo;
    return {a.hi + b.hi + (lo < a.lo), lo};
}
inline U128 sub(U128 a, U128 b) { return {a.hi - b.hi - (a.lo < b.lo), a.lo - b.lo}; }
inline U128 neg(U128 a) { return sub({0, 0}, a); }
inline bool negative(U128 a) { return static_cast<i64>(a.hi) < 0; }
// -a where mask is all ones, a where it is 0: without a branch, which a
// search that calls the same code with varying signs would mispredict.
inline U128 cneg(U128 a, u64 mask) { return sub({a.hi ^ mask, a.lo ^ mask}, {mask, mask}); }
inline U128 abs(U128 a) { return cneg(a, static_cast<u64>(static_cast<i64>(a.hi) >> 63)); }
// Sign-extended 64-bit value.
inline U128 wide(i64 a) { return {static_cast<u64>(a >> 63), static_cast<u64>(a)}; }
inline U128 shl(U128 a, int s) {  // 0 <= s < 128
    if (s == 0) return a;
    if (s >= 64) return {a.lo << (s - 64), 0};
    return {(a.hi << s) | (a.lo >> (64 - s)), a.lo << s};
}
inline U128 shr(U128 a, int s) {  // logical, 0 <= s < 128
    if (s == 0) return a;
    if (s >= 64) return {0, a.hi >> (s - 64)};
    return {a.hi >> s, (a.lo >> s) | (a.hi << (64 - s))};
}
inline U128 sar(U128 a, int s) {  // arithmetic, 0 <= s < 128
    if (s == 0) return a;
    const i64 h = static_cast<i64>(a.hi);
    if (s >= 64) return {static_cast<u64>(h >> 63), static_cast<u64>(h >> (s - 64))};
    return {static_cast<u64>(h >> s), (a.lo >> s) | (a.hi << (64 - s))};
}
inline int clz64(u64 a) { return a ? __builtin_clzll(a) : 64; }
inline int clz(U128 a) { return a.hi ? clz64(a.hi) : 64 + clz64(a.lo); }

inline U128 mul(u64 a, u64 b) {
#if ZYR_AH_INT128
    const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
    return {static_cast<u64>(p >> 64), static_cast<u64>(p)};
#else
    const u64 al = a & 0xFFFFFFFF, ah = a >> 32, bl = b & 0xFFFFFFFF, bh = b >> 32;
    const u64 ll = al * bl, lh = al * bh, hl = ah * bl, hh = ah * bh;
    const u64 mid = (ll >> 32) + (lh & 0xFFFFFFFF) + (hl & 0xFFFFFFFF);
    return {hh + (lh >> 32) + (hl >> 32) + (mid >> 32), (mid << 32) | (ll & 0xFFFFFFFF)};
#endif
}
inline u64 mulhi(u64 a, u64 b) { return mul(a, b).hi; }
// Signed a times unsigned b, the full product and its high half.
inline U128 smul(i64 a, u64 b) {
    U128 p = mul(static_cast<u64>(a), b);
    if (a < 0) p.hi -= b;
    return p;
}
inline i64 smulhi(i64 a, u64 b) { return static_cast<i64>(smul(a, b).hi); }
inline i64 smulhi(i64 a, i64 b) {
    u64 h = mulhi(static_cast<u64>(a), static_cast<u64>(b));
    if (a < 0) h -= static_cast<u64>(b);
    if (b < 0) h -= static_cast<u64>(a);
    return static_cast<i64>(h);
}
// The high 128 bits of a 128x128-bit product of non-negative values, low
// products truncated: at most 2 below the exact value.
inline U128 mulhi(U128 a, U128 b) {
    U128 r = mul(a.hi, b.hi);
    r = add(r, {0, mulhi(a.hi, b.lo)});
    return add(r, {0, mulhi(a.lo, b.hi)});
}
// The high 128 bits of the 192-bit product of a 64-bit and a 128-bit value:
// at most 1 below the exact value.
inline U128 mulhi(u64 a, U128 b) { return add(mul(a, b.hi), {0, mulhi(a, b.lo)}); }

// ---------------------------------------------------------------------------
// Multi-limb fixed point, little-endian limbs, for the exact paths.  A number
// x of n limbs stands for x / 2^(64 n) unless a caller says otherwise.

constexpr int kMaxLimbs = 48;  // 3072 bits; see the exact paths for why enough
// Precisions, in limbs, that the exact paths try in turn.
constexpr int kLimbSteps[] = {3, 6, 12, 24, 47};

struct Mp {
    u64 w[kMaxLimbs];
};

inline void mp_zero(Mp& a, int n) {
    for (int i = 0; i < n; ++i) a.w[i] = 0;
}
// a = m 2^pos, bits below 2^0 dropped.
inline void mp_set(Mp& a, int n, u64 m, int pos) {
    for (int i = 0; i < n; ++i) {
        const int s = pos - 64 * i;  // m's lowest bit within limb i
        a.w[i] = s >= 64 || s <= -64 ? 0 : s >= 0 ? m << s : m >> -s;
    }
}
inline bool mp_is_zero(const Mp& a, int n) {
    for (int i = 0; i < n; ++i)
        if (a.w[i]) return false;
    return true;
}
inline void mp_add(Mp& a, const Mp& b, int n) {
    u64 c = 0;
    for (int i = 0; i < n; ++i) {
        const u64 s = a.w[i] + c;
        c = s < c;
        a.w[i] = s + b.w[i];
        c += a.w[i] < s;
    }
}
inline void mp_sub(Mp& a, const Mp& b, int n) {
    u64 c = 0;
    for (int i = 0; i < n; ++i) {
        const u64 s = b.w[i] + c;
        c = s < c;
        c += a.w[i] < s;
        a.w[i] -= s;
    }
}
// a *= m; returns the limb carried out at the top.
inline u64 mp_mul1(Mp& a, u64 m, int n) {
    u64 c = 0;
    for (int i = 0; i < n; ++i) {
        const U128 p = add(mul(a.w[i], m), {0, c});
        a.w[i] = p.lo;
        c = p.hi;
    }
    return c;
}
// a /= d (truncating), d < 2^56; returns the remainder.
inline u64 mp_div1(Mp& a, u64 d, int n) {
    u64 r = 0;
    for (int i = n - 1; i >= 0; --i) {
#if ZYR_AH_INT128
        const unsigned __int128 x = (static_cast<unsigned __int128>(r) << 64) | a.w[i];
        a.w[i] = static_cast<u64>(x / d);
        r = static_cast<u64>(x % d);
#else
        u64 q = 0;  // eight base-256 digits: r < d keeps r * 256 + digit below 2^64
        for (int k = 56; k >= 0; k -= 8) {
            const u64 x = (r << 8) | ((a.w[i] >> k) & 0xFF);
            q = (q << 8) | (x / d);
            r = x % d;
        }
        a.w[i] = q;
#endif
    }
    return r;
}
// r = high n limbs of the 2n-limb product a * b (values below 1 times values
// below 2^64), truncated: at most n below the exact value in the last limb.
inline void mp_mul(Mp& r, const Mp& a, const Mp& b, int n) {
    u64 acc[2 * kMaxLimbs + 1] = {};
    for (int i = 0; i < n; ++i) {
        u64 c = 0;
        // Products whose whole weight lies below limb n - 1 of the result are
        // dropped; each row then loses at most one unit there.
        for (int j = n - 1 - i > 0 ? n - 1 - i : 0; j < n; ++j) {
            const U128 p = add(add(mul(a.w[i], b.w[j]), {0, acc[i + j]}), {0, c});
            acc[i + j] = p.lo;
            c = p.hi;
        }
        for (int k = i + n; c; ++k) {
            acc[k] += c;
            c = acc[k] < c;
        }
    }
    for (int i = 0; i < n; ++i) r.w[i] = acc[n + i];
}

// ---------------------------------------------------------------------------
// Rounding to the extended format.

// The 64 bits of x starting at bit pos (pos may be negative: zeros below).
inline u64 mp_bits64(const Mp& x, int n, int pos) {
    auto limb = [&](int i) -> u64 { return i >= 0 && i < n ? x.w[i] : 0; };
    const int i = pos >= 0 ? pos / 64 : -((63 - pos) / 64);
    const int s = pos - 64 * i;
    return s ? (limb(i) >> s) | (limb(i + 1) << (64 - s)) : limb(i);
}

// Rounds (-1)^sign * x * 2^e, where x has n limbs and lies within err units of
// its last bit of the exact value, to a 64-bit significand in direction rc,
// with the x87 format's denormals below 2^-16382.  Returns false when that
// interval may hold a rounding boundary: the caller then needs a closer x.
inline bool round_ext(const Mp& x, int n, int e, u64 err, bool sign, Rc rc, Ext80& out) {
    int top = n - 1;
    while (top >= 0 && x.w[top] == 0) --top;
    if (top < 0) return false;
    const int lead = 64 * top + 63 - clz64(x.w[top]);  // bit index of the leading 1
    const int exponent = lead + e;                      // of the leading bit
    int low = lead - 63;                                // lowest kept bit
    if (exponent < -16382) low += -16382 - exponent;    // denormal: fewer bits kept
    // The fraction below the cut as a 128-bit window in 2^(low-128) units;
    // tol bounds err plus the bits dropped below the window, in those units.
    const U128 frac = {mp_bits64(x, n, low - 64), mp_bits64(x, n, low - 128)};
    const int below = low - 128;
    U128 tol;
    if (below <= 0) {
        // err * 2^-below must stay below a quarter of the window.
        if (126 + below <= 0 || (126 + below < 64 && (err >> (126 + below)))) return false;
        tol = shl({0, err}, -below);
    } else {
        tol = {0, (below >= 64 ? 0 : err >> below) + 2};
    }
    auto within = [&](U128 d) { return d.hi < tol.hi || (d.hi == tol.hi && d.lo <= tol.lo); };
    bool up;
    if (rc == kNearest) {  // no midpoint within tol
        const U128 d = sub(frac, {u64(1) << 63, 0});
        if (within(abs(d))) return false;
        up = !negative(d);
    } else {  // neither neighbour within tol
        if (within(frac) || within(neg(frac))) return false;
        up = (rc == kUp && !sign) || (rc == kDown && sign);
    }
    u64 sig = mp_bits64(x, n, low);  // bits low..lead
    int exp_field = exponent < -16382 ? 0 : exponent + 16383;
    if (up && ++sig == 0) {  // 2^64: the next binade
        sig = u64(1) << 63;
        ++exp_field;
    } else if (exp_field == 0 && (sig >> 63)) {
        exp_field = 1;  // a denormal rounded up to the smallest normal
    }
    out.m = sig;
    out.se = static_cast<std::uint16_t>((sign ? 0x8000 : 0) | exp_field);
    return true;
}

// The same for a 128-bit magnitude x, as the fast paths need it.
inline bool round_ext(U128 x, int e, u64 err, bool sign, Rc rc, Ext80& out) {
    const int lz = clz(x);
    const int exponent = 127 - lz + e;
    if (exponent < -16382 || lz > 64 || (err >> (62 - lz))) {  // rare: the general case
        Mp m;
        m.w[0] = x.lo;
        m.w[1] = x.hi;
        return round_ext(m, 2, e, err, sign, rc, out);
    }
    x = shl(x, lz);  // the significand in x.hi, the fraction below it in x.lo
    const u64 tol = err << lz, frac = x.lo;
    bool up;
    if (rc == kNearest) {
        const u64 d = frac - (u64(1) << 63);
        if ((static_cast<i64>(d) < 0 ? 0 - d : d) <= tol) return false;
        up = frac > (u64(1) << 63);
    } else {
        if (frac <= tol || 0 - frac <= tol) return false;
        up = (rc == kUp && !sign) || (rc == kDown && sign);
    }
    u64 sig = x.hi + up;
    int exp_field = exponent + 16383;
    if (sig == 0) {
        sig = u64(1) << 63;
        ++exp_field;
    }
    out = {sig, static_cast<std::uint16_t>((sign ? 0x8000 : 0) | exp_field)};
    return true;
}

}  // namespace wide
}  // namespace zyr

#endif  // ZYR_AH_WIDE_H

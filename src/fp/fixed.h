// Fixed point for the exponential step and the logarithm: the 128-bit
// approximations of their fast paths, the multi-limb values of their exact
// paths for the rare arguments that need more, and the rounding of either
// to the x87 extended format.
#ifndef ZYR_AH_FP_FIXED_H
#define ZYR_AH_FP_FIXED_H

#include <cstdint>

#include "fp/ext80.h"
#include "fp/wide.h"

namespace zyr {
namespace wide {

// A fast path's result: (-1)^neg x 2^e, within err 2^e of the exact value.
struct Approx {
    U128 x;
    int e;
    u64 err;
    bool neg;
};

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
    out.sig = sig;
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

#endif  // ZYR_AH_FP_FIXED_H

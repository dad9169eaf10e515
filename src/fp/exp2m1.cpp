// The exponential's F2XM1 step in integer arithmetic: 2^f - 1 for an x87
// extended f, |f| <= 1, rounded to a 64-bit significand in any direction;
// and, for the common case, the rest of the exponential around it (integer
// part, +1 at the caller's precision, scaling), also rounded to double.
//
// 2^f - 1, |f| >= 2^-15: f = j + k/128 + i/16384 + g with 0 <= g < 2^-14,
// so 2^f = 2^j T1[k] T2[i] (1 + u), u = 2^g - 1 by its Taylor series to
// g^6; absolute error below 2^-93.9.  Below 2^-15 the same series gives
// 2^f - 1 = f Q(f) with a relative error below 2^-92.  A result within its
// error bound of a rounding boundary is recomputed exactly (multi-limb).
// Rounded to double, the exponential usually needs only 2^f to 2^-68.5:
// see double_fast.
#include <cstdint>

#include "fp/exp2m1_fast.h"
#include "fp/exp_ln.h"

namespace zyr {
using namespace e2;
namespace {


// h3 = c3 + c4 g + c5 g^2 + c6 g^3 in 2^-68 units (within 2.5), for
// g = G 2^-78 in [0, 2^-14) and g2 = g^2 2^92.
inline u64 tail3(u64 G, u64 g2) {
    const u64 q = kC5 + (mulhi(G, kC6) >> 17);  // c5 + c6 g, 2^-72 units
    return kC3 + (mulhi(G, kC4) >> 15) + (mulhi(g2, q) >> 32);
}

// 2^f - 1 = V 2^(j-126), negative when j = -1, for f = (N 2^64 + G) 2^-78
// with N = floor(f 2^14) in [-2^14, 2^14) and j = N >> 14.
struct Scaled {
    U128 V;  // magnitude
    int j;
};
constexpr u64 kTableErr = u64(1) << 33;  // bound on |V - exact|, see below

inline Scaled table(i64 N, u64 G) {
    // u = c1 g + c2 g^2 + g^3 h3 in 2^-142 units: c1 g within 1; c2 g^2
    // from G^2 exactly, within 0.5 2^-66 g^2 < 2^-95 for c2's rounding and
    // 1 unit; g^3 h3 (g^3 in 2^-106 units) within 2^-108.  |err u| < 2^-94.99.
    const U128 G2 = mul(G, G);
    const u64 g3 = mulhi(G2.hi, G);
    U128 u = add(mul(G, kC1.hi), {0, mulhi(G, kC1.lo)});
    u = add(u, shr(mulhi(kC2, G2), 16));
    u = add(u, shl({0, mulhi(g3, tail3(G, G2.hi))}, 32));
    // 2^f = 2^j P (1 + u), P = T1 T2 in 2^-126 units within 3; S = P (1 + u)
    // within 2 |err u| + 4 units: 2^32.01 + 4 units, below kTableErr.
    const U128 P = mulhi(kT1[(N >> 7) & 127], kT2[N & 127]);
    const U128 S = add(P, shr(mulhi(P, u), 14));
    // Minus 1, which is 2^(126-j) units of 2^(j-126).
    const int j = static_cast<int>(N >> 14);
    return {cneg(sub(S, {u64(1) << (62 - j), 0}), static_cast<u64>(j)), j};
}

// 2^f - 1 = f Q(f) for f = (-1)^fneg m 2^(e-63), m normalised, |f| < 2^-15:
// Q = c1 + c2 f + f^2 h3 in 2^-128 units.  c2 f from the full m (within 2
// units); f^2 from f truncated to 2^-78 (error 2^-92), taken to 2^-93,
// times h3 (2^-68 units, within 3), to 2^-96: within 2^-96.2 + 2^-97.2 +
// 2^-96 < 2^-94.9.  So Q is within 2^33.1 units and f Q within 2^34 units
// of 2^(e-127).
Approx fast_small(bool fneg, u64 m, int e) {
    const int fs_shift = -e - 15;  // >= 1
    const u64 fs = fs_shift < 64 ? m >> fs_shift : 0;
    const i64 F = fneg ? -static_cast<i64>(fs) : static_cast<i64>(fs);
    i64 h = static_cast<i64>(kC5) + (smulhi(F, kC6) >> 17);  // 2^-72
    h = static_cast<i64>(kC4) + (smulhi(F, static_cast<u64>(h)) >> 17);  // 2^-69
    const u64 h3 = kC3 + static_cast<u64>(smulhi(F, static_cast<u64>(h)) >> 15);  // 2^-68
    const u64 f2 = shr(mul(fs, fs), 63).lo;
    const int c2_shift = -e - 1;  // >= 15
    const U128 c2f = c2_shift < 128 ? shr(mulhi(m, kC2Wide), c2_shift) : U128{0, 0};
    U128 Q = fneg ? sub(kC1, c2f) : add(kC1, c2f);
    Q = add(Q, shl({0, mulhi(f2, h3)}, 31));
    return {mulhi(m, Q), e - 127, u64(1) << 34, fneg};
}

// ln 2 / 2 = atanh(1/3) = sum 1/((2k+1) 9^k) / 3 as an n-limb fraction;
// returns the number of terms, each adding at most 3 units of error.
int half_ln2(Mp& r, int n) {
    Mp term{};
    mp_zero(term, n);
    for (int i = 0; i < n; ++i) term.w[i] = 0x5555555555555555u;  // 1/3, low by < 1 unit
    r = term;
    int k = 1;
    for (;; ++k) {
        mp_div1(term, 9, n);
        if (mp_is_zero(term, n)) break;
        Mp t = term;
        mp_div1(t, 2 * k + 1, n);
        mp_add(r, t, n);
    }
    return k;
}

// 2^f - 1 to n limbs, f = (-1)^fneg m 2^(e-63), 0 < |f| < 1:
// 2^f - 1 = f ln2 W, W = sum_{k>=0} t^k / (k+1)!, t = f ln2 (|t| < 0.7).
// Every multi-limb product or quotient is truncated (at most n units); the
// bound below counts n + 2 units per operation, ln 2's error doubled.
bool exact_at(bool fneg, u64 m, int e, Rc rc, int n, Ext80& out) {
    Mp ln2{};
    const int k2 = half_ln2(ln2, n);
    mp_add(ln2, ln2, n);
    // |f| as an n-limb fraction, bits below 2^-64n dropped.
    Mp F{};
    mp_set(F, n, m, 64 * n + e - 63);
    Mp t{};
    mp_mul(t, F, ln2, n);
    // W - 1 = sum_{k>=1} (+-t)^k / (k+1)!: positive and negative parts.
    Mp term = t, plus{}, minus{};
    mp_zero(plus, n);
    mp_zero(minus, n);
    int k = 1;
    for (; !mp_is_zero(term, n); ++k) {
        mp_div1(term, k + 1, n);
        mp_add(fneg && (k & 1) ? minus : plus, term, n);
        Mp next{};
        mp_mul(next, term, t, n);
        term = next;
    }
    // ln2 W = ln2 + ln2 (W - 1).
    Mp d{};
    const bool dneg = fneg;  // W - 1 has t's sign
    if (dneg) {
        d = minus;
        mp_sub(d, plus, n);
    } else {
        d = plus;
        mp_sub(d, minus, n);
    }
    Mp ld{}, w = ln2;
    mp_mul(ld, ln2, d, n);
    if (dneg)
        mp_sub(w, ld, n);
    else
        mp_add(w, ld, n);
    // f ln2 W = m w 2^(e-63-64n): n + 1 limbs, the lowest dropped.
    const u64 carry = mp_mul1(w, m, n);
    for (int i = 0; i < n - 1; ++i) w.w[i] = w.w[i + 1];
    w.w[n - 1] = carry;
    // t within n + 4 k2 + 3; each term within 4 (that + n + 1); then two
    // more products and the dropped limb.
    const u64 err = static_cast<u64>(4 * (k + 2)) * (2 * n + 4 * k2 + 8) + 8 * k2 + 4 * n + 32;
    return round_ext(w, n, e - 63 - 64 * (n - 1), err, fneg, rc, out);
}

// Raises the precision until the rounding is decided: 2^f is irrational
// for rational f != 0, so some precision always decides.  Known hardest
// cases need about 130 bits; 3072 bits are far beyond any.
[[gnu::noinline, gnu::cold]] Ext80 exact(bool fneg, u64 m, int e, Rc rc) {
    Ext80 out{};
    for (int n : kLimbSteps)
        if (exact_at(fneg, m, e, rc, n, out)) break;
    return out;
}

// 2^f - 1 for f = F 2^-78, F a signed fixed-point value, 0 < |f| < 1.
Approx fast_fixed(U128 F) {
    const U128 a = abs(F);
    if (a.hi == 0 && a.lo < (u64(1) << 63)) {  // |f| < 2^-15
        const int s = clz64(a.lo);
        return fast_small(negative(F), a.lo << s, -15 - s);
    }
    const Scaled t = table(static_cast<i64>(F.hi), F.lo);
    return {t.V, t.j - 126, kTableErr, t.j < 0};
}

// The same for f = (-1)^fneg m 2^(e-63), m normalised, 0 < |f| < 1.
Approx fast(bool fneg, u64 m, int e) {
    if (e < -15) return fast_small(fneg, m, e);
    const U128 F = shl({0, m}, e + 15);
    return fast_fixed(fneg ? neg(F) : F);
}

Ext80 exp2m1_core(bool fneg, u64 m, int e, Rc rc) {
    const Approx a = fast(fneg, m, e);
    Ext80 out;
    if (round_ext(a.x, a.e, a.err, a.neg, rc, out)) return out;
    return exact(fneg, m, e, rc);
}

}  // namespace

bool exp2m1_exact(Ext80 f, Rc rc, int limbs, Ext80& out) {
    return exact_at(f.se >> 15, f.sig, (f.se & 0x7FFF) - 16383, rc, limbs, out);
}

Approx exp2m1_approx(Ext80 f) {
    return fast(f.se >> 15, f.sig, (f.se & 0x7FFF) - 16383);
}

Ext80 exp2m1(Ext80 f, Rc rc) {
    const bool fneg = f.se >> 15;
    const int biased = f.se & 0x7FFF;
    if (biased == 0x7FFF) {
        if (f.sig << 1) return {f.sig | (u64(1) << 62), f.se};  // NaN, quieted
        return fneg ? Ext80{u64(1) << 63, 0xBFFF} : f;     // 2^-inf - 1 = -1
    }
    u64 m = f.sig;
    int e = biased - 16383;
    if (m == 0) return f;  // +-0
    if (biased == 0) {     // denormal
        const int s = clz64(m);
        m <<= s;
        e = -16382 - s;
    }
    if (e >= 0) {  // |f| >= 1: exact at +-1, outside the step's domain beyond
        if (e == 0 && m == u64(1) << 63) return fneg ? Ext80{u64(1) << 63, 0xBFFE} : Ext80{u64(1) << 63, 0x3FFF};
        return {0xC000000000000000u, 0xFFFF};  // the x87's indefinite NaN
    }
    return exp2m1_core(fneg, m, e, rc);
}

// 1 + r rounded to the precision-control field's width (24, 53 or 64
// bits) in direction rc, times 2^n: FLD1, FADD, FSCALE without overflow.
static Ext80 add_one_and_scale(Ext80 r, i64 n, unsigned pc, Rc rc) {
    // X = (1 + r) 2^126, with sticky for the bits of r below 2^-126.
    U128 X = {u64(1) << 62, 0};
    bool sticky = false;
    if (r.sig) {
        const int sh = (r.se & 0x7FFF) - 16383 + 63;  // r 2^126 = m 2^sh, sh < 63
        U128 R = {0, 0};
        if (sh >= 0) {
            R = shl({0, r.sig}, sh);
        } else if (sh > -64) {
            R = {0, r.sig >> -sh};
            sticky = (r.sig << (64 + sh)) != 0;
        } else {
            sticky = true;
        }
        if (r.se >> 15) {  // 1 - |r| - (0 or less than 1 unit)
            X = sub(X, R);
            if (sticky) X = sub(X, {0, 1});
        } else {
            X = add(X, R);
        }
    }
    // 1 + r lies in (1/2, 2): the leading bit is 125 or 126.
    const int lead = 127 - clz(X);
    const int prec = static_cast<int>(precision_bits(pc));
    const int drop = lead + 1 - prec;
    const u64 kept = shr(X, drop).lo;
    const U128 rem = sub(X, shl({0, kept}, drop));
    const U128 half = shl({0, 1}, drop - 1);
    bool up = false;
    if (rc == kNearest) {
        const bool above = rem.hi > half.hi || (rem.hi == half.hi && rem.lo > half.lo);
        const bool tie = rem.hi == half.hi && rem.lo == half.lo;
        up = above || (tie && (sticky || (kept & 1)));
    } else if (rc == kUp) {
        up = rem.hi || rem.lo || sticky;
    }
    u64 sig = kept + up;
    int ex = lead - 126;
    if (sig == (prec == 64 ? 0 : u64(1) << prec)) {  // carried into the next binade
        sig = u64(1) << (prec - 1);
        ++ex;
    }
    return {sig << (64 - prec), static_cast<std::uint16_t>(16383 + ex + n)};
}

// 2^n (1 + r) from the table path's t = 2^f - 1, rounded as the x87 does:
// r = t to 64 bits, 1 + r to the precision-control field's width, both in
// direction rc, in t's own units.  False if t's error bound leaves r open.
[[gnu::always_inline]] inline bool finish(const Scaled& t, i64 n, unsigned pc, Rc rc, Ext80& out) {
    // |t| >= 2^-15.6 keeps the cut below the 64-bit significand within V.lo.
    const int c = 64 - clz64(t.V.hi);
    if (c < 40) return false;
    const u64 mask = (u64(1) << c) - 1, frac = t.V.lo & mask, half = u64(1) << (c - 1);
    const bool vneg = t.j < 0;
    bool up;
    if (rc == kNearest) {
        if ((frac > half ? frac - half : half - frac) <= kTableErr) return false;
        up = frac > half;
    } else {
        if (frac <= kTableErr || mask - frac < kTableErr) return false;
        up = (rc != kZero) & ((rc == kUp) != vneg);
    }
    const U128 R = add({t.V.hi, t.V.lo & ~mask}, {0, static_cast<u64>(up) << c});
    // X = 1 + r in the same units, leading bit 126 for either sign of r.
    const U128 X = add({u64(1) << (62 - t.j), 0}, cneg(R, static_cast<u64>(t.j)));
    const int prec = static_cast<int>(precision_bits(pc)), cut = 127 - prec;
    // The bits below the cut as a 64-bit fraction and a sticky rest.
    u64 kept, f64;
    bool sticky = false;
    if (cut < 64) {  // 64-bit precision: cut 63
        kept = (X.hi << 1) | (X.lo >> 63);
        f64 = X.lo << 1;
    } else {
        kept = X.hi >> (cut - 64);
        f64 = (X.hi << (128 - cut)) | (X.lo >> (cut - 64));
        sticky = (X.lo << (128 - cut)) != 0;
    }
    const u64 top = u64(1) << 63;
    bool up2 = false;
    if (rc == kNearest)
        up2 = (f64 > top) | ((f64 == top) & (sticky | (kept & 1)));
    else if (rc == kUp)
        up2 = (f64 != 0) | sticky;
    u64 sig = kept + up2;
    int ex = t.j;
    if (sig == 0 || (prec < 64 && (sig >> prec))) {  // 2^prec: the next binade
        sig = u64(1) << (prec - 1);
        ++ex;
    }
    out = {sig << (64 - prec), static_cast<std::uint16_t>(16383 + ex + n)};
    return true;
}

// n = y rounded to an integer in direction rc (FRNDINT) and F = (y - n) 2^78
// for 2^-15 <= |y| < 2^13; false where y - n is inexact (|y| < 1/2 rounded
// away from 0), which FSUB would round.
[[gnu::always_inline]] inline bool split(Ext80 y, Rc rc, i64& n, U128& F) {
    const bool yneg = y.se >> 15;
    const int ey = (y.se & 0x7FFF) - 16383;
    const int s = ey + 15;  // 0..27
    const U128 Y = {(y.sig >> 1) >> (63 - s), y.sig << s};  // |y| 2^78
    const i64 fl = static_cast<i64>(Y.hi >> 14);        // floor |y|
    const U128 fr = {Y.hi & 0x3FFF, Y.lo};                // |y| - floor |y|
    bool up;                                              // |n| = floor |y| + 1
    if (rc == kNearest)
        up = (fr.hi > 0x2000) | ((fr.hi == 0x2000) & ((fr.lo != 0) | (fl & 1)));
    else
        up = ((fr.hi | fr.lo) != 0) & ((rc == kUp && !yneg) || (rc == kDown && yneg));
    if (up && ey < -1) return false;
    const u64 ymask = 0 - static_cast<u64>(yneg);
    n = static_cast<i64>((static_cast<u64>(fl + up) ^ ymask) - ymask);
    F = cneg(sub(fr, {static_cast<u64>(up) << 14, 0}), ymask);
    return true;
}

// Inlined into both entry points below, so that rounding to double reads the
// result from registers.
[[gnu::always_inline]] inline bool tail(Ext80 y, unsigned cw, Ext80& out) {
    const unsigned pc = (cw >> 8) & 3;
    const Rc rc = rounding(cw);
    const bool yneg = y.se >> 15;
    const int ey = (y.se & 0x7FFF) - 16383;
    // Beyond 2^13 the result can leave the range: scaling and its
    // exceptions stay with the hardware, as does the reserved precision.
    // y has at most the working precision's bits when FMUL made it; then
    // y - n is exact wherever it is computed below.
    if (ey > 12 || pc == 1 || (pc != 3 && (y.sig << (pc == 0 ? 24 : 53)))) return false;
    const bool away_up = (rc == kUp && !yneg) || (rc == kDown && yneg);
    i64 n = 0;
    U128 F;
    Ext80 r;
    if (ey < -15) {  // n = 0 and f = y, unless y - n would round
        if (away_up && y.sig) return false;
        r = exp2m1(y, rc);
    } else {
        if (!split(y, rc, n, F)) return false;
        const U128 aF = abs(F);
        if (aF.hi != 0 || aF.lo >= (u64(1) << 63)) {  // |f| >= 2^-15: the table
            if (finish(table(static_cast<i64>(F.hi), F.lo), n, pc, rc, out)) return true;
        }
        if (aF.hi == 0 && aF.lo == 0) {
            r = {0, 0};
        } else {
            const Approx a = fast_fixed(F);
            if (!round_ext(a.x, a.e, a.err, a.neg, rc, r)) {
                const int s = clz(aF);
                r = exact(negative(F), shl(aF, s).hi, 49 - s, rc);
            }
        }
    }
    out = add_one_and_scale(r, n, pc, rc);
    return true;
}

bool exp_tail(Ext80 y, unsigned cw, Ext80& out) { return tail(y, cw, out); }

bool exp_tail_double(Ext80 y, unsigned cw, std::uint64_t& out) {
    if (double_fast(y, cw, out)) return true;
    Ext80 r;
    if (!tail(y, cw, r)) return false;
    // r > 0 with at most 64 significant bits: round to 53 in direction rc.
    const Rc rc = rounding(cw);
    const u64 low = r.sig & 0x7FF, half = 0x400;
    u64 sig = r.sig >> 11;
    if (rc == kNearest)
        sig += (low > half) | ((low == half) & (sig & 1));
    else if (rc == kUp)
        sig += low != 0;
    int e = (r.se & 0x7FFF) - 16383;
    if (sig >> 53) {  // 2^53: the next binade
        sig >>= 1;
        ++e;
    }
    if (e < -1022 || e > 1023) return false;  // the store's denormal or overflow
    out = (static_cast<u64>(e + 1023) << 52) | (sig & ((u64(1) << 52) - 1));
    return true;
}

}  // namespace zyr

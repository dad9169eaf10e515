// Natural logarithm of a double in integer arithmetic, rounded to a 64-bit
// significand in any direction.
//
// x = 2^E z with z in [0.689, 1.379); z c1 c2 = 1 + r exactly for two table
// values c1 (10 bits) and c2 (12 bits), |r| < 2^-12.4, so
// ln x = E ln2 - ln c1 - ln c2 + ln(1 + r), with ln(1 + r) by its series to
// r^7.  Absolute error below 2^-97 (relative 2^-83 at worst, where ln x is
// small but not near 0, 2^-94 for |ln x| > 0.3); near x = 1 (c1 = c2 = 1,
// E = 0) the series is summed relative to r instead, within 2^-87.  A result
// within its error bound of a rounding boundary is recomputed exactly.
#include <cstdint>

#include "fp/exp_ln.h"

namespace zyr {
namespace {

using namespace wide;
#include "ln_table.h"

constexpr u64 kFrac = (u64(1) << 52) - 1;

// x = 2^E z, z = Zf 2^-53 in [0.689, 1.379), with the table indices.
struct Reduced {
    i64 E;
    u64 Zf;
    unsigned i1;
};

Reduced reduce(u64 ix) {
    i64 b = static_cast<i64>(ix);
    if ((ix >> 52) == 0) {  // subnormal: as if normal with a lower exponent
        const int s = clz64(ix) - 11;
        b = (1 - s) * (i64(1) << 52) + static_cast<i64>((ix << s) & kFrac);
    }
    const i64 tmp = b - static_cast<i64>(kOff);
    const i64 E = tmp >> 52;
    const u64 iz = static_cast<u64>(b - E * (i64(1) << 52));
    const u64 Zf = ((iz & kFrac) | (u64(1) << 52)) << ((iz >> 52) - 0x3FE);
    return {E, Zf, static_cast<unsigned>((tmp >> 45) & 127)};
}

// w = 1/3 - r/4 + r^2/5 - r^3/6 + r^4/7 in 2^-64 units, r = D 2^-75, and
// r^3 in 2^-99 units (within 2^-98.5).  The omitted -r^5/8 and five
// truncations leave w within 2^-61.4.
i64 series_w(i64 D, u64 aD, i64& r3) {
    const u64 r2 = shr(mul(aD, aD), 62).lo;  // r^2 in 2^-88 units
    const i64 r3m = static_cast<i64>(mulhi(r2, aD));
    r3 = D < 0 ? -r3m : r3m;
    const u64 r4 = mulhi(r2, r2);  // 2^-112 units
    return kInv3 - (D >> 13) + static_cast<i64>(mulhi(r2, kInv5) >> 24) -
           (smulhi(r3, static_cast<u64>(kInv6)) >> 35) + static_cast<i64>(mulhi(r4, kInv7) >> 48);
}

inline Approx fast(const Reduced& x) {
    const u64 P1 = x.Zf * kC1[x.i1];  // (1 + r1) 2^63
    const unsigned i2 = static_cast<unsigned>(
        (P1 + (u64(1) << 56) + (u64(1) << 49) - (u64(1) << 63)) >> 50);
    // (1 + r) 2^75 = P1 c2: r 2^75 is its low word, as |r| < 2^-12.4.
    const i64 D = static_cast<i64>(P1 * kC2[i2]);
    const u64 aD = D < 0 ? 0 - static_cast<u64>(D) : static_cast<u64>(D);
    i64 r3;
    const i64 w = series_w(D, aD, r3);
    if (x.E == 0 && x.i1 == 79 && i2 == 64) {
        // Near 1, r = z - 1: ln(1 + r) = r V, V = 1 - r/2 + r^2 w in 2^-126
        // units, r^2 from r normalised: V within 1 + 2^-88 + 2^-61.4 r^2,
        // below 2^-87.5 relative, 2^38 units of the product.
        const int s = clz64(aD) - 1;
        const u64 Dn = aD << s;                 // |r| = Dn 2^-(75+s)
        const u64 r2 = mulhi(Dn, Dn);           // r^2 2^(86+2s)
        const i64 r2w = smulhi(w, r2);          // same units
        const int up = 40 - 2 * s;              // to 2^-126 units
        const U128 t = up >= 0 ? shl(wide::wide(r2w), up) : sar(wide::wide(r2w), -up);
        const U128 half_r = shl({0, Dn}, 50 - s);
        U128 V = {u64(1) << 62, 0};
        V = D < 0 ? add(V, half_r) : sub(V, half_r);
        V = add(V, t);
        return {mulhi(Dn, V), -137 - s, u64(1) << 38, D < 0};
    }
    // Sum in 2^-117 units: E ln2, -ln c1, -ln c2 (each within 1.3 units),
    // r (exact), r^2/2 (1 unit), r^3 w (2^-97.7): within 2^19.4 units.
    U128 S = add(shl(smul(x.E, kLn2.hi), 53), sar(smul(x.E, kLn2.lo), 11));
    S = add(S, sar(kL1[x.i1], 11));
    S = add(S, sar(kL2[i2], 11));
    S = add(S, shl(wide::wide(D), 42));
    S = sub(S, shr(mul(aD, aD), 34));
    S = add(S, shl(wide::wide(smulhi(r3, w)), 18));
    return {abs(S), -117, u64(1) << 21, negative(S)};
}

// atanh(a/b) / (a/b) - 1 = sum_{k>=1} (a/b)^2k / (2k+1) for 0 <= a < b,
// b < 2^56, as an n-limb fraction; returns the number of terms.  The ratio
// is within 1 unit, its square within n + 3, each term within 2 (n + 3).
int atanh_tail(Mp& sum, u64 a, u64 b, int n, Mp& ratio) {
    mp_zero(ratio, n + 1);
    ratio.w[n] = a;
    mp_div1(ratio, b, n + 1);  // a/b, the top limb now 0
    Mp sq{};
    mp_mul(sq, ratio, ratio, n);
    Mp term = sq;
    mp_zero(sum, n);
    int k = 1;
    for (; !mp_is_zero(term, n); ++k) {
        Mp t = term;
        mp_div1(t, 2 * k + 1, n);
        mp_add(sum, t, n);
        Mp next{};
        mp_mul(next, term, sq, n);
        term = next;
    }
    return k;
}

// ln x to n limbs: x = 2^E z, ln z = 2 atanh(s), s = (z - 1)/(z + 1), and
// ln 2 = 2 atanh(1/3).
bool exact_at(const Reduced& x, Rc rc, int n, Ext80& out) {
    const u64 one = u64(1) << 53;
    const bool zneg = x.Zf < one;
    const u64 a = zneg ? one - x.Zf : x.Zf - one, b = x.Zf + one;
    // atanh(s) = s (1 + tail), an n-limb fraction below 0.2.
    Mp s{}, tail{}, at{};
    const int k1 = atanh_tail(tail, a, b, n, s);
    mp_mul(at, s, tail, n);
    mp_add(at, s, n);
    const u64 err1 = static_cast<u64>(k1 + 2) * (2 * n + 8);
    if (x.E == 0) return round_ext(at, n, 1 - 64 * n, err1, zneg, rc, out);
    // |E| atanh(1/3) -+ atanh(s), positive: |E| atanh(1/3) > 0.34 > 0.19.
    Mp third{}, tail3{}, h{};
    const int k3 = atanh_tail(tail3, 1, 3, n, third);
    mp_mul(h, third, tail3, n);
    mp_add(h, third, n);
    const u64 aE = static_cast<u64>(x.E < 0 ? -x.E : x.E);
    h.w[n] = mp_mul1(h, aE, n);
    at.w[n] = 0;
    if (zneg == (x.E < 0))
        mp_add(h, at, n + 1);
    else
        mp_sub(h, at, n + 1);
    const u64 err = (aE + 1) * (static_cast<u64>(k3 + 2) * (2 * n + 8)) + err1;
    return round_ext(h, n + 1, 1 - 64 * n, err, x.E < 0, rc, out);
}

// ln x is transcendental for x != 1, so some precision always decides;
// known hardest cases need about 130 bits, and 3008 are tried at most.
[[gnu::noinline, gnu::cold]] Ext80 exact(const Reduced& x, Rc rc) {
    Ext80 out{};
    for (int n : kLimbSteps)
        if (exact_at(x, rc, n, out)) break;
    return out;
}

}  // namespace

bool ln_ext(std::uint64_t ix, Rc rc, Ext80& out) {
    if (ix == 0x3FF0000000000000u) {  // ln 1 = +0 in every direction
        out = {0, 0};
        return true;
    }
    // Zeros, negatives, infinities and NaNs are the caller's.
    if (ix == 0 || (ix >> 52) >= 0x7FF) return false;
    const Reduced x = reduce(ix);
    const Approx a = fast(x);
    if (!round_ext(a.x, a.e, a.err, a.neg, rc, out)) out = exact(x, rc);
    return true;
}

Approx ln_approx(std::uint64_t ix) { return fast(reduce(ix)); }

bool ln_exact(std::uint64_t ix, Rc rc, int limbs, Ext80& out) { return exact_at(reduce(ix), rc, limbs, out); }

}  // namespace zyr

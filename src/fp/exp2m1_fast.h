// The common case of the exponential rounded to double, inline where it is
// used: rd(2^y) for y = x log2 e straight from a table and a short series
// (see double_fast), with the exponential's tables.  exp2m1.cpp has the
// rest: the F2XM1 step itself and the cases this leaves to it.
#ifndef ZYR_AH_EXP2M1_FAST_H
#define ZYR_AH_EXP2M1_FAST_H

#include <cstdint>

#include "fp/ext80.h"
#include "fp/wide.h"

namespace zyr {
namespace e2 {

using namespace wide;
#include "exp2m1_table.h"

// w = 2^f in [1, 2) in 2^-127 units for f = K/512 + g, g in [0, 2^-9) given
// as G = g 2^73 truncated, within 2^-65 of 2^f for the g that G stands for
// (g itself within 2^-73 of it adds 2^-72.5).
//
// u = 2^g - 1 = c1 g + g^2 S, S = c2 + c3 g + g^2 (c4 + c5 g), in 2^-73
// units: c1 g within 2.2; g^2 (2^-82 units) within 3; S (2^-64) within
// 4.6; g^2 S within 1 after the shift; the terms from c6 g^6 on below
// 2^-66.6, 85 units.  So U within 90 units, 2^-66.5, and w = T (1 + u), T's
// low word ignored in T u, within 2 2^-66.5 + 2^-72.5 < 2^-65.
inline U128 exp2_w(u64 K, u64 G) {
    const u64 g2 = mulhi(G, G);
    const u64 S = kD2 + mulhi(G, kD3) + (mulhi(g2, kD4 + mulhi(G, kD5)) >> 18);
    const u64 U = mulhi(G, kD1) + (mulhi(g2, S) >> 9);
    const U128 T = kT9[K];
    return add(T, shr(mul(T.hi, U), 9));
}

// rd(2^y) for the common case straight from w = 2^(y - floor y) in [1, 2),
// without 2^f - 1.  However FRNDINT splits y into n + f, 2^f 2^n = w 2^floor y,
// and the x87's roundings of 2^f - 1 to 64 bits, of the +1 to 53 or 64 bits
// and of the store give w rounded to 53 bits in the control word's
// direction, times 2^floor y, unless w lies within 2^-62 of a double's
// midpoint (nearest) or of a double (directed: toward zero mixes directions
// when 2^f - 1 < 0).  w to within 2^-65 by exp2_w: within 2^-9 ulp of those
// points (0.4 % of arguments) the exact path decides, as it does for 24-bit
// precision and where FSUB rounds y - n (|y| < 1/2 that FRNDINT rounds away
// from 0).
[[gnu::always_inline]] inline bool double_fast(Ext80 y, unsigned cw, u64& out) {
    const unsigned pc = (cw >> 8) & 3;
    const Rc rc = rounding(cw);
    const bool yneg = y.se >> 15;
    const int ey = (y.se & 0x7FFF) - 16383;
    if (static_cast<unsigned>(ey + 15) > 27 || pc < 2 || (pc == 2 && (y.sig << 53))) return false;
    if (ey < -1 && rc == (yneg ? kDown : kUp)) return false;
    // y 2^78 in two's complement (exact: 2^-15 <= |y| < 2^13): floor y above
    // bit 78, K = floor(f 512) in bits 69-77, g = f - K/512 in [0, 2^-9)
    // below, truncated to G = g 2^73 (g within 2^-73).
    const int s = ey + 15;  // 0..27
    const U128 Y = cneg({(y.sig >> 1) >> (63 - s), y.sig << s}, 0 - static_cast<u64>(yneg));
    const i64 n = static_cast<i64>(Y.hi) >> 14;
    const u64 K = (Y.hi >> 5) & 511;
    const u64 G = (Y.hi << 59) | (Y.lo >> 5);
    const U128 W = exp2_w(K, G);
    // The fraction below the double's last bit, in 2^-64 of it.
    const u64 frac = (W.hi << 53) | (W.lo >> 11), half = u64(1) << 63, zone = u64(1) << 55;
    bool up;
    if (rc == kNearest) {
        if (frac - (half - zone) <= 2 * zone) return false;  // |frac - half| <= zone
        up = frac > half;
    } else {
        if (frac + zone <= 2 * zone) return false;  // frac <= zone or -frac <= zone
        up = rc == kUp;
    }
    // sig in [2^52, 2^53]: 2^53 carries into the exponent field.
    const u64 sig = (W.hi >> 11) + up;
    const i64 biased = n + 1023;
    if (biased <= 0 || biased >= 2047) return false;  // the store's denormal or overflow
    out = (static_cast<u64>(biased) << 52) + sig - (u64(1) << 52);
    return (out >> 52) < 2047;
}

}  // namespace e2
}  // namespace zyr

#endif  // ZYR_AH_EXP2M1_FAST_H

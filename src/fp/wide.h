// The wide-integer primitives of the x87 arithmetic: 128-bit values and
// their operations, the full 64x64-bit product, leading zeros, 128-by-64-bit
// division.  The exponential step and the logarithm (exp_ln.h, fixed.h) and
// the software unit (xfloat.h) all build on these, and on nothing else of
// the CPU's: only integer operations, so every CPU and every emulator gives
// the same bits.  64x64-bit products use unsigned __int128 where the
// compiler has it and four 32x32-bit products elsewhere (i686);
// ZYR_AH_NO_INT128 forces the portable products, to test them on a 64-bit
// host.
#ifndef ZYR_AH_FP_WIDE_H
#define ZYR_AH_FP_WIDE_H

#include <cstdint>

#if defined(__SIZEOF_INT128__) && !defined(ZYR_AH_NO_INT128)
#define ZYR_AH_INT128 1
#else
#define ZYR_AH_INT128 0
#endif

namespace zyr {
namespace wide {

using u64 = std::uint64_t;
using i64 = std::int64_t;

// Two's complement 128-bit integer.
struct U128 {
    u64 hi, lo;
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
// Leading zeros, 64 for 0.
constexpr int clz64(u64 a) { return a ? __builtin_clzll(a) : 64; }
constexpr int clz(U128 a) { return a.hi ? clz64(a.hi) : 64 + clz64(a.lo); }

// The full 128-bit product.
constexpr U128 mul(u64 a, u64 b) {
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

// floor((2^128 - 1) / d) - 2^64 for a normalized d (bit 63 set), by
// Moller and Granlund's reciprocal (Improved division by invariant
// integers, 2011): an 11-bit table value refined by three Newton steps in
// 64-bit products, then made exact.  Multiplications are much cheaper than
// hardware division on most CPUs, and some have no 128-by-64-bit division.
struct reciprocal_table {
    std::uint16_t v[256];
};
constexpr reciprocal_table make_reciprocal_table() {
    reciprocal_table t{};
    for (unsigned i = 0; i < 256; ++i) t.v[i] = static_cast<std::uint16_t>(((1u << 19) - 3 * (1u << 8)) / (256 + i));
    return t;
}
constexpr reciprocal_table kReciprocal = make_reciprocal_table();

inline std::uint64_t reciprocal(std::uint64_t d) {
    const std::uint64_t d0 = d & 1, d9 = d >> 55, d40 = (d >> 24) + 1, d63 = (d >> 1) + d0;
    const std::uint64_t v0 = kReciprocal.v[d9 - 256];
    const std::uint64_t v1 = (v0 << 11) - ((v0 * v0 * d40) >> 40) - 1;
    const std::uint64_t v2 = (v1 << 13) + ((v1 * ((std::uint64_t(1) << 60) - v1 * d40)) >> 47);
    const std::uint64_t e = ((v2 >> 1) & (0 - d0)) - v2 * d63;
    const U128 p = mul(v2, e);
    const std::uint64_t v3 = (v2 << 31) + (p.hi >> 1);
    U128 q = mul(v3, d);
    q.lo += d;
    q.hi += q.lo < d;
    return v3 - q.hi - d;
}

// (u1:u0) / v for a normalized v (bit 63 set) and u1 < v: the 64-bit
// quotient, and the remainder in r.  x86-64 has the division itself, 128 by
// 64 bits in one instruction, and it is quicker there.  Without a full
// 64x64-bit product (WebAssembly, ZYR_AH_NO_INT128) the quotient comes in
// two 32-bit digits, each from a 64-by-32-bit division corrected at most
// twice (Knuth's algorithm D, as Hacker's Delight's divlu writes it):
// cheaper there than the reciprocal's dozen emulated products.  Elsewhere
// (ARM64) from the reciprocal: one product gives the quotient or one less,
// two corrections make it exact.
inline std::uint64_t div128(std::uint64_t u1, std::uint64_t u0, std::uint64_t v, std::uint64_t& r) {
#if defined(__x86_64__) && ZYR_AH_INT128
    std::uint64_t q;
    __asm__("divq %4" : "=a"(q), "=d"(r) : "0"(u0), "1"(u1), "rm"(v) : "cc");
    return q;
#elif !ZYR_AH_INT128
    constexpr std::uint64_t b = std::uint64_t(1) << 32;
    const std::uint64_t vn1 = v >> 32, vn0 = v & 0xFFFFFFFF;
    const std::uint64_t un1 = u0 >> 32, un0 = u0 & 0xFFFFFFFF;
    // The high digit: (u1:un1) / v, from u1 / vn1 at most two too large.
    std::uint64_t q1 = u1 / vn1, rhat = u1 - q1 * vn1;
    while (q1 >= b || q1 * vn0 > ((rhat << 32) | un1)) {
        --q1;
        rhat += vn1;
        if (rhat >= b) break;
    }
    const std::uint64_t un21 = (u1 << 32) + un1 - q1 * v;  // the partial remainder, below v
    std::uint64_t q0 = un21 / vn1;
    rhat = un21 - q0 * vn1;
    while (q0 >= b || q0 * vn0 > ((rhat << 32) | un0)) {
        --q0;
        rhat += vn1;
        if (rhat >= b) break;
    }
    r = (un21 << 32) + un0 - q0 * v;
    return (q1 << 32) + q0;
#else
    const U128 q = mul(reciprocal(v), u1);
    std::uint64_t q1 = q.hi, q0 = q.lo;
    q0 += u0;
    q1 += u1 + (q0 < u0) + 1;
    r = u0 - q1 * v;
    if (r > q0) {
        --q1;
        r += v;
    }
    if (r >= v) {
        ++q1;
        r -= v;
    }
    return q1;
#endif
}

// (hi:lo) >>= n, ORing every bit shifted out into bit 0 of lo.  Inline
// wherever it is used: the software addition's alignment shift is on the
// searches' hot path, and left to itself the compiler stopped inlining it
// there after unrelated changes elsewhere (3 % more instructions a search).
[[gnu::always_inline]] inline void shr_jam(std::uint64_t& hi, std::uint64_t& lo, int n) {
    if (n <= 0) return;
    if (n < 64) {
        const bool lost = (lo << (64 - n)) != 0;
        lo = (lo >> n) | (hi << (64 - n)) | lost;
        hi >>= n;
    } else if (n < 128) {
        const bool lost = lo != 0 || (n > 64 && (hi << (128 - n)) != 0);
        lo = (n == 64 ? hi : hi >> (n - 64)) | lost;
        hi = 0;
    } else {
        lo = (hi | lo) != 0;
        hi = 0;
    }
}

}  // namespace wide
}  // namespace zyr

#endif  // ZYR_AH_FP_WIDE_H

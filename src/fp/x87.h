// The x87 unit's primitives: the few operations whose exact instruction
// sequence decides the last bits of the results.  Everything else in the
// library is written as plain `ext` arithmetic: here long double, which GCC
// and Clang emit as x87 instructions running under the caller's control
// word.  soft_x87.h is the sibling for targets without an x87 unit, and
// ext.h picks one of the two.  A constant meets a double only as an ext
// (kCpAir * ext(ts)), never as a long double literal: long double
// arithmetic is not the x87's where long double is another format.
//
// Rules kept here:
// - No instruction writes the control word (no FLDCW, FNINIT, FNCLEX); the
//   exponential and the logarithm read it (FNSTCW) for its rounding and
//   precision fields.
// - A value is rounded to double only by an explicit store (rd), because
//   on i686 g++ keeps doubles in 80-bit registers across assignments.
// - Comparisons use FCOMI, which signals invalid-operation on any NaN, and an
//   FWAIT after it so that an unmasked exception is delivered inside the call
//   rather than at the caller's next floating-point instruction.
// - The transcendental steps are integer code (exp_ln.h), correctly rounded
//   to 64 bits: the hardware's F2XM1 and FYL2X differ between CPUs and
//   emulators in the last bit.
#ifndef ZYR_AH_FP_X87_H
#define ZYR_AH_FP_X87_H

#include <cstdint>
#include <cstring>

#include "fp/exp_ln.h"

#if !(defined(__i386__) || defined(__x86_64__))
#error "the x87 unit is x86's: other CPUs take the software unit (soft_x87.h)"
#endif
#if !defined(__GNUC__) && !defined(__clang__)
#error "the x87 build needs GCC or Clang inline assembly; define ZYR_AH_PORTABLE for the software unit"
#endif

namespace zyr {
namespace hw {

using ext = long double;  // the x87 extended format

// The working type where the caller knows the control word at compile time:
// the same type here, since the unit itself rounds under the thread's word
// (soft_x87.h folds its rounding for CW).
constexpr unsigned kThreadWord = ~0u;
template <unsigned CW>
using ext_under = ext;
// The unit raises inexact itself whatever is known (soft_x87.h leaves it out
// where it is known to be raised).
constexpr unsigned kInexactRaised = 0;

// The x87 build executes every operation: answered as though no flag were
// set, so that nothing is left out (soft_x87.h leaves some out).
constexpr bool inexact_raised() { return false; }

inline unsigned control_word() {
    std::uint16_t cw;
    __asm__ volatile("fnstcw %0" : "=m"(cw));
    return cw;
}

// The 80-bit value to integer registers: FSTP m80, then loads of exactly
// the 8 and 2 bytes it wrote.  A wider load of the sign and exponent (as a
// copy of the 16-byte long double, or of Ext80 with its padding, makes)
// reaches past the store and cannot be forwarded from it: it waits for the
// store to reach the cache, some 30 cycles, and stalls the loads behind it.
inline Ext80 to_ext80(ext x) {
    struct {
        std::uint32_t w[3];
    } buf;
    std::uint32_t se;
#if defined(__x86_64__)
    std::uint64_t m;
    __asm__("fstpt %2\n\t"
            "movq %2, %0\n\t"
            "movzwl 8+%2, %1"
            : "=r"(m), "=r"(se), "=m"(buf)
            : "t"(x)
            : "st");
#else
    std::uint32_t lo, hi;
    __asm__("fstpt %3\n\t"
            "movl %3, %0\n\t"
            "movl 4+%3, %1\n\t"
            "movzwl 8+%3, %2"
            : "=r"(lo), "=r"(hi), "=r"(se), "=m"(buf)
            : "t"(x)
            : "st");
    const std::uint64_t m = (static_cast<std::uint64_t>(hi) << 32) | lo;
#endif
    return {m, static_cast<std::uint16_t>(se)};
}
inline ext from_ext80(Ext80 b) {
    alignas(16) unsigned char buf[sizeof(ext)] = {};
    std::memcpy(buf, &b.sig, 8);
    std::memcpy(buf + 8, &b.se, 2);
    ext x;
    std::memcpy(&x, buf, sizeof x);
    return x;
}

// Round to double by storing to memory: FSTP m64 rounds under the control
// word's rounding mode, whatever the precision control says.  The store is
// where a value beyond the double range overflows, and when it is a
// function's last x87 instruction an unmasked exception would stay pending
// past the return, with the unwritten double handed on as the result.  The
// FWAIT raises it here, inside the call.
inline double rd(ext x) {
    double d;
    __asm__("fstpl %0\n\t"
            "fwait"
            : "=m"(d)
            : "t"(x)
            : "st");
    return d;
}

// The same into d itself: a variable the x87 writes lives in memory, where
// the next load reads it straight back (a value returned from rd travels
// through an SSE register on x86-64, some ten cycles longer).
inline void rd_to(double& d, ext x) {
    __asm__("fstpl %0\n\t"
            "fwait"
            : "=m"(d)
            : "t"(x)
            : "st");
}

// rd_to(d, f()) for an f that computes a constant of the control word: the
// x87 unit computes it each time (soft_x87.h keeps it).
template <class X, class F>
inline void rd_const_to(double& d, F f) {
    rd_to(d, f());
}

// The operands for which FYL2X raises an exception raise the same one here,
// by an integer division that no formula uses (FIDIV m32): -1/0 for +-0
// (division by zero, -inf), 0/0 for a negative x (invalid, NaN).
inline ext ln_special(double x, std::uint64_t u) {
    const std::uint64_t inf = 0x7FF0000000000000u;
    if ((u << 1) > (inf << 1) || u == inf) return x;  // NaN (signals if signalling), +inf
    const std::int32_t zero = 0;
    ext r;
    if ((u << 1) == 0)
        __asm__ volatile("fld1\n\tfchs\n\tfidivl %1" : "=t"(r) : "m"(zero));
    else
        __asm__ volatile("fldz\n\tfidivl %1" : "=t"(r) : "m"(zero));
    return r;
}

// ln x, correctly rounded to 64 bits in the caller's rounding direction
// whatever the precision control says (as FYL2X ignores it).
inline ext ln(double x, unsigned cw) {
    std::uint64_t u;
    std::memcpy(&u, &x, 8);
    Ext80 r;
    if (ln_ext(u, rounding(cw), r)) return from_ext80(r);
    return ln_special(x, u);
}
inline ext ln(double x) { return ln(x, control_word()); }

// ln 10 as ln would give it, from a table by rounding direction (nearest,
// down, up, toward zero): the same value, and no operation that could raise
// anything.
#include "ln10_table.h"
inline ext ln10(unsigned cw) { return kLn10[rounding(cw)]; }
inline ext ln10() { return ln10(control_word()); }

// The hardware sequence around the software F2XM1 step: n = FRNDINT(y),
// f = y - n, 2^f - 1, +1 at the caller's precision, FSCALE by n.
inline ext exp2_x87(ext y) {
    ext f, n;
    __asm__("fld %%st(0)\n\t"
            "frndint\n\t"             // n, y
            "fxch\n\t"                // y, n
            "fsub %%st(1), %%st"        // y - n (exact but where FSUB rounds it), n
            : "=t"(f), "=u"(n)
            : "0"(y));
    const ext r = from_ext80(exp2m1(to_ext80(f), rounding(control_word())));
    ext res;
    __asm__("fld1\n\t"
            "faddp\n\t"               // 2^f, n
            "fscale\n\t"
            "fstp %%st(1)"
            : "=t"(res)
            : "0"(r), "u"(n)
            : "st(1)");
    return res;
}

// e^x the classic way: y = x * log2 e (FLDL2E, FMUL at the caller's
// precision), then 2^y as above, in integer code where that is the same.
// The extra stack slot that FLDL2E pushes into is declared as a clobber
// directly below the result (st(1)): GCC and Clang both accept that form,
// while Clang rejects clobbers that are not contiguous with it.
//
// The value is y until it is used: as an extended value, or rounded to
// double by rd, which then comes straight from the integer step (no FLDT,
// FSTP m64 and FWAIT) wherever that store would only round.
struct Exp {
    ext y;
    operator ext() const {
        Ext80 r;
        if (exp_tail(to_ext80(y), control_word(), r)) return from_ext80(r);
        return exp2_x87(y);
    }
};

inline Exp exp(ext x) {
    Exp e;
    __asm__("fldl2e\n\t"
            "fmulp"
            : "=t"(e.y)
            : "0"(x)
            : "st(1)");
    return e;
}

// 2^y rounded to double from y's bits, under the control word cw in force,
// which the caller has read (it cannot change during a call): the common
// case inline; the rest, and what only the hardware does, out of line and
// from y's bits (an x87 register is not kept across a call).
[[gnu::noinline, gnu::cold]] inline double exp2_double_rest(Ext80 y, unsigned cw) {
    std::uint64_t u;
    if (!exp_tail_double(y, cw, u)) return rd(static_cast<ext>(Exp{from_ext80(y)}));
    double d;
    std::memcpy(&d, &u, 8);
    return d;
}
inline double exp2_double(Ext80 y, unsigned cw) {
    std::uint64_t u;
    if (!e2::double_fast(y, cw, u)) return exp2_double_rest(y, cw);
    double d;
    std::memcpy(&d, &u, 8);
    return d;
}
inline double rd(const Exp& e, unsigned cw) { return exp2_double(to_ext80(e.y), cw); }

// e^x rounded to double in two halves, for code that interleaves several:
// the x87 product y = x log2 e as bits, then the integer rest.
using ExpArg = Ext80;
inline ExpArg exp_arg(ext x) { return to_ext80(exp(x).y); }
inline double rd_exp(ExpArg y, unsigned cw) { return exp2_double(y, cw); }
inline double rd(const Exp& e) { return rd(e, control_word()); }

// sqrt at the caller's precision (FSQRT honours precision control).
inline ext sqrt(ext x) {
    ext r;
    __asm__("fsqrt" : "=t"(r) : "0"(x));
    return r;
}

inline ext fabs(ext x) {
    ext r;
    __asm__("fabs" : "=t"(r) : "0"(x));
    return r;
}

// Signalling ordered comparisons.  FCOMI ST(0), ST(1) sets CF for a < b,
// ZF for a == b and CF = ZF = PF = 1 when unordered, so "above" is a > b and
// "above or equal" is a >= b, both false for a NaN.
inline bool gt(ext a, ext b) {
    bool r;
    __asm__ volatile("fcomi %%st(1), %%st\n\t"
                     "fwait"
                     : "=@cca"(r)
                     : "t"(a), "u"(b));
    return r;
}

// a > b for two doubles in memory, loaded by the comparison itself.
inline bool gt(const double* a, const double* b) {
    bool r;
    __asm__ volatile("fldl %2\n\t"
                     "fldl %1\n\t"
                     "fcomip %%st(1), %%st\n\t"
                     "fstp %%st(0)\n\t"
                     "fwait"
                     : "=@cca"(r)
                     : "m"(*a), "m"(*b)
                     : "st");
    return r;
}

inline bool ge(ext a, ext b) {
    bool r;
    __asm__ volatile("fcomi %%st(1), %%st\n\t"
                     "fwait"
                     : "=@ccae"(r)
                     : "t"(a), "u"(b));
    return r;
}

}  // namespace hw
}  // namespace zyr

#endif  // ZYR_AH_FP_X87_H

// x87 primitives: the few operations whose exact instruction sequence decides
// the last bits of the results.  Everything else in the library is written as
// plain `ext` (long double) arithmetic, which GCC and Clang emit as x87
// instructions running under the caller's control word.
//
// Rules kept here:
// - No instruction reads or writes the control word (no FLDCW, FNINIT, FNCLEX).
// - A value is rounded to double only by an explicit store (rd), because
//   on i686 g++ keeps doubles in 80-bit registers across assignments.
// - Comparisons use FCOMI, which signals invalid-operation on any NaN, and an
//   FWAIT after it so that an unmasked exception is delivered inside the call
//   rather than at the caller's next floating-point instruction.
#ifndef ZYR_AH_X87_H
#define ZYR_AH_X87_H

// ZYR_AH_PORTABLE forces the fallback, to build and try it on an x86 host.
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__)) && \
    !defined(ZYR_AH_PORTABLE)
#define ZYR_AH_X87 1
#else
#define ZYR_AH_X87 0
#include <cmath>
#endif

namespace zyr {

using ext = long double;  // x87 extended precision where the platform has it

#if ZYR_AH_X87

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

// ln x = ln 2 * log2 x (FLDLN2, FYL2X).  FYL2X ignores precision control.
// The extra stack slots that ln and exp push into are declared as clobbers
// directly below the result (st(1), st(2)): GCC and Clang both accept that
// form, while Clang rejects clobbers that are not contiguous with it.
inline ext ln(ext x) {
    ext r;
    __asm__("fldln2\n\t"
            "fxch\n\t"
            "fyl2x"
            : "=t"(r)
            : "0"(x)
            : "st(1)");
    return r;
}

// ln 10, recomputed at each use as a classic run-time does.
inline ext ln10() { return ln(10.0L); }

// e^x the classic way: y = x * log2 e (FMUL, rounded at the caller's
// precision), n = FRNDINT(y), 2^(y-n) by F2XM1 plus 1 (the addition again
// rounded at the caller's precision), then FSCALE by n.
inline ext exp(ext x) {
    ext r;
    __asm__("fldl2e\n\t"
            "fmulp\n\t"                 // y
            "fld %%st(0)\n\t"
            "frndint\n\t"               // n, y
            "fxch\n\t"                  // y, n
            "fsub %%st(1), %%st\n\t"    // y - n (exact), n
            "f2xm1\n\t"
            "fld1\n\t"
            "faddp\n\t"                 // 2^(y-n), n
            "fscale\n\t"
            "fstp %%st(1)"
            : "=t"(r)
            : "0"(x)
            : "st(1)", "st(2)");
    return r;
}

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

inline bool ge(ext a, ext b) {
    bool r;
    __asm__ volatile("fcomi %%st(1), %%st\n\t"
                     "fwait"
                     : "=@ccae"(r)
                     : "t"(a), "u"(b));
    return r;
}

#else  // Portable fallback: approximate, last digits differ from x87 hosts.

inline double rd(ext x) { return static_cast<double>(x); }
inline ext ln(ext x) { return std::log(x); }
inline ext ln10() { return std::log(10.0L); }
inline ext exp(ext x) { return std::exp(x); }
inline ext sqrt(ext x) { return std::sqrt(x); }
inline ext fabs(ext x) { return std::fabs(x); }
inline bool gt(ext a, ext b) { return a > b; }   // relational ops signal on NaN
inline bool ge(ext a, ext b) { return a >= b; }

#endif

}  // namespace zyr

#endif  // ZYR_AH_X87_H

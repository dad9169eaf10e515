// The x87 primitives in software: the working type `ext` and the operations
// of its sibling x87.h on it, for targets without an x87 unit (ARM64, WebAssembly, and
// x86 with ZYR_AH_PORTABLE).  Each operation is the one the x87 build
// executes, done by xfloat.h under a per-thread control word, with the
// exception flags it raises kept per thread; the exponential and the
// logarithm run the same integer steps as there, and the x87 operations
// around them in the same order.  So every result has the x87 build's bits,
// and every flag it raises, under every control word.
//
// Differences from the x87 unit that a caller can see:
// - The control word is this library's own per-thread value, set and read
//   through zyr_ah_set_control_word / zyr_ah_get_control_word; the flags
//   through zyr_ah_get_status_flags / zyr_ah_set_status_flags.
// - Exceptions never trap: whatever the mask bits say, an exception gives
//   the masked result and sets its flag.
//
// ext.h picks this header in such builds; the x87 build's tests include it
// beside its sibling x87.h (namespace zyr::hw) to compare the two units
// operation by operation.
#ifndef ZYR_AH_SOFT_X87_H
#define ZYR_AH_SOFT_X87_H

#include <cstdint>
#include <cstring>

#include "fp/exp_ln.h"
#include "fp/xfloat.h"

namespace zyr {
namespace soft {

// The per-thread state of the software unit: control word (x87 layout:
// exception masks in bits 0-5, precision in bits 8-9, rounding in bits
// 10-11) and the six exception flags raised so far (status-word layout).
// A new thread starts as an x87 unit after FNINIT: 64-bit precision, round
// to nearest, all exceptions masked, no flags.
struct Env {
    unsigned cw = 0x037F;
    unsigned sw = 0;
};

// Every operation reads the word and adds to the flags.  With glibc the
// initial-exec model makes that an ordinary memory access: the library
// takes 8 bytes of the static TLS block, which glibc keeps room for in
// libraries loaded later (Python modules); the general model costs a call
// per access.  Other C libraries need not keep that room, so they get the
// general model.  Without threads (wasm32-wasi) a thread_local is an
// ordinary global.
#if defined(__GLIBC__) && defined(__ELF__)
inline thread_local Env env __attribute__((tls_model("initial-exec")));
#else
inline thread_local Env env;
#endif

// The x87 extended value of a register.  Constructed from a double it is
// FLD m64 (exact; a denormal raises the denormal flag, a signalling NaN is
// made quiet and raises invalid); from an integer FILD; from a long double
// literal the nearest 64-bit value, at compile time.
class ext {
public:
    constexpr ext() : x_{0, 0} {}
    constexpr ext(long double v) : x_(xf::from_ldouble(v)) {}
    constexpr ext(int i) : x_(xf::from_int(i)) {}
    ext(double d) : x_(xf::from_double(d, env.sw)) {}
    constexpr explicit ext(Ext80 x) : x_(x) {}
    constexpr Ext80 bits() const { return x_; }

    friend ext operator+(ext a, ext b) {
        Env& e = env;
        return ext(xf::add(a.x_, b.x_, e.cw, e.sw));
    }
    friend ext operator-(ext a, ext b) {
        Env& e = env;
        return ext(xf::sub(a.x_, b.x_, e.cw, e.sw));
    }
    friend ext operator*(ext a, ext b) {
        Env& e = env;
        return ext(xf::mul(a.x_, b.x_, e.cw, e.sw));
    }
    friend ext operator/(ext a, ext b) {
        Env& e = env;
        return ext(xf::div(a.x_, b.x_, e.cw, e.sw));
    }

private:
    Ext80 x_;
};

inline unsigned control_word() { return env.cw; }

// FSTP m64: rounds in the control word's direction, whatever the precision.
inline double rd(ext x) {
    Env& e = env;
    return xf::to_double(x.bits(), e.cw, e.sw);
}
inline void rd_to(double& d, ext x) { d = rd(x); }

// The special operands of the logarithm raise what the x87 build's integer
// division raises for them: -1/0 for +-0 (division by zero, -inf), 0/0 for a
// negative x (invalid, NaN); a NaN or +inf is loaded as it is.
inline ext ln_special(double x, std::uint64_t u) {
    const std::uint64_t inf = 0x7FF0000000000000u;
    if ((u << 1) > (inf << 1) || u == inf) return x;
    Env& e = env;
    const Ext80 num = (u << 1) == 0 ? xf::chs(xf::one()) : xf::from_int(0);
    return ext(xf::div(num, xf::from_int(0), e.cw, e.sw));
}

// ln x, correctly rounded to 64 bits in the rounding direction, whatever
// the precision control says.
inline ext ln(double x, unsigned cw) {
    std::uint64_t u;
    std::memcpy(&u, &x, 8);
    Ext80 r;
    if (ln_ext(u, rounding(cw), r)) return ext(r);
    return ln_special(x, u);
}
inline ext ln(double x) { return ln(x, control_word()); }

// ln 10 by rounding direction, as ln would give it.
#include "ln10_table.h"
inline ext ln10(unsigned cw) { return kLn10[rounding(cw)]; }
inline ext ln10() { return ln10(control_word()); }

// 2^y by the x87 sequence: n = FRNDINT(y), f = y - n (FSUB), the integer
// F2XM1 step, FLD1 and FADD at the caller's precision, FSCALE by n.
inline ext exp2(ext y) {
    Env& e = env;
    const Ext80 n = xf::rndint(y.bits(), e.cw, e.sw);
    const Ext80 f = xf::sub(y.bits(), n, e.cw, e.sw);
    const Ext80 r = exp2m1(f, rounding(e.cw));
    const Ext80 s = xf::add(r, xf::one(), e.cw, e.sw);
    return ext(xf::scale(s, n, e.cw, e.sw));
}

// e^x: y = x * log2 e (FLDL2E, FMUL at the caller's precision), then 2^y,
// from the integer tail wherever the x87 build takes it from there.
struct Exp {
    ext y;
    operator ext() const {
        Ext80 r;
        if (exp_tail(y.bits(), control_word(), r)) return ext(r);
        return exp2(y);
    }
};

inline Exp exp(ext x) {
    Env& e = env;
    return {ext(xf::mul(x.bits(), xf::l2e(e.cw), e.cw, e.sw))};
}

// 2^y rounded to double from y's bits under the control word cw in force:
// the x87 build's common case and integer tail, then the operations.
inline double exp2_double(Ext80 y, unsigned cw) {
    std::uint64_t u;
    if (!e2::double_fast(y, cw, u) && !exp_tail_double(y, cw, u))
        return rd(static_cast<ext>(Exp{ext(y)}));
    double d;
    std::memcpy(&d, &u, 8);
    return d;
}
inline double rd(const Exp& e, unsigned cw) { return soft::exp2_double(e.y.bits(), cw); }
inline double rd(const Exp& e) { return rd(e, control_word()); }

// e^x rounded to double in two halves, for code that interleaves several.
using ExpArg = Ext80;
inline ExpArg exp_arg(ext x) { return exp(x).y.bits(); }
inline double rd_exp(ExpArg y, unsigned cw) { return soft::exp2_double(y, cw); }

inline ext sqrt(ext x) {
    Env& e = env;
    return ext(xf::sqrt(x.bits(), e.cw, e.sw));
}

inline ext fabs(ext x) { return ext(xf::abs(x.bits())); }

// Signalling ordered comparisons (FCOMI): false when unordered.
inline bool gt(ext a, ext b) { return xf::cmp(a.bits(), b.bits(), env.sw) == 1; }
// a > b for two doubles, each loaded as FLD m64 loads it.
inline bool gt(const double* a, const double* b) { return gt(ext(*a), ext(*b)); }
inline bool ge(ext a, ext b) {
    const int c = xf::cmp(a.bits(), b.bits(), env.sw);
    return c == 1 || c == 0;
}

}  // namespace soft
}  // namespace zyr

#endif  // ZYR_AH_SOFT_X87_H

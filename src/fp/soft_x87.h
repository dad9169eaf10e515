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
// How it stays fast: every operation's common case (normal operands, a
// normal result) is inline integer code, the rest out of line; a value
// carries the flags raised in computing it, so the operations pass them on
// in registers and the thread's flags are written only where a value
// leaves the unit (stored to double, compared, or taken apart by the
// exponential); and code that knows the control word at compile time (the
// searches, under the common words) computes with ext_under<CW>, whose
// rounding is then folded away.
//
// ext.h picks this header in such builds; the x87 build's tests include it
// beside its sibling x87.h (namespace zyr::hw) to compare the two units
// operation by operation.
#ifndef ZYR_AH_SOFT_X87_H
#define ZYR_AH_SOFT_X87_H

#include <cstdint>
#include <cstring>
#include <type_traits>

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

// With glibc the initial-exec model makes the word and the flags ordinary
// memory accesses: the library takes 8 bytes of the static TLS block, which
// glibc keeps room for in libraries loaded later (Python modules); the
// general model costs a call per access.  Other C libraries need not keep
// that room, so they get the general model.  Without threads (wasm32-wasi)
// a thread_local is an ordinary global.
#if defined(__GLIBC__) && defined(__ELF__)
inline thread_local Env env __attribute__((tls_model("initial-exec")));
#else
inline thread_local Env env;
#endif

inline unsigned control_word() { return env.cw; }

// Whether the thread's inexact flag is set, so that an operation that could
// raise nothing else can be left out without a trace.
inline bool inexact_raised() { return env.sw & xf::kPE; }

// The word ext_under<CW> rounds under: the thread's, read where it is used,
// or CW itself.
constexpr unsigned kThreadWord = ~0u;
// Added to a word fixed at compile time: the thread's inexact flag is known
// to be raised already, so the common cases leave it out (xfloat.h).
using xf::kInexactRaised;

// The x87 extended value of a register, and the exception flags raised in
// computing it, which reach the thread's flags when the value leaves the
// unit.  Constructed from a double it is FLD m64 (exact; a denormal raises
// the denormal flag, a signalling NaN is made quiet and raises invalid);
// from an integer FILD; from a long double literal the nearest 64-bit
// value, at compile time.  Operations round under the thread's control
// word (ext) or under CW, which the caller knows to be the thread's in
// its precision and rounding fields.
template <unsigned CW>
class ext_under {
public:
    static constexpr unsigned word = CW;
    [[gnu::always_inline]] static unsigned cw() { return CW == kThreadWord ? env.cw : CW; }

    constexpr ext_under() : sig_(0), se_(0), f_(0) {}
    constexpr ext_under(long double v) : ext_under(xf::from_ldouble(v)) {}
    constexpr ext_under(int i) : ext_under(xf::from_int(i)) {}
    [[gnu::always_inline]] ext_under(double d) : f_(0) {
        unsigned f = 0;
        const Ext80 x = xf::from_double(d, f);
        sig_ = x.sig;
        se_ = x.se;
        f_ = static_cast<std::uint16_t>(f);
    }
    constexpr explicit ext_under(Ext80 x, unsigned flags = 0)
        : sig_(x.sig), se_(x.se), f_(static_cast<std::uint16_t>(flags)) {}
    // The same value under another word.
    template <unsigned W>
    constexpr explicit ext_under(ext_under<W> x) : ext_under(x.bits(), x.flags()) {}

    constexpr Ext80 bits() const { return {sig_, se_}; }
    constexpr unsigned flags() const { return f_; }

    [[gnu::always_inline]] friend ext_under operator+(ext_under a, ext_under b) {
        unsigned f = a.f_ | b.f_;
        const Ext80 r = xf::add(a.bits(), b.bits(), cw(), f);
        return ext_under(r, f);
    }
    [[gnu::always_inline]] friend ext_under operator-(ext_under a, ext_under b) {
        unsigned f = a.f_ | b.f_;
        const Ext80 r = xf::sub(a.bits(), b.bits(), cw(), f);
        return ext_under(r, f);
    }
    [[gnu::always_inline]] friend ext_under operator*(ext_under a, ext_under b) {
        unsigned f = a.f_ | b.f_;
        const Ext80 r = xf::mul(a.bits(), b.bits(), cw(), f);
        return ext_under(r, f);
    }
    [[gnu::always_inline]] friend ext_under operator/(ext_under a, ext_under b) {
        unsigned f = a.f_ | b.f_;
        const Ext80 r = xf::div(a.bits(), b.bits(), cw(), f);
        return ext_under(r, f);
    }

    // The same with b a double (exactly: no other type converts to one
    // here), as a op ext_under(b): where both are normal (the common case)
    // b's sign, exponent and significand go to the operation straight from
    // its bits, without its register image.
    template <class D, class = std::enable_if_t<std::is_same_v<D, double>>>
    [[gnu::always_inline]] friend ext_under operator+(ext_under a, D b) { return with<kAdd>(a, b); }
    template <class D, class = std::enable_if_t<std::is_same_v<D, double>>>
    [[gnu::always_inline]] friend ext_under operator-(ext_under a, D b) { return with<kSub>(a, b); }
    template <class D, class = std::enable_if_t<std::is_same_v<D, double>>>
    [[gnu::always_inline]] friend ext_under operator*(ext_under a, D b) { return with<kMul>(a, b); }
    template <class D, class = std::enable_if_t<std::is_same_v<D, double>>>
    [[gnu::always_inline]] friend ext_under operator/(ext_under a, D b) { return with<kDiv>(a, b); }

private:
    enum Op { kAdd, kSub, kMul, kDiv };
    template <Op op>
    [[gnu::always_inline]] static ext_under with(ext_under a, double b) {
        using namespace xf::detail;
        const xf::DoubleParts q = xf::double_parts(b);
        const bool na = a.se_ >> 15;
        const unsigned ea = a.se_ & 0x7FFF;
        if (__builtin_expect(!(q.normal & (ea - 1 < 0x7FFEu)), 0)) return rest<op>(a, b);
        unsigned f = a.f_;
        Ext80 r;
        if constexpr (op == kAdd || op == kSub)
            r = add_parts(na, static_cast<int>(ea), a.sig_, q.n != (op == kSub), q.e, q.m, cw(), f);
        else if constexpr (op == kMul)
            r = mul_parts(na != q.n, static_cast<int>(ea), a.sig_, q.e, q.m, cw(), f);
        else
            r = div_parts(na != q.n, static_cast<int>(ea), a.sig_, q.e, q.m, cw(), f);
        return ext_under(r, f);
    }
    // Everything else, out of line.
    template <Op op>
    [[gnu::noinline, gnu::cold]] static ext_under rest(ext_under a, double b) {
        const ext_under c(b);
        if constexpr (op == kAdd) return a + c;
        if constexpr (op == kSub) return a - c;
        if constexpr (op == kMul) return a * c;
        if constexpr (op == kDiv) return a / c;
    }

    std::uint64_t sig_;
    std::uint16_t se_;
    std::uint16_t f_;
};

using ext = ext_under<kThreadWord>;

// The flags a value carries, raised on the thread.
template <unsigned CW>
[[gnu::always_inline]] inline void raise(ext_under<CW> x) {
    env.sw |= x.flags();
}

// FSTP m64: rounds in the control word's direction, whatever the precision.
template <unsigned CW>
[[gnu::always_inline]] inline double rd(ext_under<CW> x) {
    unsigned f = x.flags();
    const double d = xf::to_double(x.bits(), ext_under<CW>::cw(), f);
    env.sw |= f;
    return d;
}
template <unsigned CW>
[[gnu::always_inline]] inline void rd_to(double& d, ext_under<CW> x) {
    d = rd(x);
}
[[gnu::always_inline]] inline double rd(ext x) { return rd<kThreadWord>(x); }
[[gnu::always_inline]] inline void rd_to(double& d, ext x) { d = rd(x); }

// The special operands of the logarithm raise what the x87 build's integer
// division raises for them: -1/0 for +-0 (division by zero, -inf), 0/0 for a
// negative x (invalid, NaN); a NaN or +inf is loaded as it is.
inline ext ln_special(double x, std::uint64_t u, unsigned cw) {
    const std::uint64_t inf = 0x7FF0000000000000u;
    if ((u << 1) > (inf << 1) || u == inf) return x;
    const Ext80 num = (u << 1) == 0 ? xf::chs(xf::one()) : xf::from_int(0);
    unsigned f = 0;
    const Ext80 r = xf::div(num, xf::from_int(0), cw, f);
    return ext(r, f);
}

// ln x, correctly rounded to 64 bits in the rounding direction, whatever
// the precision control says.
inline ext ln(double x, unsigned cw) {
    std::uint64_t u;
    std::memcpy(&u, &x, 8);
    Ext80 r;
    if (ln_ext(u, rounding(cw), r)) return ext(r);
    return ln_special(x, u, cw);
}
inline ext ln(double x) { return ln(x, control_word()); }

// ln 10 by rounding direction, as ln would give it.
#include "ln10_table.h"
inline ext ln10(unsigned cw) { return kLn10[rounding(cw)]; }
inline ext ln10() { return ln10(control_word()); }

// 2^y by the x87 sequence: n = FRNDINT(y), f = y - n (FSUB), the integer
// F2XM1 step, FLD1 and FADD at the caller's precision, FSCALE by n.
inline Ext80 exp2(Ext80 y, unsigned cw, unsigned& sw) {
    const Ext80 n = xf::rndint(y, cw, sw);
    const Ext80 f = xf::sub(y, n, cw, sw);
    const Ext80 r = exp2m1(f, rounding(cw));
    const Ext80 s = xf::add(r, xf::one(), cw, sw);
    return xf::scale(s, n, cw, sw);
}
inline ext exp2(ext y) {
    unsigned f = y.flags();
    const Ext80 r = exp2(y.bits(), control_word(), f);
    return ext(r, f);
}

// e^x: y = x * log2 e (FLDL2E, FMUL at the caller's precision), then 2^y,
// from the integer tail wherever the x87 build takes it from there.
struct Exp {
    ext y;
    operator ext() const {
        Ext80 r;
        if (exp_tail(y.bits(), control_word(), r)) return ext(r, y.flags());
        return exp2(y);
    }
};

template <unsigned CW>
[[gnu::always_inline]] inline Exp exp(ext_under<CW> x) {
    const unsigned cw = ext_under<CW>::cw();
    unsigned f = x.flags();
    const Ext80 y = xf::mul(x.bits(), xf::l2e(cw), cw, f);
    return {ext(y, f)};
}
[[gnu::always_inline]] inline Exp exp(ext x) { return exp<kThreadWord>(x); }

// 2^y rounded to double from y's bits under the control word cw in force:
// the x87 build's common case inline, its integer tail (which raises
// nothing, as there) and the operations out of line, with their flags.
struct FlaggedDouble {
    std::uint64_t u;
    unsigned sw;
};
[[gnu::noinline, gnu::cold, gnu::const]] inline FlaggedDouble exp2_double_rest(Ext80 y, unsigned cw) {
    FlaggedDouble r{0, 0};
    if (exp_tail_double(y, cw, r.u)) return r;
    Ext80 x;
    if (!exp_tail(y, cw, x)) x = exp2(y, cw, r.sw);
    const double d = xf::to_double(x, cw, r.sw);
    std::memcpy(&r.u, &d, 8);
    return r;
}
// rd_to(d, f()) for an f that computes with X alone: under a word fixed at
// compile time a constant of that word, computed on first use and kept with
// the flags it raised, which every use raises again as computing it would.
template <class X, class F>
inline void rd_const_to(double& d, F f) {
    if constexpr (X::word == kThreadWord) {
        rd_to(d, f());
    } else {
        static const FlaggedDouble c = [&] {
            const X x = f();
            FlaggedDouble r{0, x.flags()};
            const double v = xf::to_double(x.bits(), X::word, r.sw);
            std::memcpy(&r.u, &v, 8);
            return r;
        }();
        env.sw |= c.sw;
        std::memcpy(&d, &c.u, 8);
    }
}

[[gnu::always_inline]] inline double exp2_double(ext y, unsigned cw) {
    std::uint64_t u;
    unsigned f = y.flags();
    if (__builtin_expect(!e2::double_fast(y.bits(), cw, u), 0)) {
        const FlaggedDouble r = exp2_double_rest(y.bits(), cw);
        f |= r.sw;
        u = r.u;
    }
    env.sw |= f;
    double d;
    std::memcpy(&d, &u, 8);
    return d;
}
[[gnu::always_inline]] inline double rd(const Exp& e, unsigned cw) { return soft::exp2_double(e.y, cw); }
[[gnu::always_inline]] inline double rd(const Exp& e) { return rd(e, control_word()); }

// e^x rounded to double in two halves, for code that interleaves several.
using ExpArg = ext;
template <unsigned CW>
[[gnu::always_inline]] inline ExpArg exp_arg(ext_under<CW> x) {
    return exp(x).y;
}
[[gnu::always_inline]] inline ExpArg exp_arg(ext x) { return exp(x).y; }
[[gnu::always_inline]] inline double rd_exp(ExpArg y, unsigned cw) { return soft::exp2_double(y, cw); }

template <unsigned CW>
inline ext_under<CW> sqrt(ext_under<CW> x) {
    unsigned f = x.flags();
    const Ext80 r = xf::sqrt(x.bits(), ext_under<CW>::cw(), f);
    return ext_under<CW>(r, f);
}
inline ext sqrt(ext x) { return sqrt<kThreadWord>(x); }

template <unsigned CW>
[[gnu::always_inline]] inline ext_under<CW> fabs(ext_under<CW> x) {
    return ext_under<CW>(xf::abs(x.bits()), x.flags());
}
[[gnu::always_inline]] inline ext fabs(ext x) { return fabs<kThreadWord>(x); }

// Signalling ordered comparisons (FCOMI): false when unordered.
template <unsigned CW>
[[gnu::always_inline]] inline int compare(ext_under<CW> a, ext_under<CW> b) {
    unsigned f = a.flags() | b.flags();
    const int c = xf::cmp(a.bits(), b.bits(), f);
    env.sw |= f;
    return c;
}
template <unsigned CW>
[[gnu::always_inline]] inline bool gt(ext_under<CW> a, ext_under<CW> b) {
    return compare(a, b) == 1;
}
[[gnu::always_inline]] inline bool gt(ext a, ext b) { return compare<kThreadWord>(a, b) == 1; }
// a > b for two doubles, each loaded as FLD m64 loads it.
[[gnu::always_inline]] inline bool gt(const double* a, const double* b) {
    unsigned f = 0;
    const bool r = xf::cmp_doubles(*a, *b, f) == 1;
    env.sw |= f;
    return r;
}
// a > b for a double and an integer, loaded as FLD m64 and FILD load them
// (an int is exact as a double): the branch tests against a constant.
[[gnu::always_inline]] inline bool gt(double a, int b) {
    unsigned f = 0;
    const bool r = xf::cmp_doubles(a, b, f) == 1;
    env.sw |= f;
    return r;
}
template <unsigned CW>
[[gnu::always_inline]] inline bool ge(ext_under<CW> a, ext_under<CW> b) {
    const int c = compare(a, b);
    return c == 1 || c == 0;
}
[[gnu::always_inline]] inline bool ge(ext a, ext b) {
    const int c = compare<kThreadWord>(a, b);
    return c == 1 || c == 0;
}

}  // namespace soft
}  // namespace zyr

#endif  // ZYR_AH_SOFT_X87_H

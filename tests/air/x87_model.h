// An independent model of the library's arithmetic on MPFR: each x87
// operation rounds its exact result to the working precision (64, 53 or 24
// bits) in the caller's rounding direction, constants enter with their
// 64-bit significands, the store to double rounds in the same direction,
// the logarithm and ln 10 are correctly rounded to 64 bits, and the
// exponential is the x87 sequence around a correctly rounded 2^f - 1.
#ifndef ZYR_AH_X87_MODEL_H
#define ZYR_AH_X87_MODEL_H

#include <mpfr.h>

namespace zt {

// The x87 unit under one control word, as MPFR sees it.
class X87Model {
public:
    class Val {
    public:
        Val() { mpfr_init2(v_, 64); }
        ~Val() { mpfr_clear(v_); }
        Val(const Val& o) {
            mpfr_init2(v_, mpfr_get_prec(o.v_));
            mpfr_set(v_, o.v_, MPFR_RNDN);
        }
        Val& operator=(const Val&) = delete;
        mpfr_ptr get() { return v_; }
        mpfr_srcptr get() const { return v_; }

    private:
        mpfr_t v_;
    };

    X87Model(mpfr_prec_t prec, mpfr_rnd_t rnd) : prec_(prec), rnd_(rnd) {}

    // A decimal constant as the library holds it: nearest 64-bit significand.
    static Val k(const char* literal) {
        Val r;
        mpfr_set_str(r.get(), literal, 10, MPFR_RNDN);
        return r;
    }
    // A double (or an integer constant) enters exactly.
    static Val x(double d) {
        Val r;
        mpfr_set_d(r.get(), d, MPFR_RNDN);
        return r;
    }
    Val add(const Val& a, const Val& b) const { return op(mpfr_add, a, b); }
    Val sub(const Val& a, const Val& b) const { return op(mpfr_sub, a, b); }
    Val mul(const Val& a, const Val& b) const { return op(mpfr_mul, a, b); }
    Val div(const Val& a, const Val& b) const { return op(mpfr_div, a, b); }
    // The store to a double.
    double rd(const Val& a) const { return mpfr_get_d(a.get(), rnd_); }

    // ln of a double, rounded to 64 bits whatever the working precision.
    Val ln(double d) const {
        Val r;
        mpfr_log(r.get(), x(d).get(), rnd_);
        return r;
    }
    // e^a: y = a log2 e (log2 e rounded to 64 bits in the rounding direction
    // as FLDL2E loads it, the product at the working precision), n = y
    // rounded to an integer (FRNDINT), 2^(y - n) - 1 rounded to 64 bits,
    // plus 1 at the working precision, times 2^n.
    Val exp(const Val& a) const {
        Val l2e, n, r, out;
        mpfr_t t;
        mpfr_init2(t, 256);
        mpfr_const_log2(t, MPFR_RNDN);
        mpfr_ui_div(t, 1, t, MPFR_RNDN);
        mpfr_set(l2e.get(), t, rnd_);
        mpfr_clear(t);
        const Val y = mul(a, l2e);
        mpfr_rint(n.get(), y.get(), rnd_);
        const Val f = sub(y, n);
        mpfr_exp2m1(r.get(), f.get(), rnd_);
        const Val s = add(x(1), r);
        mpfr_mul_2si(out.get(), s.get(), mpfr_get_si(n.get(), MPFR_RNDN), MPFR_RNDN);
        return out;
    }

private:
    using Op = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);
    Val op(Op f, const Val& a, const Val& b) const {
        Val r;
        mpfr_set_prec(r.get(), prec_);
        f(r.get(), a.get(), b.get(), rnd_);
        return r;
    }
    mpfr_prec_t prec_;
    mpfr_rnd_t rnd_;
};

}  // namespace zt

#endif  // ZYR_AH_X87_MODEL_H

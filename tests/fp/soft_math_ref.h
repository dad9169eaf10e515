// MPFR as the reference for the software exponential step and logarithm:
// the exact value rounded to the x87 extended format (64-bit significand,
// denormals below 2^-16382) in each of the four rounding directions.
#ifndef ZYR_AH_SOFT_MATH_REF_H
#define ZYR_AH_SOFT_MATH_REF_H

#include <mpfr.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "fp/ext.h"

namespace zt {

using zyr::Ext80;
using zyr::Rc;

constexpr mpfr_rnd_t kMpfrRnd[4] = {MPFR_RNDN, MPFR_RNDD, MPFR_RNDU, MPFR_RNDZ};
constexpr const char* kRcName[4] = {"nearest", "down", "up", "toward zero"};

inline Ext80 ext80(long double x) {
    Ext80 b;
    std::memcpy(&b.sig, &x, 8);
    std::memcpy(&b.se, reinterpret_cast<const char*>(&x) + 8, 2);
    return b;
}
inline long double ld(Ext80 b) {
    long double x = 0;
    std::memcpy(&x, &b.sig, 8);
    std::memcpy(reinterpret_cast<char*>(&x) + 8, &b.se, 2);
    return x;
}
inline bool is_nan(Ext80 b) { return (b.se & 0x7FFF) == 0x7FFF && (b.sig << 1); }
inline bool same(Ext80 a, Ext80 b) { return (is_nan(a) && is_nan(b)) || (a.sig == b.sig && a.se == b.se); }

using Fn = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

// One thread's MPFR state: the x87 exponent range and scratch variables.
class Reference {
public:
    Reference() {
        mpfr_set_emin(-16444);  // 2^-16445, the smallest denormal, has MPFR exponent -16444
        mpfr_set_emax(16384);
        for (mpfr_ptr v : {x_, y65_, y64_, away_}) mpfr_init2(v, 64);
        mpfr_set_prec(y65_, 65);
        mpfr_init2(wide_, 256);
    }
    ~Reference() {
        for (mpfr_ptr v : {x_, y65_, y64_, away_, wide_}) mpfr_clear(v);
        mpfr_free_cache2(MPFR_FREE_LOCAL_CACHE);  // the thread's constants (ln 2, ...)
    }
    Reference(const Reference&) = delete;
    Reference& operator=(const Reference&) = delete;

    mpfr_ptr arg_ext(Ext80 f) {
        mpfr_set_ld(x_, ld(f), MPFR_RNDN);  // exact: 64 bits
        return x_;
    }
    mpfr_ptr arg_double(double d) {
        mpfr_set_d(x_, d, MPFR_RNDN);
        return x_;
    }

    // fn(x) in one direction, directly.
    Ext80 direct(Fn fn, mpfr_srcptr x, Rc rc) {
        const int t = fn(y64_, x, kMpfrRnd[rc]);
        mpfr_subnormalize(y64_, t, kMpfrRnd[rc]);
        return ext80(mpfr_get_ld(y64_, MPFR_RNDN));
    }

    // fn(x) in all four directions from one evaluation to 65 bits toward
    // zero: the 65th bit is the rounding bit, inexactness the sticky bit.
    // Denormal results, which keep fewer bits, are asked for directly.
    std::array<Ext80, 4> four(Fn fn, mpfr_srcptr x) {
        std::array<Ext80, 4> out;
        const int t = fn(y65_, x, MPFR_RNDZ);
        if (mpfr_nan_p(y65_) || mpfr_inf_p(y65_) || mpfr_zero_p(y65_) || mpfr_get_exp(y65_) <= -16382) {
            for (int rc = 0; rc < 4; ++rc) out[rc] = direct(fn, x, Rc(rc));
            return out;
        }
        const bool round_bit = mpfr_set(y64_, y65_, MPFR_RNDZ) != 0, sticky = t != 0;
        const bool neg = mpfr_sgn(y64_) < 0;
        mpfr_set(away_, y64_, MPFR_RNDN);
        if (neg)
            mpfr_nextbelow(away_);
        else
            mpfr_nextabove(away_);
        const Ext80 toward = ext80(mpfr_get_ld(y64_, MPFR_RNDN));
        const Ext80 from = ext80(mpfr_get_ld(away_, MPFR_RNDN));
        const Ext80 up_mag = round_bit || sticky ? from : toward;
        Ext80 nearest = toward;
        if (round_bit && (sticky || (toward.sig & 1))) nearest = from;
        out[zyr::kNearest] = nearest;
        out[zyr::kZero] = toward;
        out[zyr::kDown] = neg ? up_mag : toward;
        out[zyr::kUp] = neg ? toward : up_mag;
        return out;
    }

    // fn(x) to 256 bits, for the fast paths' error bounds.
    mpfr_srcptr precise(Fn fn, mpfr_srcptr x) {
        fn(wide_, x, MPFR_RNDN);
        return wide_;
    }

private:
    mpfr_t x_, y65_, y64_, away_, wide_;
};

}  // namespace zt

#endif  // ZYR_AH_SOFT_MATH_REF_H

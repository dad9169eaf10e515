// The golden-section search and its four instances: the temperatures that
// have no closed form (solvers.cpp).
#ifndef ZYR_AH_AIR_SOLVERS_H
#define ZYR_AH_AIR_SOLVERS_H

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "air/catalog.h"
#include "air/correlations.h"

namespace zyr {

// Golden-section minimisation of a non-negative residual F over the
// interval from a towards b (b may be below a).  F is called as F(x) with a
// double and returns a double, or, where it has that form, as F(x, f) and
// stores its value into f; it is a template parameter so that the call in
// the loop is direct and inlinable.  Every value the search keeps is a
// double in memory, written by its rounding store (rd_to) and read back
// from there by the next x87 load.
template <class F>
inline auto eval_into(const F& f, double x, double& out, int) -> decltype(f(x, out), void()) {
    f(x, out);
}
template <class F>
inline void eval_into(const F& f, double x, double& out, long) {
    out = f(x);
}

// The working type a residual computes in: ext_under<CW> for one that
// runs under a control word known at compile time (UnderCw below), ext
// otherwise.  golden_min's own steps use the same.
template <class F, class = void>
struct ext_of {
    using type = ext;
};
template <class F>
struct ext_of<F, std::void_t<typename F::ext_type>> {
    using type = typename F::ext_type;
};
// The same for the steps after golden_start, which has raised inexact on
// the thread (the golden ratio is irrational): where the word is fixed the
// software unit then leaves the flag out of every operation
// (kInexactRaised).
template <class F, class = void>
struct step_ext_of {
    using type = typename ext_of<F>::type;
};
template <class F>
struct step_ext_of<F, std::void_t<typename F::step_type>> {
    using type = typename F::step_type;
};

// The steps of golden_min that the batch path's side-by-side searches
// share with it, so that both round alike: the first two points, the test
// that ends a search (the relative gap at working precision, never rounded
// to double, or the iteration limit) and its result.
template <class X = ext>
inline void golden_start(double a, double b, double& r, double& d, double& x1, double& x2) {
    rd_const_to<X>(r, [] { return (sqrt(X(5)) - 1) / 2; });
    rd_to(d, (X(b) - a) * r);
    rd_to(x2, X(a) + d);
    rd_to(x1, X(b) - d);
}

// Until the last few steps the points lie far apart, and where the unit has
// already raised inexact (as the residuals do), the test can be answered
// from the points' bits: two normal doubles of opposite signs, or of the
// same sign 2^25 or more doubles apart, differ by at least 2^-29 |x1|, so
// the quotient times 100 is at least 1.8e-7 under any precision and
// rounding, and its operations could raise nothing but inexact.  The
// software unit answers so (its operations cost); the x87 build always
// runs them (inexact_raised is false there: they are cheap beside the
// residual, off its chain).
inline bool golden_far_apart(double x1, double x2) {
    std::uint64_t u, v;
    std::memcpy(&u, &x1, 8);
    std::memcpy(&v, &x2, 8);
    const auto normal = [](std::uint64_t w) { return ((w >> 52) & 0x7FF) - 1 < 0x7FEu; };
    if (!normal(u) || !normal(v)) return false;
    if ((u ^ v) >> 63) return true;
    return (u > v ? u - v : v - u) >= (std::uint64_t(1) << 25);
}
template <class X = ext>
[[gnu::always_inline]] inline bool golden_converged(double x1, double x2) {
    if (inexact_raised() && golden_far_apart(x1, x2)) return false;
    return gt(X(kGoldenGap), fabs((X(x1) - x2) / x1) * 100);
}
constexpr std::uint16_t kGoldenMaxIterations = 500;
template <class X = ext>
inline double golden_result(double x1, double x2) {
    return rd((X(x1) + x2) / 2);
}

template <class F>
double golden_min(double a, double b, F&& f) {
    using X = typename step_ext_of<std::decay_t<F>>::type;
    double r, d, x1, x2, f1, f2;
    golden_start<typename ext_of<std::decay_t<F>>::type>(a, b, r, d, x1, x2);
    eval_into(f, x1, f1, 0);
    eval_into(f, x2, f2, 0);
    std::uint16_t k = 1;
    for (;;) {
        rd_to(d, X(d) * r);
        if (gt(&f1, &f2)) {  // keep the b side
            const double x = x1;
            x1 = x2;
            f1 = f2;
            rd_to(x2, X(x) + d);
            eval_into(f, x2, f2, 0);
        } else {  // f1 <= f2 or unordered: keep the a side
            const double x = x2;
            x2 = x1;
            f2 = f1;
            rd_to(x1, X(x) - d);
            eval_into(f, x1, f1, 0);
        }
        ++k;
        if (golden_converged<X>(x1, x2)) break;
        if (!(k < kGoldenMaxIterations)) break;
    }
    return golden_result<X>(x1, x2);
}

// A residual with a saturation pressure evaluated at x under the word cw:
// the pressure, then the rest of it (from_psat, which the batch path calls
// on its own).
template <class X = ext, class R>
[[gnu::always_inline]] inline void at(const R& r, double x, double& f, unsigned cw) {
    r.template from_psat<X>(x, psat<X>(x, cw), f);
}

// Residuals of the four searches.  Each returns |expression| rounded to
// double; inside the expression nothing is rounded except the doubles that
// the property functions return and the named intermediates.  cw is the
// control word of the search, read when the residual is made; X the
// working type under it.
struct th_of_tsom_residual {  // wet bulb x of the state (ts, om)
    double ts, om, p;
    unsigned cw = control_word();
    // (ts - x) minus the cooling that evaporating ws - om needs, with ws the
    // saturation humidity ratio at the candidate wet bulb x.
    template <class X = ext>
    [[gnu::always_inline]] void from_psat(double x, double ps, double& f) const {  // ps = psat(x)
        const double ws = humspe<X>(ps, p);
        rd_to(f, fabs((X(ts) - x) - (X(ws) - om) * 2500 / (X(kCpVapour) * X(ws) + X(kCpAir))));
    }
    void operator()(double x, double& f) const { at(*this, x, f, cw); }
    double operator()(double x) const {
        double f;
        (*this)(x, f);
        return f;
    }
};
struct ts_of_hrh_residual {  // dry bulb x at relative humidity hr and enthalpy h
    double hr, h, p;
    unsigned cw = control_word();
    // Enthalpy balance h - enthalpy(x, w) at relative humidity hr.
    template <class X = ext>
    [[gnu::always_inline]] void from_psat(double x, double ps, double& f) const {
        const double pv = rd(X(ps) * hr);
        const double w = humspe<X>(pv, p);
        rd_to(f, fabs((X(h) - 2500 * X(w)) - X(x) * (X(kCpVapour) * X(w) + X(kCpAir))));
    }
    void operator()(double x, double& f) const { at(*this, x, f, cw); }
    double operator()(double x) const {
        double f;
        (*this)(x, f);
        return f;
    }
};
struct ts_of_hrth_residual {  // dry bulb x at relative humidity hr, wet bulb th
    double hr, th, p, ws;     // ws: saturation humidity ratio at th
    unsigned cw = control_word();
    // Psychrometer balance at relative humidity hr and wet bulb th.
    template <class X = ext>
    [[gnu::always_inline]] void from_psat(double x, double ps, double& f) const {
        const double pv = rd(X(ps) * hr);
        const double w = humspe<X>(pv, p);
        rd_to(f, fabs((X(th) - x) + (X(ws) - w) * 2500 / (X(kCpVapour) * X(ws) + X(kCpAir))));
    }
    void operator()(double x, double& f) const { at(*this, x, f, cw); }
    double operator()(double x) const {
        double f;
        (*this)(x, f);
        return f;
    }
};
struct ts_of_hth_residual {  // dry bulb x at enthalpy h, wet bulb th
    double h, th, ws;         // ws: saturation humidity ratio at th
    // Psychrometer dry bulb of the humidity ratio that enthalpy h gives at
    // x, minus x; the sum with th is not rounded before x is subtracted.
    void operator()(double x, double& f) const {
        const double w = rd(om_of_tsh(x, h));
        rd_to(f, fabs(((ext(ws) - w) * 2500 / (kCpVapour * ext(ws) + kCpAir) + th) - x));
    }
    double operator()(double x) const {
        double f;
        (*this)(x, f);
        return f;
    }
};

// The searches run under the caller's control word, which cannot change
// during a call; under the common ones (rounding to nearest at 64 or 53
// bits) a residual with a saturation pressure (at above) is searched with
// it fixed at compile time, so that the exponential's precision and
// rounding tests, and the software unit's, fold away.  Everywhere else the
// residual reads it at run time.  UnderCw is golden_min's residual alone:
// it runs after golden_start, and so under step_type.
template <class R, unsigned CW>
struct UnderCw {
    using ext_type = ext_under<CW>;
    using step_type = ext_under<CW | kInexactRaised>;
    const R& r;
    [[gnu::always_inline]] void operator()(double x, double& f) const {
        at<step_type>(r, x, f, CW | kInexactRaised);
    }
};
template <class R, class Run>
double under_fixed_cw(const R& r, Run run) {
    switch (r.cw & 0xF00) {  // precision and rounding control
        case 0x300: return run(UnderCw<R, 0x37F>{r});
        case 0x200: return run(UnderCw<R, 0x27F>{r});
        default: return run(r);
    }
}
template <class R>
double golden_min_cw(double a, double b, const R& r) {
    return under_fixed_cw(r, [&](const auto& f) { return golden_min(a, b, f); });
}

ts_of_hrth_residual make_ts_of_hrth_residual(double hr, double th, double p);
ts_of_hth_residual make_ts_of_hth_residual(double h, double th, double p);

// The searches' intervals, a towards b, as the catalog gives them; an end
// that is a quantity of the call (the dry bulb of th_of_tsom, the wet bulb
// of ts_of_hth) is the argument the code below passes there.
inline constexpr const zyr_ah_search_info& kThOfTsom = zyr_ah_searches[ZYR_TH_OF_TSOM];
inline constexpr const zyr_ah_search_info& kTsOfHrh = zyr_ah_searches[ZYR_TS_OF_HRH];
inline constexpr const zyr_ah_search_info& kTsOfHrth = zyr_ah_searches[ZYR_TS_OF_HRTH];
inline constexpr const zyr_ah_search_info& kTsOfHth = zyr_ah_searches[ZYR_TS_OF_HTH];
static_assert(kThOfTsom.a_is == ZYR_NONE && kThOfTsom.b_is == ZYR_TS && kTsOfHrh.a_is == ZYR_NONE &&
                  kTsOfHrh.b_is == ZYR_NONE && kTsOfHrth.a_is == ZYR_NONE && kTsOfHrth.b_is == ZYR_NONE &&
                  kTsOfHth.a_is == ZYR_TH && kTsOfHth.b_is == ZYR_NONE,
              "the ends that the solvers take from the call are the catalog's");

double th_of_tsom(double ts, double om, double p);
double ts_of_hrh(double hr, double h, double p);
double ts_of_hrth(double hr, double th, double p);
double ts_of_hth(double h, double th, double p);

}  // namespace zyr

#endif  // ZYR_AH_AIR_SOLVERS_H

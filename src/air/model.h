// Internal interface shared by the library's sources and its tests.
#ifndef ZYR_AH_INTERNAL_H
#define ZYR_AH_INTERNAL_H

#include <cstddef>
#include <cstdint>

#include "fp/ext.h"
#include "zyr_ah.h"

namespace zyr {

// Saturation over liquid water above 0 degC and over ice at and below, in
// the Magnus form: log10 ps = a t / (b + t) + kLogP0.
constexpr ext kLogP0 = 2.7862L;   // log10 of the pressure at 0 degC (Pa)
constexpr ext kWaterA = 7.5526L;  // over liquid water, t > 0
constexpr ext kWaterB = 239.21L;  // degC
constexpr ext kIceA = 9.7561L;    // over ice, t <= 0
constexpr ext kIceB = 272.67L;    // degC

// zyr_psat: saturation vapour pressure (Pa) at t (degC) under the control
// word cw, read once by the caller (the searches read it once per search).
// 0, -0 and NaN take the ice branch; the power of ten is formed as
// e^(ln 10 * y) in this order.
// In two halves for the batch path, which interleaves several: the x87
// arithmetic up to y = log2 e * ln 10 * (q + kLogP0), as bits, and the
// integer 2^y rounded to double.
inline ExpArg psat_y(double t, unsigned cw) {
    ext a = kIceA, b = kIceB;
    if (gt(t, 0)) {
        a = kWaterA;
        b = kWaterB;
    }
    const ext q = a * t / (b + t);
    const ext y = q + kLogP0;
    return exp_arg(ln10(cw) * y);
}
inline double psat(double t, unsigned cw) { return rd_exp(psat_y(t, cw), cw); }

// zyr_tsat: saturation temperature (degC) at vapour pressure pv (Pa), the
// algebraic inverse of psat on each branch.  The decimal logarithm is
// rounded to double before use, so tsat(psat(0)) is not exactly 0.
inline double tsat(double pv, unsigned cw) {
    const ext lnpv = zyr::ln(pv, cw);
    const double L = rd(lnpv / ln10(cw));
    const double s0 = psat(0.0, cw);  // pressure at 0 degC, as a double
    ext a = kWaterA, b = kWaterB;
    if (ge(s0, pv)) {  // at or below s0 (ice); a NaN pv takes the water branch
        a = kIceA;
        b = kIceB;
    }
    const ext num = (L - kLogP0) * b;
    const ext den = (a - L) + kLogP0;
    return rd(num / den);
}

// zyr_humspe: humidity ratio (kg/kg) from vapour pressure pv and total
// pressure p (Pa).
inline double humspe(double pv, double p) { return rd(0.62198L * ext(pv) / (ext(p) - pv)); }

// zyr_enthalp: enthalpy (kJ/kg dry air) from dry air at 0 degC and liquid
// water at 0 degC.
inline double enthalp(double ts, double om) { return rd(1.006L * ext(ts) + (1.829L * ext(ts) + 2500) * om); }

// Moist-air relations, evaluated at working precision in exactly the order
// written.  They return unrounded values; each caller rounds (rd) where it
// stores the result.  Constants are long double literals, so each enters
// every operation with its full 64-bit significand.

// Vapour pressure (Pa) from humidity ratio om and total pressure p (Pa).
inline ext pv_of_om(double om, double p) { return ext(om) * p / (0.62198L + ext(om)); }

// Humidity ratio from dry-bulb ts (degC) and enthalpy h (kJ/kg).
inline ext om_of_tsh(double ts, double h) { return (ext(h) - 1.006L * ext(ts)) / (1.829L * ext(ts) + 2500); }

// Dry-bulb temperature (degC) from humidity ratio om and enthalpy h.
inline ext ts_of_omh(double om, double h) { return (ext(h) - 2500 * ext(om)) / (1.829L * ext(om) + 1.006L); }

// Psychrometer relation: humidity ratio from dry bulb ts, wet bulb th and
// the saturation humidity ratio ws at th.
inline ext om_of_tsth(double ts, double th, double ws) {
    return ws - (ext(ts) - th) * (1.829L * ext(ws) + 1.006L) / 2500;
}

// The psychrometer relation solved for the dry bulb.
inline ext ts_of_omth(double om, double th, double ws) {
    return (ext(ws) - om) * 2500 / (1.829L * ext(ws) + 1.006L) + th;
}

// Humidity ratio from dry bulb ts, specific volume v (m3/kg) and p (Pa);
// the absolute temperature divides before the gas constant.
inline ext om_of_tsv(double ts, double v, double p) {
    return ext(p) * v / (273.15L + ext(ts)) / 461.24L - 0.62198L;
}

// Specific volume (m3/kg dry air).
double volspe(double om, double ts, double p);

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

// The steps of golden_min that the batch path's side-by-side searches
// share with it, so that both round alike: the first two points, the test
// that ends a search (the relative gap at working precision, never rounded
// to double, or the iteration limit) and its result.
inline void golden_start(double a, double b, double& r, double& d, double& x1, double& x2) {
    rd_to(r, (sqrt(5) - 1) / 2);
    rd_to(d, (ext(b) - a) * r);
    rd_to(x2, ext(a) + d);
    rd_to(x1, ext(b) - d);
}
inline bool golden_converged(double x1, double x2) { return gt(1e-7L, fabs((ext(x1) - x2) / x1) * 100); }
constexpr std::uint16_t kGoldenMaxIterations = 500;
inline double golden_result(double x1, double x2) { return rd((ext(x1) + x2) / 2); }

template <class F>
double golden_min(double a, double b, F&& f) {
    double r, d, x1, x2, f1, f2;
    golden_start(a, b, r, d, x1, x2);
    eval_into(f, x1, f1, 0);
    eval_into(f, x2, f2, 0);
    std::uint16_t k = 1;
    for (;;) {
        rd_to(d, ext(d) * r);
        if (gt(&f1, &f2)) {  // keep the b side
            const double x = x1;
            x1 = x2;
            f1 = f2;
            rd_to(x2, ext(x) + d);
            eval_into(f, x2, f2, 0);
        } else {  // f1 <= f2 or unordered: keep the a side
            const double x = x2;
            x2 = x1;
            f2 = f1;
            rd_to(x1, ext(x) - d);
            eval_into(f, x1, f1, 0);
        }
        ++k;
        if (golden_converged(x1, x2)) break;
        if (!(k < kGoldenMaxIterations)) break;
    }
    return golden_result(x1, x2);
}

// Residuals of the four searches.  Each returns |expression| rounded to
// double; inside the expression nothing is rounded except the doubles that
// the property functions return and the named intermediates.  cw is the
// control word of the search, read when the residual is made.
struct th_of_tsom_residual {  // wet bulb x of the state (ts, om)
    double ts, om, p;
    unsigned cw = control_word();
    // (ts - x) minus the cooling that evaporating ws - om needs, with ws the
    // saturation humidity ratio at the candidate wet bulb x.
    void at(double x, double& f, unsigned cw_) const { from_psat(x, psat(x, cw_), f); }
    void from_psat(double x, double ps, double& f) const {  // ps = psat(x)
        const double ws = humspe(ps, p);
        rd_to(f, fabs((ext(ts) - x) - (ext(ws) - om) * 2500 / (1.829L * ext(ws) + 1.006L)));
    }
    void operator()(double x, double& f) const { at(x, f, cw); }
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
    void at(double x, double& f, unsigned cw_) const { from_psat(x, psat(x, cw_), f); }
    void from_psat(double x, double ps, double& f) const {
        const double pv = rd(ext(ps) * hr);
        const double w = humspe(pv, p);
        rd_to(f, fabs((ext(h) - 2500 * ext(w)) - ext(x) * (1.829L * ext(w) + 1.006L)));
    }
    void operator()(double x, double& f) const { at(x, f, cw); }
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
    void at(double x, double& f, unsigned cw_) const { from_psat(x, psat(x, cw_), f); }
    void from_psat(double x, double ps, double& f) const {
        const double pv = rd(ext(ps) * hr);
        const double w = humspe(pv, p);
        rd_to(f, fabs((ext(th) - x) + (ext(ws) - w) * 2500 / (1.829L * ext(ws) + 1.006L)));
    }
    void operator()(double x, double& f) const { at(x, f, cw); }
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
        rd_to(f, fabs(((ext(ws) - w) * 2500 / (1.829L * ext(ws) + 1.006L) + th) - x));
    }
    double operator()(double x) const {
        double f;
        (*this)(x, f);
        return f;
    }
};

// The searches run under the caller's control word, which cannot change
// during a call; under the common ones (rounding to nearest at 64 or 53
// bits) a residual that takes it as at(x, f, cw) is searched with it fixed
// at compile time, so that the exponential's precision and rounding tests
// fold away.  Everywhere else the residual reads it at run time.
template <class R, unsigned CW>
struct UnderCw {
    const R& r;
    void operator()(double x, double& f) const { r.at(x, f, CW); }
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

// Search intervals, a towards b.
constexpr double kLowT = -25;       // lower end of every search, degC
constexpr double kHrhHigh = 100;    // upper end of the dry-bulb search from (hr, h)
constexpr double kThHigh = 50;      // upper end of the dry-bulb searches from th

double th_of_tsom(double ts, double om, double p);

// ---------------------------------------------------------------------------
// The batch path (batch.cpp): many states of one calculator at a time,
// their searches run side by side, each state exactly as a single call
// with seven distinct variables gives it.

#define ZYR_AH_OUTS double *ts_, double *th_, double *tr_, double *hr_, double *om_, double *v_, double *h_

// A state calculator, one of the fifteen exports.
using Calc = int32_t(ZYR_AH_CALL*)(double, double, double, ZYR_AH_OUTS);

// Wet-bulb searches queued by the calculators of one block of states, to
// be run side by side; each result goes to th when they run.
struct WetQueue {
    static constexpr int kCapacity = 256;
    int n = 0;
    double ts[kCapacity], om[kCapacity], p[kCapacity];
    double* th[kCapacity];
    void operator()(double ts_, double om_, double p_, double* th_) {
        ts[n] = ts_;
        om[n] = om_;
        p[n] = p_;
        th[n] = th_;
        ++n;
    }
};

// A calculator with its wet-bulb search queued; null for zyr_tsth, which
// has none, and zyr_hrh, zyr_hrth, zyr_hth, whose dry-bulb search comes
// first: those run in halves around it.
using QueuedCalc = int32_t (*)(WetQueue&, double, double, double, ZYR_AH_OUTS);
QueuedCalc queued(Calc c);
void hrh_first(double hr, double h, double* hr_, double* h_);  // then ts_of_hrh(*hr_, *h_, p)
template <class Wet>
int32_t hrh_then(Wet& wet, double ts, double p, ZYR_AH_OUTS);
void hrth_first(double hr, double th, double* hr_, double* th_);  // then ts_of_hrth(*hr_, *th_, p)
int32_t hrth_then(double ts, double p, ZYR_AH_OUTS);
void hth_first(double h, double th, double* h_, double* th_);  // then ts_of_hth(*h_, *th_, p)
int32_t hth_then(double ts, double p, ZYR_AH_OUTS);

// n states of the calculator c: inputs a[i], b[i], p[i]; the seven outputs
// into out[0][i] ... out[6][i] (ts, th, tr, hr, om, v, h) and the status
// into status[i].  Under a control word that unmasks any exception, the
// states are computed one call at a time (an exception then surfaces at
// the state and step a single call would raise it).
void batch(Calc c, std::size_t n, const double* a, const double* b, const double* p, double* const out[7],
           std::int32_t* status);
double ts_of_hrh(double hr, double h, double p);
double ts_of_hrth(double hr, double th, double p);
double ts_of_hth(double h, double th, double p);

}  // namespace zyr

#endif  // ZYR_AH_INTERNAL_H

// State calculators.  Each writes its two given inputs first, then completes
// the state itself (zyr_tshr, zyr_tsth) or derives one more property and
// hands over to the next calculator with two values read back from the
// caller's variables.  Reading back through the pointers, never from a copy,
// is what defines the result when one variable is passed for several slots;
// double* may alias, so the compiler reloads after every store.
//
// The calculators are written once, for both ways the wet-bulb search of
// zyr_tshr can run (Wet): at once, in every call of the library, or queued
// by the batch path, which runs many at a time.  That search is the last
// step of every chain that reaches it and its result is written last, so
// queuing it changes nothing a state's own variables can see.
#include "air/calculators.h"
#include "air/solvers.h"

#define OUTS ZYR_AH_OUTS
#define PASS ts_, th_, tr_, hr_, om_, v_, h_

namespace zyr {
namespace {

// The wet-bulb search of every call of the library.
struct WetNow {
    void operator()(double ts, double om, double p, double* th) const { *th = th_of_tsom(ts, om, p); }
};

// Core: dry bulb and relative humidity.  Write order ts, hr, om, h, v, tr, th.
template <class Wet>
int32_t tshr(Wet& wet, double ts, double hr, double p, OUTS) {
    const unsigned cw = control_word();
    const double ps = psat(ts, cw);
    *ts_ = ts;
    *hr_ = hr;
    const double pv = rd(ext(ps) * hr);
    *om_ = humspe(pv, p);
    *h_ = enthalp(ts, *om_);
    *v_ = volspe(*om_, ts, p);
    *tr_ = tsat(pv, cw);
    wet(*ts_, *om_, p, th_);
    return ZYR_AH_OK;
}

// Core: dry bulb and humidity ratio, through relative humidity to zyr_tshr.
template <class Wet>
int32_t tsom(Wet& wet, double ts, double om, double p, OUTS) {
    const unsigned cw = control_word();
    *ts_ = ts;
    *om_ = om;
    const double pv = rd(pv_of_om(*om_, p));
    *hr_ = rd(pv / ext(psat(ts, cw)));
    tshr(wet, *ts_, *hr_, p, PASS);
    return ZYR_AH_OK;
}

// Dry bulb and dew point: hr = psat(tr) / psat(ts), both before any write.
template <class Wet>
int32_t tstr(Wet& wet, double ts, double tr, double p, OUTS) {
    const unsigned cw = control_word();
    const double ps_tr = psat(tr, cw);
    const double ps_ts = psat(ts, cw);
    *ts_ = ts;
    *tr_ = tr;
    *hr_ = rd(ext(ps_tr) / ps_ts);
    tshr(wet, *ts_, *hr_, p, PASS);
    return ZYR_AH_OK;
}

// Dry bulb and specific volume.  Fails (0) unless the derived humidity
// ratio is greater than zero; that ratio is handed over, never stored.
template <class Wet>
int32_t tsv(Wet& wet, double ts, double v, double p, OUTS) {
    *ts_ = ts;
    *v_ = v;
    const double om = rd(om_of_tsv(ts, v, p));
    if (!gt(om, 0)) return ZYR_AH_FAIL;  // zero, negative or NaN
    tsom(wet, *ts_, om, p, PASS);
    return ZYR_AH_OK;
}

// Dry bulb and enthalpy.  Fails (0) on a negative or NaN humidity ratio,
// which is left in om; an exact zero passes.
template <class Wet>
int32_t tsh(Wet& wet, double ts, double h, double p, OUTS) {
    *ts_ = ts;
    *h_ = h;
    *om_ = rd(om_of_tsh(ts, h));
    if (!ge(*om_, 0)) return ZYR_AH_FAIL;
    tsom(wet, *ts_, *om_, p, PASS);
    return ZYR_AH_OK;
}

// Relative humidity and humidity ratio: the dry bulb is the saturation
// temperature of pv / hr, formed as om p / (0.62198 hr + om hr).
template <class Wet>
int32_t hrom(Wet& wet, double hr, double om, double p, OUTS) {
    const unsigned cw = control_word();
    *hr_ = hr;
    *om_ = om;
    const double ps = rd(ext(om) * p / (kMolarRatio * ext(hr) + ext(om) * hr));
    *ts_ = tsat(ps, cw);
    tshr(wet, *ts_, *hr_, p, PASS);
    return ZYR_AH_OK;
}

// Relative humidity and enthalpy: dry bulb by search over -25..100 degC.
template <class Wet>
int32_t hrh(Wet& wet, double hr, double h, double p, OUTS) {
    hrh_first(hr, h, hr_, h_);
    return hrh_then(wet, ts_of_hrh(*hr_, *h_, p), p, PASS);
}

// Relative humidity and dew point: om is the saturation ratio at tr.
template <class Wet>
int32_t hrtr(Wet& wet, double hr, double tr, double p, OUTS) {
    const unsigned cw = control_word();
    *hr_ = hr;
    *tr_ = tr;
    *om_ = humspe(psat(tr, cw), p);
    hrom(wet, *hr_, *om_, p, PASS);
    return ZYR_AH_OK;
}

// Humidity ratio and enthalpy: dry bulb in closed form.
template <class Wet>
int32_t omh(Wet& wet, double om, double h, double p, OUTS) {
    *om_ = om;
    *h_ = h;
    *ts_ = rd(ts_of_omh(*om_, *h_));
    tsom(wet, *ts_, *om_, p, PASS);
    return ZYR_AH_OK;
}

// Humidity ratio and wet bulb: dry bulb from the psychrometer relation.
template <class Wet>
int32_t omth(Wet& wet, double om, double th, double p, OUTS) {
    const unsigned cw = control_word();
    *om_ = om;
    *th_ = th;
    const double ws = humspe(psat(*th_, cw), p);
    *ts_ = rd(ts_of_omth(*om_, *th_, ws));
    tsom(wet, *ts_, *om_, p, PASS);
    return ZYR_AH_OK;
}

// Enthalpy and dew point: om is the saturation ratio at tr (read back).
template <class Wet>
int32_t htr(Wet& wet, double h, double tr, double p, OUTS) {
    const unsigned cw = control_word();
    *h_ = h;
    *tr_ = tr;
    *om_ = humspe(psat(*tr_, cw), p);
    omh(wet, *om_, *h_, p, PASS);
    return ZYR_AH_OK;
}

// Dew point and wet bulb: om is the saturation ratio at tr (the argument).
template <class Wet>
int32_t trth(Wet& wet, double tr, double th, double p, OUTS) {
    const unsigned cw = control_word();
    *tr_ = tr;
    *th_ = th;
    *om_ = humspe(psat(tr, cw), p);
    omth(wet, *om_, *th_, p, PASS);
    return ZYR_AH_OK;
}

}  // namespace

// Core: dry bulb and wet bulb, closed form.  Write order ts, th, om, hr, h, v, tr.
int32_t tsth(double ts, double th, double p, OUTS) {
    const unsigned cw = control_word();
    *ts_ = ts;
    *th_ = th;
    const double ws = humspe(psat(*th_, cw), p);
    *om_ = rd(om_of_tsth(*ts_, *th_, ws));
    const double pv = rd(pv_of_om(*om_, p));
    *hr_ = rd(pv / ext(psat(ts, cw)));
    *h_ = enthalp(*ts_, *om_);
    *v_ = volspe(*om_, *ts_, p);
    *tr_ = tsat(pv, cw);
    return ZYR_AH_OK;
}

// The three calculators whose dry-bulb search comes first, in two halves
// around it: the batch path runs the searches of many between the halves.
void hrh_first(double hr, double h, double* hr_, double* h_) {
    *hr_ = hr;
    *h_ = h;
}
template <class Wet>
int32_t hrh_then(Wet& wet, double ts, double p, OUTS) {
    *ts_ = ts;
    tshr(wet, *ts_, *hr_, p, PASS);
    return ZYR_AH_OK;
}
void hrth_first(double hr, double th, double* hr_, double* th_) {
    *hr_ = hr;
    *th_ = th;
}
int32_t hrth_then(double ts, double p, OUTS) {
    *ts_ = ts;
    tsth(*ts_, *th_, p, PASS);
    return ZYR_AH_OK;
}
void hth_first(double h, double th, double* h_, double* th_) {
    *h_ = h;
    *th_ = th;
}
int32_t hth_then(double ts, double p, OUTS) {
    *ts_ = ts;
    tsth(*ts_, *th_, p, PASS);
    return ZYR_AH_OK;
}
template int32_t hrh_then<WetQueue>(WetQueue&, double, double, OUTS);

// Relative humidity and wet bulb: dry bulb by search over -25..50 degC.
int32_t hrth(double hr, double th, double p, OUTS) {
    hrth_first(hr, th, hr_, th_);
    return hrth_then(ts_of_hrth(*hr_, *th_, p), p, PASS);
}

// Enthalpy and wet bulb: dry bulb by search from th up to 50 degC.  Below
// 0 degC the residual has a second zero inside the interval.
int32_t hth(double h, double th, double p, OUTS) {
    hth_first(h, th, h_, th_);
    return hth_then(ts_of_hth(*h_, *th_, p), p, PASS);
}

// The calculators with the wet-bulb search queued, for the batch path.
namespace {
struct QueuedForm {
    Calc c;
    QueuedCalc q;
};
constexpr QueuedForm kQueued[] = {
    {zyr_tshr, tshr<WetQueue>}, {zyr_tstr, tstr<WetQueue>}, {zyr_tsom, tsom<WetQueue>},
    {zyr_tsh, tsh<WetQueue>},   {zyr_tsv, tsv<WetQueue>},   {zyr_hrom, hrom<WetQueue>},
    {zyr_hrtr, hrtr<WetQueue>}, {zyr_omh, omh<WetQueue>},   {zyr_omth, omth<WetQueue>},
    {zyr_htr, htr<WetQueue>},   {zyr_trth, trth<WetQueue>},
};
// Exactly the catalog's calculators that end in zyr_tshr and search
// nothing first.
constexpr bool queued_forms_agree() {
    int n = 0;
    for (const catalog::Export& e : zyr_ah_exports) {
        if (!catalog::wet_search(e) || e.search != ZYR_NO_SEARCH) continue;
        ++n;
        int found = 0;
        for (const QueuedForm& f : kQueued) found += f.c == catalog::calc(e);
        if (found != 1) return false;
    }
    return n == static_cast<int>(sizeof kQueued / sizeof kQueued[0]);
}
static_assert(queued_forms_agree(), "a queued form for each calculator the catalog says has one");
}  // namespace

QueuedCalc queued(const catalog::Export& e) {
    for (const QueuedForm& f : kQueued)
        if (f.c == catalog::calc(e)) return f.q;
    return nullptr;
}

// The calculators as the exports run them: the wet-bulb search at once.
int32_t tshr(double ts, double hr, double p, OUTS) { WetNow now; return tshr(now, ts, hr, p, PASS); }
int32_t tstr(double ts, double tr, double p, OUTS) { WetNow now; return tstr(now, ts, tr, p, PASS); }
int32_t tsom(double ts, double om, double p, OUTS) { WetNow now; return tsom(now, ts, om, p, PASS); }
int32_t tsh(double ts, double h, double p, OUTS) { WetNow now; return tsh(now, ts, h, p, PASS); }
int32_t hrom(double hr, double om, double p, OUTS) { WetNow now; return hrom(now, hr, om, p, PASS); }
int32_t hrh(double hr, double h, double p, OUTS) { WetNow now; return hrh(now, hr, h, p, PASS); }
int32_t hrtr(double hr, double tr, double p, OUTS) { WetNow now; return hrtr(now, hr, tr, p, PASS); }
int32_t omh(double om, double h, double p, OUTS) { WetNow now; return omh(now, om, h, p, PASS); }
int32_t omth(double om, double th, double p, OUTS) { WetNow now; return omth(now, om, th, p, PASS); }
int32_t htr(double h, double tr, double p, OUTS) { WetNow now; return htr(now, h, tr, p, PASS); }
int32_t trth(double tr, double th, double p, OUTS) { WetNow now; return trth(now, tr, th, p, PASS); }
int32_t tsv(double ts, double v, double p, OUTS) { WetNow now; return tsv(now, ts, v, p, PASS); }

}  // namespace zyr

// State calculators.  Each writes its two given inputs first, then completes
// the state itself (zyr_tshr, zyr_tsth) or derives one more property and
// hands over to the next calculator with two values read back from the
// caller's variables.  Reading back through the pointers, never from a copy,
// is what defines the result when one variable is passed for several slots;
// double* may alias, so the compiler reloads after every store.
#include "zyr_ah_internal.h"

using namespace zyr;

#define OUTS double *ts_, double *th_, double *tr_, double *hr_, double *om_, double *v_, double *h_
#define PASS ts_, th_, tr_, hr_, om_, v_, h_

extern "C" {

// Core: dry bulb and relative humidity.  Write order ts, hr, om, h, v, tr, th.
ZYR_AH_API int32_t ZYR_AH_CALL zyr_tshr(double ts, double hr, double p, OUTS) {
    const double ps = zyr_psat(ts);
    *ts_ = ts;
    *hr_ = hr;
    const double pv = rd(ext(ps) * hr);
    *om_ = zyr_humspe(pv, p);
    *h_ = zyr_enthalp(ts, *om_);
    *v_ = volspe(*om_, ts, p);
    *tr_ = zyr_tsat(pv);
    *th_ = th_of_tsom(*ts_, *om_, p);
    return ZYR_AH_OK;
}

// Core: dry bulb and wet bulb, closed form.  Write order ts, th, om, hr, h, v, tr.
ZYR_AH_API int32_t ZYR_AH_CALL zyr_tsth(double ts, double th, double p, OUTS) {
    *ts_ = ts;
    *th_ = th;
    const double ws = zyr_humspe(zyr_psat(*th_), p);
    *om_ = rd(om_of_tsth(*ts_, *th_, ws));
    const double pv = rd(pv_of_om(*om_, p));
    *hr_ = rd(pv / ext(zyr_psat(ts)));
    *h_ = zyr_enthalp(*ts_, *om_);
    *v_ = volspe(*om_, *ts_, p);
    *tr_ = zyr_tsat(pv);
    return ZYR_AH_OK;
}

// Core: dry bulb and humidity ratio, through relative humidity to zyr_tshr.
ZYR_AH_API int32_t ZYR_AH_CALL zyr_tsom(double ts, double om, double p, OUTS) {
    *ts_ = ts;
    *om_ = om;
    const double pv = rd(pv_of_om(*om_, p));
    *hr_ = rd(pv / ext(zyr_psat(ts)));
    zyr_tshr(*ts_, *hr_, p, PASS);
    return ZYR_AH_OK;
}

// Dry bulb and dew point: hr = psat(tr) / psat(ts), both before any write.
ZYR_AH_API int32_t ZYR_AH_CALL zyr_tstr(double ts, double tr, double p, OUTS) {
    const double ps_tr = zyr_psat(tr);
    const double ps_ts = zyr_psat(ts);
    *ts_ = ts;
    *tr_ = tr;
    *hr_ = rd(ext(ps_tr) / ps_ts);
    zyr_tshr(*ts_, *hr_, p, PASS);
    return ZYR_AH_OK;
}

// Dry bulb and specific volume.  Fails (0) unless the derived humidity
// ratio is greater than zero; that ratio is handed over, never stored.
ZYR_AH_API int32_t ZYR_AH_CALL zyr_tsv(double ts, double v, double p, OUTS) {
    *ts_ = ts;
    *v_ = v;
    const double om = rd(om_of_tsv(ts, v, p));
    if (!gt(om, 0)) return ZYR_AH_FAIL;  // zero, negative or NaN
    zyr_tsom(*ts_, om, p, PASS);
    return ZYR_AH_OK;
}

// Dry bulb and enthalpy.  Fails (0) on a negative or NaN humidity ratio,
// which is left in om; an exact zero passes.
ZYR_AH_API int32_t ZYR_AH_CALL zyr_tsh(double ts, double h, double p, OUTS) {
    *ts_ = ts;
    *h_ = h;
    *om_ = rd(om_of_tsh(ts, h));
    if (!ge(*om_, 0)) return ZYR_AH_FAIL;
    zyr_tsom(*ts_, *om_, p, PASS);
    return ZYR_AH_OK;
}

// Relative humidity and humidity ratio: the dry bulb is the saturation
// temperature of pv / hr, formed as om p / (0.62198 hr + om hr).
ZYR_AH_API int32_t ZYR_AH_CALL zyr_hrom(double hr, double om, double p, OUTS) {
    *hr_ = hr;
    *om_ = om;
    const double ps = rd(ext(om) * p / (0.62198L * ext(hr) + ext(om) * hr));
    *ts_ = zyr_tsat(ps);
    zyr_tshr(*ts_, *hr_, p, PASS);
    return ZYR_AH_OK;
}

// Relative humidity and enthalpy: dry bulb by search over -25..100 degC.
ZYR_AH_API int32_t ZYR_AH_CALL zyr_hrh(double hr, double h, double p, OUTS) {
    *hr_ = hr;
    *h_ = h;
    *ts_ = ts_of_hrh(*hr_, *h_, p);
    zyr_tshr(*ts_, *hr_, p, PASS);
    return ZYR_AH_OK;
}

// Relative humidity and dew point: om is the saturation ratio at tr.
ZYR_AH_API int32_t ZYR_AH_CALL zyr_hrtr(double hr, double tr, double p, OUTS) {
    *hr_ = hr;
    *tr_ = tr;
    *om_ = zyr_humspe(zyr_psat(tr), p);
    zyr_hrom(*hr_, *om_, p, PASS);
    return ZYR_AH_OK;
}

// Relative humidity and wet bulb: dry bulb by search over -25..50 degC.
ZYR_AH_API int32_t ZYR_AH_CALL zyr_hrth(double hr, double th, double p, OUTS) {
    *hr_ = hr;
    *th_ = th;
    *ts_ = ts_of_hrth(*hr_, *th_, p);
    zyr_tsth(*ts_, *th_, p, PASS);
    return ZYR_AH_OK;
}

// Humidity ratio and enthalpy: dry bulb in closed form.
ZYR_AH_API int32_t ZYR_AH_CALL zyr_omh(double om, double h, double p, OUTS) {
    *om_ = om;
    *h_ = h;
    *ts_ = rd(ts_of_omh(*om_, *h_));
    zyr_tsom(*ts_, *om_, p, PASS);
    return ZYR_AH_OK;
}

// Humidity ratio and wet bulb: dry bulb from the psychrometer relation.
ZYR_AH_API int32_t ZYR_AH_CALL zyr_omth(double om, double th, double p, OUTS) {
    *om_ = om;
    *th_ = th;
    const double ws = zyr_humspe(zyr_psat(*th_), p);
    *ts_ = rd(ts_of_omth(*om_, *th_, ws));
    zyr_tsom(*ts_, *om_, p, PASS);
    return ZYR_AH_OK;
}

// Enthalpy and dew point: om is the saturation ratio at tr (read back).
ZYR_AH_API int32_t ZYR_AH_CALL zyr_htr(double h, double tr, double p, OUTS) {
    *h_ = h;
    *tr_ = tr;
    *om_ = zyr_humspe(zyr_psat(*tr_), p);
    zyr_omh(*om_, *h_, p, PASS);
    return ZYR_AH_OK;
}

// Enthalpy and wet bulb: dry bulb by search from th up to 50 degC.  Below
// 0 degC the residual has a second zero inside the interval.
ZYR_AH_API int32_t ZYR_AH_CALL zyr_hth(double h, double th, double p, OUTS) {
    *h_ = h;
    *th_ = th;
    *ts_ = ts_of_hth(*h_, *th_, p);
    zyr_tsth(*ts_, *th_, p, PASS);
    return ZYR_AH_OK;
}

// Dew point and wet bulb: om is the saturation ratio at tr (the argument).
ZYR_AH_API int32_t ZYR_AH_CALL zyr_trth(double tr, double th, double p, OUTS) {
    *tr_ = tr;
    *th_ = th;
    *om_ = zyr_humspe(zyr_psat(tr), p);
    zyr_omth(*om_, *th_, p, PASS);
    return ZYR_AH_OK;
}

}  // extern "C"

// The fifteen state calculators (calculators.cpp): as the exports run them,
// and in the forms the batch path runs them in, with the wet-bulb search
// queued or in halves around a dry-bulb search.
#ifndef ZYR_AH_AIR_CALCULATORS_H
#define ZYR_AH_AIR_CALCULATORS_H

#include <cstdint>

#include "air/batch.h"
#include "air/catalog.h"

// The seven output addresses of a calculator, in the library's order.
#define ZYR_AH_OUTS double *ts_, double *th_, double *tr_, double *hr_, double *om_, double *v_, double *h_

namespace zyr {

// The calculators behind the exports (api/exports.cpp), by ordinal.
int32_t tshr(double ts, double hr, double p, ZYR_AH_OUTS);  // 1
int32_t tstr(double ts, double tr, double p, ZYR_AH_OUTS);  // 2
int32_t tsth(double ts, double th, double p, ZYR_AH_OUTS);  // 3
int32_t tsom(double ts, double om, double p, ZYR_AH_OUTS);  // 4
int32_t tsh(double ts, double h, double p, ZYR_AH_OUTS);    // 5
int32_t hrom(double hr, double om, double p, ZYR_AH_OUTS);  // 6
int32_t hrh(double hr, double h, double p, ZYR_AH_OUTS);    // 7
int32_t hrtr(double hr, double tr, double p, ZYR_AH_OUTS);  // 8
int32_t hrth(double hr, double th, double p, ZYR_AH_OUTS);  // 9
int32_t omh(double om, double h, double p, ZYR_AH_OUTS);    // 10
int32_t omth(double om, double th, double p, ZYR_AH_OUTS);  // 11
int32_t htr(double h, double tr, double p, ZYR_AH_OUTS);    // 12
int32_t hth(double h, double th, double p, ZYR_AH_OUTS);    // 13
int32_t trth(double tr, double th, double p, ZYR_AH_OUTS);  // 14
int32_t tsv(double ts, double v, double p, ZYR_AH_OUTS);    // 19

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

// A calculator with its wet-bulb search queued: those whose chain ends in
// zyr_tshr and that search nothing first; null for the others (zyr_tsth
// has no search; zyr_hrh, zyr_hrth and zyr_hth run in halves around their
// dry-bulb search).
using QueuedCalc = int32_t (*)(WetQueue&, double, double, double, ZYR_AH_OUTS);
QueuedCalc queued(const catalog::Export& e);
void hrh_first(double hr, double h, double* hr_, double* h_);  // then ts_of_hrh(*hr_, *h_, p)
template <class Wet>
int32_t hrh_then(Wet& wet, double ts, double p, ZYR_AH_OUTS);
void hrth_first(double hr, double th, double* hr_, double* th_);  // then ts_of_hrth(*hr_, *th_, p)
int32_t hrth_then(double ts, double p, ZYR_AH_OUTS);
void hth_first(double h, double th, double* h_, double* th_);  // then ts_of_hth(*h_, *th_, p)
int32_t hth_then(double ts, double p, ZYR_AH_OUTS);

}  // namespace zyr

#endif  // ZYR_AH_AIR_CALCULATORS_H

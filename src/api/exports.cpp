// The nineteen exports: each enters its arithmetic in the moist-air model
// under the calling thread's control word, and adds nothing of its own.
#include "air/calculators.h"
#include "air/correlations.h"
#include "zyr_ah.h"

#define OUTS ZYR_AH_OUTS
#define PASS ts_, th_, tr_, hr_, om_, v_, h_

using namespace zyr;

extern "C" {

// State calculators.
ZYR_AH_API int32_t ZYR_AH_CALL zyr_tshr(double ts, double hr, double p, OUTS) { return tshr(ts, hr, p, PASS); }
ZYR_AH_API int32_t ZYR_AH_CALL zyr_tstr(double ts, double tr, double p, OUTS) { return tstr(ts, tr, p, PASS); }
ZYR_AH_API int32_t ZYR_AH_CALL zyr_tsth(double ts, double th, double p, OUTS) { return tsth(ts, th, p, PASS); }
ZYR_AH_API int32_t ZYR_AH_CALL zyr_tsom(double ts, double om, double p, OUTS) { return tsom(ts, om, p, PASS); }
ZYR_AH_API int32_t ZYR_AH_CALL zyr_tsh(double ts, double h, double p, OUTS) { return tsh(ts, h, p, PASS); }
ZYR_AH_API int32_t ZYR_AH_CALL zyr_hrom(double hr, double om, double p, OUTS) { return hrom(hr, om, p, PASS); }
ZYR_AH_API int32_t ZYR_AH_CALL zyr_hrh(double hr, double h, double p, OUTS) { return hrh(hr, h, p, PASS); }
ZYR_AH_API int32_t ZYR_AH_CALL zyr_hrtr(double hr, double tr, double p, OUTS) { return hrtr(hr, tr, p, PASS); }
ZYR_AH_API int32_t ZYR_AH_CALL zyr_hrth(double hr, double th, double p, OUTS) { return hrth(hr, th, p, PASS); }
ZYR_AH_API int32_t ZYR_AH_CALL zyr_omh(double om, double h, double p, OUTS) { return omh(om, h, p, PASS); }
ZYR_AH_API int32_t ZYR_AH_CALL zyr_omth(double om, double th, double p, OUTS) { return omth(om, th, p, PASS); }
ZYR_AH_API int32_t ZYR_AH_CALL zyr_htr(double h, double tr, double p, OUTS) { return htr(h, tr, p, PASS); }
ZYR_AH_API int32_t ZYR_AH_CALL zyr_hth(double h, double th, double p, OUTS) { return hth(h, th, p, PASS); }
ZYR_AH_API int32_t ZYR_AH_CALL zyr_trth(double tr, double th, double p, OUTS) { return trth(tr, th, p, PASS); }
ZYR_AH_API int32_t ZYR_AH_CALL zyr_tsv(double ts, double v, double p, OUTS) { return tsv(ts, v, p, PASS); }

// Property functions.
// Saturation vapour pressure (Pa) at t (degC).
ZYR_AH_API double ZYR_AH_CALL zyr_psat(double t) { return psat_under(t, control_word()); }

// Saturation temperature (degC) at vapour pressure pv (Pa).
ZYR_AH_API double ZYR_AH_CALL zyr_tsat(double pv) { return tsat(pv, control_word()); }

// Humidity ratio (kg/kg) from vapour pressure pv and total pressure p (Pa).
ZYR_AH_API double ZYR_AH_CALL zyr_humspe(double pv, double p) { return humspe(pv, p); }

// Enthalpy (kJ/kg dry air).
ZYR_AH_API double ZYR_AH_CALL zyr_enthalp(double ts, double om) { return enthalp(ts, om); }

}  // extern "C"

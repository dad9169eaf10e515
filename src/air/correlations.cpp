// Property correlations: saturation over water and ice, humidity ratio,
// enthalpy and specific volume of moist air as an ideal mixture.
#include "air/model.h"

namespace zyr {

double volspe(double om, double ts, double p) {
    return rd((0.62198L + ext(om)) * 461.24L * (273.15L + ext(ts)) / p);
}

}  // namespace zyr

using namespace zyr;

extern "C" {

// The four property functions; their arithmetic is in air/model.h,
// inline where the calculators and the searches use it.

// Saturation vapour pressure (Pa) at t (degC).
ZYR_AH_API double ZYR_AH_CALL zyr_psat(double t) { return psat(t, control_word()); }

// Saturation temperature (degC) at vapour pressure pv (Pa).
ZYR_AH_API double ZYR_AH_CALL zyr_tsat(double pv) { return tsat(pv, control_word()); }

// Humidity ratio (kg/kg) from vapour pressure pv and total pressure p (Pa).
ZYR_AH_API double ZYR_AH_CALL zyr_humspe(double pv, double p) { return humspe(pv, p); }

// Enthalpy (kJ/kg dry air).
ZYR_AH_API double ZYR_AH_CALL zyr_enthalp(double ts, double om) { return enthalp(ts, om); }

}  // extern "C"

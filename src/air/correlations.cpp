// Property correlations: saturation over water and ice, humidity ratio,
// enthalpy and specific volume of moist air as an ideal mixture.  All but
// the specific volume are inline in correlations.h, where the calculators
// and the searches use them.
#include "air/correlations.h"

namespace zyr {

double volspe(double om, double ts, double p) {
    return rd((kMolarRatio + ext(om)) * kRVapour * (kZeroCelsius + ext(ts)) / p);
}

}  // namespace zyr

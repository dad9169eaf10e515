// What the front ends check of the library's answers, which the library
// itself never does: values and states outside the physical domain, states
// that do not give back the two values given (a search held at its
// interval's end), pairs that fit two states, and values that look mistaken
// (a pressure in kPa, a temperature beyond the saturation formula's stated
// accuracy).  Each check adds findings to a verdict (app/verdict.h).
#ifndef ZYR_AH_APP_CHECKS_H
#define ZYR_AH_APP_CHECKS_H

#include "app/pairs.h"
#include "app/verdict.h"

namespace zyr::app {

// The two values given to pair (SI): not finite, below absolute zero,
// relative humidity outside 0…1 (a percentage given as the fraction), a
// negative humidity ratio, a specific volume not above 0, and the order of
// the temperatures (dew point, wet bulb, dry bulb).
void check_inputs(const Pair &pair, const double in[2], Verdict &v);

// The total pressure (Pa): not finite or not above 0 (impossible), below
// 10 kPa (suspicious: the number given, in u, may be one in kPa, hPa or
// bar).  altitude (m) is where it came from, NaN if it was given as a
// pressure: outside the standard atmosphere's range is suspicious.
void check_pressure(double p, double altitude, const units::Units &u, Verdict &v);

// The state x (ts ... h) that pair completed at p from finite values:
// what it has outside the physical domain but for what the inputs' own
// checks have said of the values given; a dry bulb or dew point beyond the
// saturation formula's stated accuracy.
void check_state(const Pair &pair, const double x[7], double p, Verdict &v);

// Each given value against the state, to rounding and to what the searches
// between them leave; the wet bulb of a state whose wet-bulb search ended at
// an end of its interval; and zyr_hth's second state, where its pair fits
// two.
void check_range(const Pair &pair, const double in[2], const double x[7], double p, Verdict &v);

// The range of dry bulbs and dew points (°C) over which the saturation
// formula's accuracy is stated (docs/model.md).
inline constexpr double kAccurateFrom = -40, kAccurateTo = 50;

}  // namespace zyr::app

#endif

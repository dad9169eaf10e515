// What the tool checks of the library's answers, which the library itself
// never does: inputs and states outside the physical domain, and states that
// do not reproduce the two values given (a search held at its interval end).
#ifndef ZYR_AH_TOOL_CHECKS_H
#define ZYR_AH_TOOL_CHECKS_H

#include <string>

#include "state.h"

namespace zyr_tool {

// Inputs outside the physical domain, as messages into o.domain.
void check_inputs(const Pair &pair, const double in[2], double p, const zyr_units::Units &u, Outcome &o);
// The pressure alone (a part of check_inputs).
void check_pressure(double p, const zyr_units::Units &u, Outcome &o);

// An altitude z (m) outside the standard atmosphere's relation: why, or
// nothing.
std::string check_altitude(double z, const zyr_units::Units &u);

// A completed state (o.x) of pair that is supersaturated, has negative
// humidity or a wet bulb below its dew point: every one that applies, but
// for what the inputs' own checks have said of the values given.
void check_state(const Pair &pair, const zyr_units::Units &u, Outcome &o);

// Each given value against the completed state, to rounding and to what the
// searches between them leave; and the wet bulb of a state whose wet-bulb
// search ended at an end of its interval.  Messages into o.range.
void check_range(const Pair &pair, const double in[2], double p, const zyr_units::Units &u, Outcome &o);

}  // namespace zyr_tool

#endif

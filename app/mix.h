// The adiabatic mixing of two moist-air streams.  Dry air and water are
// conserved, and so is energy: with dry-air flows m1 and m2, the mixture's
// humidity ratio and enthalpy are the flow-weighted means
//   om = (m1·om1 + m2·om2) / (m1 + m2),   h = (m1·h1 + m2·h2) / (m1 + m2),
// and zyr_omh completes its state from that pair.
#ifndef ZYR_AH_APP_MIX_H
#define ZYR_AH_APP_MIX_H

#include "app/state.h"

namespace zyr::app {

struct Stream {
    const Pair *pair;
    double in[2];  // SI
    double flow;   // any unit: only the ratio of the two counts
};

// The mixture of s[0] and s[1] at p (from altitude, NaN if none), checked:
// each stream's findings with its stream number, the flows', the
// mixture's.  It has numbers only where both streams have and the flows are
// flows (finite, not negative, not both 0).
void mix(const Stream s[2], double p, double altitude, const Options &o, Result &r);

}  // namespace zyr::app

#endif

// The batch path (batch.cpp): many states of one calculator at a time, their
// searches run side by side, each state exactly as a single call with seven
// distinct variables gives it.  The one internal entry that hosts with
// columns of data (the tool, the Python package, the benchmarks) use.
#ifndef ZYR_AH_AIR_BATCH_H
#define ZYR_AH_AIR_BATCH_H

#include <cstddef>
#include <cstdint>

#include "air/catalog.h"

namespace zyr {

// n states of the calculator c, one of the fifteen: inputs a[i], b[i],
// p[i]; the seven outputs into out[0][i] ... out[6][i] (ts, th, tr, hr, om,
// v, h) and the status into status[i].  Under a control word that unmasks any exception, the
// states are computed one call at a time (an exception then surfaces at
// the state and step a single call would raise it).
void batch(Calc c, std::size_t n, const double* a, const double* b, const double* p, double* const out[7],
           std::int32_t* status);

}  // namespace zyr

#endif  // ZYR_AH_AIR_BATCH_H

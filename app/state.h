// A state from a pair, checked, as every front end gives it: the library's
// numbers, the verdict on them, and whether the policy lets them be shown.
#ifndef ZYR_AH_APP_STATE_H
#define ZYR_AH_APP_STATE_H

#include <cstddef>
#include <cstdint>

#include "app/pairs.h"
#include "app/verdict.h"

namespace zyr::app {

struct Options {
    units::Units units;          // what the verdict's words are in (the numbers stay SI)
    int policy = ZYR_APP_CHECKED;  // enum zyr_app_policy
    bool more = false;           // x[7..11] too: p, pv, mu, rho, dv
};

struct Result {
    double x[ZYR_APP_VALUES];  // SI, in kStateColumns' order; NaN where not shown
    bool shown;                // the policy gives the numbers
    Verdict verdict;
};

// The state of pair's inputs in (SI) at the pressure p (Pa), which came
// from altitude (m; NaN if it was given as a pressure), checked.  Under
// ZYR_APP_RAW nothing is checked: the library's numbers as they are, with
// only its own failure (status 0) a verdict.
void complete(const Pair &pair, const double in[2], double p, double altitude, const Options &o, Result &r);

// The same for n states at once, through the library's batch path (its
// searches side by side: many.cpp, which needs the library linked in, not
// loaded): state i from a[i], b[i], p[i], altitude[i] (altitude null: none
// from an altitude).  Each result is what complete() gives.
void complete(const Pair &pair, std::size_t n, const double *a, const double *b, const double *p,
              const double *altitude, const Options &o, Result *r);

// The two parts of complete() around the library's call.  Before it: a
// verdict about pair with the findings on the inputs and the pressure.
// After it, with the library's status and x[0..6] in r: the state's
// findings and the policy's answer.
void check_given(const Pair &pair, const double in[2], double p, double altitude, const Options &o, Result &r);
void complete_from(const Pair &pair, const double in[2], double p, std::int32_t status, const Options &o,
                   Result &r);

}  // namespace zyr::app

#endif

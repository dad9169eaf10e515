// Verdicts as data (their types are the C interface's, app/zyr_app.h): a
// check adds findings, each a code and the values it is about, never a
// sentence; app/wording.h turns them into text.
#ifndef ZYR_AH_APP_VERDICT_H
#define ZYR_AH_APP_VERDICT_H

#include <limits>

#include "app/zyr_app.h"

namespace zyr::app {

using Finding = zyr_app_finding;
using Verdict = zyr_app_verdict;

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// "ok", ..., "unchecked"; "hr_is_percent", ...; null for no such one.
const char *kind_name(int kind);
const char *code_name(int code);
// The kind of a code's findings; ZYR_APP_OK for no such code.
int kind_of(int code);

// A verdict without findings, about the calculator of that ordinal (once a
// state, in every batch: inline).
inline void clear(Verdict &v, int pair) {
    v.kind = ZYR_APP_OK;
    v.count = v.total = 0;
    v.pair = pair;
}
// Adds f: the verdict's kind becomes the worse of the two.
void add(Verdict &v, const Finding &f);

// A finding with its first value (and more), the others NaN; it is about
// no second quantity.
Finding finding(int code, int source, int quantity, double v0, double v1 = kNaN, double v2 = kNaN,
                double v3 = kNaN);

// The policy's answer: are the state's numbers given?
bool shows_numbers(const Verdict &v, int policy);

}  // namespace zyr::app

#endif

/*
 * Gives finding codes their names and kinds, and folds findings into a verdict. add raises the
 * verdict's kind whenever a finding's kind has a higher value, so a higher value counts as worse.
 * It stores findings only up to ZYR_APP_FINDINGS but counts each one in total, so the kind also
 * reflects findings that were not kept. shows_numbers then decides, from that kind and the policy,
 * whether the state's numbers are given.
 */
#include "app/verdict.h"

#include <cmath>

#include "air/catalog.h"

namespace zyr::app {

namespace {

struct CodeInfo {
    const char *name;
    int kind;
};

// By code; its names are the data's (the tool's JSON, the Python package,
// the shared table of verdicts in tests/verdicts).
constexpr CodeInfo kCodes[ZYR_APP_CODES] = {
    {nullptr, ZYR_APP_OK},
    {"not_finite", ZYR_APP_IMPOSSIBLE},
    {"below_absolute_zero", ZYR_APP_IMPOSSIBLE},
    {"hr_is_percent", ZYR_APP_IMPOSSIBLE},
    {"hr_outside", ZYR_APP_IMPOSSIBLE},
    {"om_negative", ZYR_APP_IMPOSSIBLE},
    {"v_not_positive", ZYR_APP_IMPOSSIBLE},
    {"p_not_positive", ZYR_APP_IMPOSSIBLE},
    {"pv_not_below_p", ZYR_APP_IMPOSSIBLE},
    {"above", ZYR_APP_IMPOSSIBLE},
    {"library_failed", ZYR_APP_IMPOSSIBLE},
    {"flow_invalid", ZYR_APP_IMPOSSIBLE},
    {"no_flow", ZYR_APP_IMPOSSIBLE},
    {"search_end", ZYR_APP_OUT_OF_RANGE},
    {"not_reproduced", ZYR_APP_OUT_OF_RANGE},
    {"two_states", ZYR_APP_AMBIGUOUS},
    {"pressure_unit", ZYR_APP_SUSPICIOUS},
    {"altitude_outside", ZYR_APP_SUSPICIOUS},
    {"outside_accuracy", ZYR_APP_SUSPICIOUS},
};

constexpr const char *kKinds[] = {"ok", "suspicious", "ambiguous", "out-of-range", "impossible", "unchecked"};

}  // namespace

const char *kind_name(int kind) {
    return kind >= 0 && kind < int(sizeof kKinds / sizeof *kKinds) ? kKinds[kind] : nullptr;
}

const char *code_name(int code) { return code > 0 && code < ZYR_APP_CODES ? kCodes[code].name : nullptr; }

// An unknown code counts as OK and so never worsens a verdict in add.
int kind_of(int code) { return code > 0 && code < ZYR_APP_CODES ? kCodes[code].kind : ZYR_APP_OK; }

void add(Verdict &v, const Finding &f) {
    const int k = kind_of(f.code);
    if (k > v.kind) v.kind = k;
    // Past the capacity only kind and total change.
    if (v.count < ZYR_APP_FINDINGS) v.finding[v.count++] = f;
    v.total++;
}

Finding finding(int code, int source, int quantity, double v0, double v1, double v2, double v3) {
    // Sets the second quantity to ZYR_NONE and the two integer fields after source to 0.
    return {code, quantity, ZYR_NONE, source, 0, 0, {v0, v1, v2, v3}};
}

bool shows_numbers(const Verdict &v, int policy) {
    // Under the other policies OK always shows numbers and suspicious shows them unless strict.
    // Ambiguous, out-of-range and impossible never show them.
    if (policy == ZYR_APP_RAW) return v.kind != ZYR_APP_IMPOSSIBLE;  // only the library's own failure
    return v.kind == ZYR_APP_OK || (v.kind == ZYR_APP_SUSPICIOUS && policy != ZYR_APP_STRICT);
}

}  // namespace zyr::app

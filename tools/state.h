// The library's nineteen functions as zyr-ah commands: the fifteen state
// calculators (pairs) and the four property functions, with what the tool
// needs to know of each to check its answer.
#ifndef ZYR_AH_TOOL_STATE_H
#define ZYR_AH_TOOL_STATE_H

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "air/catalog.h"
#include "report.h"
#include "zyr_ah.h"

namespace zyr_tool {

// Positions of the seven properties in a state, the library's order.
enum { TS, TH, TR, HR, OM, V, H };
extern const Column kStateColumns[7];
// --more: total and vapour pressure, degree of saturation, moist-air density,
// absolute humidity; after the seven.
extern const Column kMoreColumns[5];

using zyr::Calc;

// How the state's value of a given input comes about.
enum class Recompute : unsigned char {
    exact,     // handed back unchanged
    closed,    // recomputed in closed form: equal up to rounding
    wet_bulb,  // the wet bulb, found again by the wet-bulb search
    dry_bulb,  // recomputed from a dry bulb that a search found
};

// A dry-bulb search: its interval (°C; the lower end is the given wet bulb
// where lo_is_th) and the searched-for input as a function of the dry bulb,
// from the other input kept in the state.
struct DryBulbSearch {
    double lo, hi;
    bool lo_is_th;
    double (*value_at)(double ts, const double *state, double p);
};

struct Pair {
    const char *name;
    int in[2];  // positions of the two given properties
    Calc calc;
    Recompute how[2];
    bool wet_bulb;  // the state's wet bulb comes from the wet-bulb search (-25 °C to ts)
    const DryBulbSearch *search;
    const char *fail_reason;  // what status 0 means, for the two that can fail
};

struct Function {
    const char *name;
    Column in[2];  // in[1].sym is null for one input
    bool uses_p;
    double (*eval)(double a, double b, double p);
    Column out;
};

extern const Pair kPairs[15];
extern const Function kFunctions[4];
const Pair *find_pair(std::string_view name);
const Function *find_function(std::string_view name);

// The state of pair's inputs in (SI) at pressure p into o.x[0..6], checked:
// inputs and state outside the physical domain (o.domain; with strict, a
// failure without computing further), the library's failure (o.error), and
// a state that does not reproduce what was given (o.range, out of range).
void complete(const Pair &pair, const double in[2], double p, const Settings &s, Outcome &o);
// The same for n states at once (state i's inputs at in + i * stride, its
// pressure p[i]), computed by the library's batch path (many.cpp): the same
// answers, more of them a second.
void complete(const Pair &pair, size_t n, const double *in, size_t stride, const double *p, const Settings &s,
              Outcome *o);
// The part of complete() after the library's answer: status for o.x, the
// inputs already checked into o.domain.
void complete_from(const Pair &pair, const double in[2], double p, const Settings &s, int32_t status, Outcome &o);

// The --more columns, o.x[7..11], from the state in o.x[0..6] at p.
void add_more(Outcome &o, double p);

// zyr_tsth into a state array: closed form, no search.
void tsth_state(double ts, double th, double p, double x[7]);

// The domain warnings as the failure of --strict.
void fail_strictly(Outcome &o);

}  // namespace zyr_tool

#endif

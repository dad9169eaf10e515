/* The nineteen exports, described once: names, ordinals, what each is given
 * and gives (with symbols and units), what its calculators hand over to,
 * which searches it runs over which intervals, and when it can fail.  The
 * library takes its search intervals and its batch forms from here; the
 * tool, the Python module, the calculator page, the fuzzer and the tests
 * take their tables from here or are checked against it, as are
 * src/api/zyr_ah.def and include/zyr_ah.h.
 *
 * Plain data, readable from C (the Windows host tests) and C++ (as constexpr
 * data, with the function pointers and the facts derived from the rows at the
 * end). */
#ifndef ZYR_AH_AIR_CATALOG_H
#define ZYR_AH_AIR_CATALOG_H

#include <stdint.h>

#include "zyr_ah.h"

#ifdef __cplusplus
#define ZYR_AH_CATALOG_DATA inline constexpr
#else
#define ZYR_AH_CATALOG_DATA static const
#endif

/* The quantities the exports take and give.  The first seven are the state
 * outputs of a calculator, in their order. */
enum zyr_ah_quantity {
  ZYR_TS, ZYR_TH, ZYR_TR, ZYR_HR, ZYR_OM, ZYR_V, ZYR_H,
  ZYR_P,     /* total pressure, every calculator's third argument */
  ZYR_PV,    /* partial pressure of water vapour */
  ZYR_T,     /* a temperature */
  ZYR_PSAT,  /* saturation vapour pressure */
  ZYR_TSAT,  /* saturation temperature */
  ZYR_NONE
};
#define ZYR_AH_SLOTS 7

/* What a unit measures, for hosts that convert (the tool's and the Python
 * module's I-P units). */
enum zyr_ah_kind {
  ZYR_TEMPERATURE, ZYR_FRACTION, ZYR_HUMIDITY_RATIO, ZYR_VOLUME, ZYR_ENTHALPY,
  ZYR_PRESSURE
};

struct zyr_ah_quantity_info {
  const char *symbol;
  const char *name;
  const char *unit; /* the library's unit */
  enum zyr_ah_kind kind;
};

ZYR_AH_CATALOG_DATA struct zyr_ah_quantity_info zyr_ah_quantities[ZYR_NONE] = {
  {"ts", "dry-bulb temperature", "°C", ZYR_TEMPERATURE},
  {"th", "wet-bulb temperature", "°C", ZYR_TEMPERATURE},
  {"tr", "dew-point temperature", "°C", ZYR_TEMPERATURE},
  {"hr", "relative humidity", "fraction", ZYR_FRACTION},
  {"om", "humidity ratio", "kg/kg", ZYR_HUMIDITY_RATIO},
  {"v", "specific volume", "m³/kg", ZYR_VOLUME},
  {"h", "specific enthalpy", "kJ/kg", ZYR_ENTHALPY},
  {"p", "total pressure", "Pa", ZYR_PRESSURE},
  {"pv", "vapour pressure", "Pa", ZYR_PRESSURE},
  {"t", "temperature", "°C", ZYR_TEMPERATURE},
  {"psat", "saturation vapour pressure", "Pa", ZYR_PRESSURE},
  {"tsat", "saturation temperature", "°C", ZYR_TEMPERATURE},
};

/* The four golden-section searches.  Each runs from a towards b (b may lie
 * below a); an end given by a quantity is that quantity's value in the call
 * (the state's dry bulb, the given wet bulb), else the number. */
enum zyr_ah_search {
  ZYR_NO_SEARCH, ZYR_TH_OF_TSOM, ZYR_TS_OF_HRH, ZYR_TS_OF_HRTH, ZYR_TS_OF_HTH,
  ZYR_SEARCHES
};

struct zyr_ah_search_info {
  const char *name;
  enum zyr_ah_quantity finds;
  enum zyr_ah_quantity a_is, b_is; /* ZYR_NONE: the end is the number */
  double a, b;                     /* degC */
};

ZYR_AH_CATALOG_DATA struct zyr_ah_search_info zyr_ah_searches[ZYR_SEARCHES] = {
  {"", ZYR_NONE, ZYR_NONE, ZYR_NONE, 0, 0},
  {"th_of_tsom", ZYR_TH, ZYR_NONE, ZYR_TS, -25, 0}, /* the wet bulb, up to the dry bulb */
  {"ts_of_hrh", ZYR_TS, ZYR_NONE, ZYR_NONE, -25, 100},
  {"ts_of_hrth", ZYR_TS, ZYR_NONE, ZYR_NONE, -25, 50},
  {"ts_of_hth", ZYR_TS, ZYR_TH, ZYR_NONE, 0, 50},  /* from the wet bulb */
};

/* The three call shapes: double f(double), double f(double, double), and
 * int32_t f(double, double, double p, seven output addresses). */
enum zyr_ah_shape { ZYR_D1, ZYR_D2, ZYR_STATE };

struct zyr_ah_export {
  const char *name;
  unsigned ordinal;
  enum zyr_ah_shape shape;
  enum zyr_ah_quantity in[2]; /* the given quantities in argument order; ZYR_NONE past the last */
  enum zyr_ah_quantity out;   /* a property function's result; ZYR_NONE for a calculator */
  /* A calculator: the dry-bulb search it runs before anything else, if
   * any, and the calculator it hands over to (its ordinal; 0 for zyr_tshr
   * and zyr_tsth, which complete the state themselves), which is given the
   * two values of its own inputs read back from the outputs (zyr_tsv hands
   * over a humidity ratio that it derives and does not write). */
  enum zyr_ah_search search;
  unsigned hands_to;
  /* The two that can fail (status 0): when, and the outputs a failing call
   * has written (bit 1 << quantity); NULL and 0 for the others. */
  const char *fails_when;
  unsigned fail_writes;
};

#define ZYR_BIT(q) (1u << (q))

#define ZYR_AH_EXPORTS 19

/* By ordinal: name, ordinal, shape, given, result, search, hands over to, failure. */
ZYR_AH_CATALOG_DATA struct zyr_ah_export zyr_ah_exports[ZYR_AH_EXPORTS] = {
  {"zyr_tshr",     1, ZYR_STATE,  {ZYR_TS,  ZYR_HR},  ZYR_NONE,  ZYR_NO_SEARCH,    0, 0, 0},
  {"zyr_tstr",     2, ZYR_STATE,  {ZYR_TS,  ZYR_TR},  ZYR_NONE,  ZYR_NO_SEARCH,    1, 0, 0},
  {"zyr_tsth",     3, ZYR_STATE,  {ZYR_TS,  ZYR_TH},  ZYR_NONE,  ZYR_NO_SEARCH,    0, 0, 0},
  {"zyr_tsom",     4, ZYR_STATE,  {ZYR_TS,  ZYR_OM},  ZYR_NONE,  ZYR_NO_SEARCH,    1, 0, 0},
  {"zyr_tsh",      5, ZYR_STATE,  {ZYR_TS,  ZYR_H},   ZYR_NONE,  ZYR_NO_SEARCH,    4,
   "ts and h give a negative humidity ratio",
   ZYR_BIT(ZYR_TS) | ZYR_BIT(ZYR_H) | ZYR_BIT(ZYR_OM)},
  {"zyr_hrom",     6, ZYR_STATE,  {ZYR_HR,  ZYR_OM},  ZYR_NONE,  ZYR_NO_SEARCH,    1, 0, 0},
  {"zyr_hrh",      7, ZYR_STATE,  {ZYR_HR,  ZYR_H},   ZYR_NONE,  ZYR_TS_OF_HRH,    1, 0, 0},
  {"zyr_hrtr",     8, ZYR_STATE,  {ZYR_HR,  ZYR_TR},  ZYR_NONE,  ZYR_NO_SEARCH,    6, 0, 0},
  {"zyr_hrth",     9, ZYR_STATE,  {ZYR_HR,  ZYR_TH},  ZYR_NONE,  ZYR_TS_OF_HRTH,   3, 0, 0},
  {"zyr_omh",     10, ZYR_STATE,  {ZYR_OM,  ZYR_H},   ZYR_NONE,  ZYR_NO_SEARCH,    4, 0, 0},
  {"zyr_omth",    11, ZYR_STATE,  {ZYR_OM,  ZYR_TH},  ZYR_NONE,  ZYR_NO_SEARCH,    4, 0, 0},
  {"zyr_htr",     12, ZYR_STATE,  {ZYR_H,   ZYR_TR},  ZYR_NONE,  ZYR_NO_SEARCH,   10, 0, 0},
  {"zyr_hth",     13, ZYR_STATE,  {ZYR_H,   ZYR_TH},  ZYR_NONE,  ZYR_TS_OF_HTH,    3, 0, 0},
  {"zyr_trth",    14, ZYR_STATE,  {ZYR_TR,  ZYR_TH},  ZYR_NONE,  ZYR_NO_SEARCH,   11, 0, 0},
  {"zyr_psat",    15, ZYR_D1,     {ZYR_T,   ZYR_NONE}, ZYR_PSAT,  ZYR_NO_SEARCH,    0, 0, 0},
  {"zyr_tsat",    16, ZYR_D1,     {ZYR_PV,  ZYR_NONE}, ZYR_TSAT,  ZYR_NO_SEARCH,    0, 0, 0},
  {"zyr_humspe",  17, ZYR_D2,     {ZYR_PV,  ZYR_P},   ZYR_OM,    ZYR_NO_SEARCH,    0, 0, 0},
  {"zyr_enthalp", 18, ZYR_D2,     {ZYR_TS,  ZYR_OM},  ZYR_H,     ZYR_NO_SEARCH,    0, 0, 0},
  {"zyr_tsv",     19, ZYR_STATE,  {ZYR_TS,  ZYR_V},   ZYR_NONE,  ZYR_NO_SEARCH,    4,
   "ts, v and p give a humidity ratio that is not positive",
   ZYR_BIT(ZYR_TS) | ZYR_BIT(ZYR_V)},
};

/* A state calculator's pointer type, for hosts that call through a table. */
typedef int32_t(ZYR_AH_CALL *zyr_ah_calc)(double, double, double, double *, double *, double *, double *,
                                          double *, double *, double *);

#ifdef __cplusplus

namespace zyr {

using Calc = zyr_ah_calc;
using Prop1 = double(ZYR_AH_CALL*)(double);
using Prop2 = double(ZYR_AH_CALL*)(double, double);

namespace catalog {

using Export = zyr_ah_export;

constexpr const Export& by_ordinal(unsigned ordinal) { return zyr_ah_exports[ordinal - 1]; }
constexpr const zyr_ah_search_info& search(zyr_ah_search s) { return zyr_ah_searches[s]; }
constexpr bool is_calculator(const Export& e) { return e.shape == ZYR_STATE; }
// The name without "zyr_", as the tool and the Python module call it.
constexpr const char* short_name(const Export& e) { return e.name + 4; }
constexpr bool can_fail(const Export& e) { return e.fails_when != nullptr; }

// The calculator that completes the state at the end of e's chain:
// zyr_tshr (with the wet-bulb search) or zyr_tsth (closed form).
constexpr unsigned last_of_chain(const Export& e) {
    unsigned k = e.ordinal;
    while (by_ordinal(k).hands_to) k = by_ordinal(k).hands_to;
    return k;
}
// The state's wet bulb comes from th_of_tsom, searched between -25 degC and
// the state's dry bulb.
constexpr bool wet_search(const Export& e) { return is_calculator(e) && last_of_chain(e) == 1; }

// What becomes of a given input after a successful call with seven distinct
// variables.
enum class Given : unsigned char {
    kept,       // handed down the chain to its last calculator and back exactly
    closed,     // recomputed in closed form: equal up to rounding
    wet_bulb,   // the wet bulb, found again by the wet-bulb search
    dry_bulb,   // recomputed from the dry bulb that e's own search found
};
// q is one of the two values e hands over.
constexpr bool handed(const Export& e, zyr_ah_quantity q) {
    return e.hands_to && (by_ordinal(e.hands_to).in[0] == q || by_ordinal(e.hands_to).in[1] == q);
}
constexpr Given given(const Export& e, int i) {
    const zyr_ah_quantity q = e.in[i];
    bool kept = true;
    for (unsigned k = e.ordinal; by_ordinal(k).hands_to; k = by_ordinal(k).hands_to)
        kept = kept && handed(by_ordinal(k), q);
    if (kept) return Given::kept;
    if (e.search != ZYR_NO_SEARCH && !handed(e, q)) return Given::dry_bulb;
    if (q == ZYR_TH && wet_search(e)) return Given::wet_bulb;
    return Given::closed;
}
// The outputs that hold exactly the given inputs after a successful call.
constexpr unsigned kept_outputs(const Export& e) {
    unsigned bits = 0;
    for (int i = 0; i < 2; ++i)
        if (is_calculator(e) && given(e, i) == Given::kept) bits |= 1u << e.in[i];
    return bits;
}

// The functions themselves, by ordinal, exactly one of calc, p1, p2 set.
// The header's declarations give their types, which must match the rows'
// shapes; the names are checked against the rows below.
struct Function {
    const char* name;
    Calc calc = nullptr;
    Prop1 p1 = nullptr;
    Prop2 p2 = nullptr;
    constexpr Function(const char* n, Calc f) : name(n), calc(f) {}
    constexpr Function(const char* n, Prop1 f) : name(n), p1(f) {}
    constexpr Function(const char* n, Prop2 f) : name(n), p2(f) {}
};
#define ZYR_AH_FUNCTION(f) Function(#f, f)
inline constexpr Function kFunctions[ZYR_AH_EXPORTS] = {
    ZYR_AH_FUNCTION(zyr_tshr), ZYR_AH_FUNCTION(zyr_tstr),    ZYR_AH_FUNCTION(zyr_tsth),   ZYR_AH_FUNCTION(zyr_tsom),
    ZYR_AH_FUNCTION(zyr_tsh),  ZYR_AH_FUNCTION(zyr_hrom),    ZYR_AH_FUNCTION(zyr_hrh),    ZYR_AH_FUNCTION(zyr_hrtr),
    ZYR_AH_FUNCTION(zyr_hrth), ZYR_AH_FUNCTION(zyr_omh),     ZYR_AH_FUNCTION(zyr_omth),   ZYR_AH_FUNCTION(zyr_htr),
    ZYR_AH_FUNCTION(zyr_hth),  ZYR_AH_FUNCTION(zyr_trth),    ZYR_AH_FUNCTION(zyr_psat),   ZYR_AH_FUNCTION(zyr_tsat),
    ZYR_AH_FUNCTION(zyr_humspe), ZYR_AH_FUNCTION(zyr_enthalp), ZYR_AH_FUNCTION(zyr_tsv),
};
#undef ZYR_AH_FUNCTION
constexpr const Function& function(const Export& e) { return kFunctions[e.ordinal - 1]; }
constexpr Calc calc(const Export& e) { return function(e).calc; }

// The row of a calculator's function, or null.
inline const Export* find(Calc c) {
    for (const Export& e : zyr_ah_exports)
        if (c && calc(e) == c) return &e;
    return nullptr;
}

namespace check {
constexpr bool same(const char* a, const char* b) { return *a == *b && (!*a || same(a + 1, b + 1)); }
constexpr int arity(zyr_ah_shape s) { return s == ZYR_D1 ? 1 : 2; }
constexpr bool rows_agree() {
    for (unsigned k = 1; k <= ZYR_AH_EXPORTS; ++k) {
        const Export& e = by_ordinal(k);
        const Function& f = kFunctions[k - 1];
        if (e.ordinal != k || !same(e.name, f.name)) return false;
        const bool shape_ok = e.shape == ZYR_STATE ? f.calc != nullptr
                              : e.shape == ZYR_D1  ? f.p1 != nullptr
                                                      : f.p2 != nullptr;
        if (!shape_ok) return false;
        if (is_calculator(e)) {  // inputs among the seven outputs, a chain that ends in a core calculator
            if (e.in[0] >= ZYR_AH_SLOTS || e.in[1] >= ZYR_AH_SLOTS || e.out != ZYR_NONE) return false;
            if (e.hands_to && (!is_calculator(by_ordinal(e.hands_to)) || e.hands_to == k)) return false;
            if (last_of_chain(e) != 1 && last_of_chain(e) != 3) return false;
        } else if ((e.in[1] == ZYR_NONE) != (arity(e.shape) == 1) || e.out == ZYR_NONE || e.hands_to) {
            return false;
        }
        if ((e.fails_when == nullptr) != (e.fail_writes == 0)) return false;
    }
    return true;
}
static_assert(rows_agree(), "the catalog's rows, the exports' names and types and the hand-over chains agree");
}  // namespace check

}  // namespace catalog
}  // namespace zyr

#endif /* __cplusplus */

#endif /* ZYR_AH_AIR_CATALOG_H */

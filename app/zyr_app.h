/* zyr_app: what every front end of zyr_ah shares, as a C interface for
 * hosts that cannot take C++: the calculator page's WebAssembly module, a
 * JavaScript package, a worksheet DLL.  A state from a pair in the caller's
 * units, checked, with its verdict as data; the verdict in words; numbers
 * read and written as the tool reads and writes them; the catalog's names
 * and units.
 *
 * Plain types only: int32_t, double, char buffers and two structs whose
 * layout is the same under 4- and 8-byte packing (the int32_t fields come
 * in pairs before the doubles), so that a VBA Type can mirror them.  The
 * functions are stdcall on 32-bit Windows, as the library's are
 * (ZYR_AH_CALL).  Text is UTF-8.  A function that writes text into
 * (text, size) writes at most size - 1 bytes, cut at a character boundary,
 * and a NUL, and returns the length of the whole text in bytes: a caller
 * whose buffer was too small calls again with length + 1.
 *
 * Nothing is kept between calls: any number of threads may call at once. */
#ifndef ZYR_APP_H
#define ZYR_APP_H

#include <stdint.h>

#include "zyr_ah.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Units: flags ---------------------------------------------------------
 * SI: °C, fraction, kg/kg, m³/kg, kJ/kg from 0 °C, Pa, m.  I-P: °F, lb/lb,
 * ft³/lb, Btu/lb from dry air at 0 °F, psia, ft; with GRAINS the humidity
 * ratio in gr/lb, with INHG pressures in inHg (both only with IP). */
#define ZYR_APP_SI 0
#define ZYR_APP_IP 1
#define ZYR_APP_GRAINS 2
#define ZYR_APP_INHG 4

/* ---- Quantities -------------------------------------------------------------
 * The catalog's (src/air/catalog.h: ZYR_TS ... ZYR_H the seven of a state,
 * ZYR_P, ZYR_PV, ...) and these of the front ends. */
#define ZYR_APP_MU 16       /* degree of saturation, fraction */
#define ZYR_APP_RHO 17      /* moist-air density, kg/m³ */
#define ZYR_APP_DV 18       /* absolute humidity, kg/m³ */
#define ZYR_APP_ALTITUDE 19 /* m */
#define ZYR_APP_FLOW 20     /* a stream's dry-air flow in a mixture, any unit */

/* The values of a state, in this order: the seven of the catalog, then
 * p, pv, mu, rho, dv (options.more). */
#define ZYR_APP_VALUES 12

/* ---- Verdicts ---------------------------------------------------------------
 * A checked state's kind: that of its worst finding, in this order. */
enum zyr_app_kind {
  ZYR_APP_OK = 0,
  ZYR_APP_SUSPICIOUS = 1,   /* a warning: the numbers are given (not with ZYR_APP_STRICT) */
  ZYR_APP_AMBIGUOUS = 2,    /* two states fit the pair: no numbers */
  ZYR_APP_OUT_OF_RANGE = 3, /* the state does not give back what was given: no numbers */
  ZYR_APP_IMPOSSIBLE = 4,   /* outside the physical domain, or no state: no numbers */
  ZYR_APP_UNCHECKED = 5     /* ZYR_APP_RAW: the library's numbers as they are */
};

/* What a finding is; each code has one kind (zyr_app_code_kind).  value[],
 * quantity, other and detail as each line says; values in the library's
 * units (SI). */
enum zyr_app_code {
  /* impossible */
  ZYR_APP_NOT_FINITE = 1,        /* quantity, value[0]: a NaN or an infinity */
  ZYR_APP_BELOW_ABSOLUTE_ZERO,   /* quantity, value[0] */
  ZYR_APP_HR_IS_PERCENT,         /* hr, value[0] above 1 and at most 100: a percentage given as the fraction */
  ZYR_APP_HR_OUTSIDE,            /* hr, value[0] outside 0…1 (a state's: supersaturated, or negative) */
  ZYR_APP_OM_NEGATIVE,           /* om, value[0] */
  ZYR_APP_V_NOT_POSITIVE,        /* v, value[0] */
  ZYR_APP_P_NOT_POSITIVE,        /* p, value[0] */
  ZYR_APP_PV_NOT_BELOW_P,        /* pv, value[0]; other p, value[1] */
  ZYR_APP_ABOVE,                 /* quantity, value[0] is above other, value[1]: th or tr above ts, tr above th */
  ZYR_APP_LIBRARY_FAILED,        /* status 0 of the calculator whose ordinal is detail (zyr_tsv, zyr_tsh):
                                    the catalog says why */
  ZYR_APP_FLOW_INVALID,          /* flow number other (1, 2), value[0]; detail 1 NaN, 2 negative, 3 infinite */
  ZYR_APP_NO_FLOW,               /* flow: both flows are 0 */
  /* out of range */
  ZYR_APP_SEARCH_END,            /* th, value[0]: the wet-bulb search stopped at its end, value[1] to value[2] */
  ZYR_APP_NOT_REPRODUCED,        /* quantity given value[0], the state gives value[1]; detail the search
                                    between them (zyr_ah_search), over value[2] to value[3] */
  /* ambiguous */
  ZYR_APP_TWO_STATES,            /* ts: the search found value[0]; the other state's is value[1] */
  /* suspicious */
  ZYR_APP_PRESSURE_UNIT,         /* p, value[0] below 10 kPa: detail the unit it looks like (1 kPa, 2 hPa,
                                    3 bar; 0 none), value[1] the pressure it would then be */
  ZYR_APP_ALTITUDE_OUTSIDE,      /* altitude, value[0] outside value[1] to value[2] */
  ZYR_APP_OUTSIDE_ACCURACY,      /* ts or tr, value[0] outside value[1] to value[2], where the
                                    saturation pressure's accuracy is stated */
  ZYR_APP_CODES
};

/* Whose value a finding is about. */
#define ZYR_APP_GIVEN 0 /* a value given (or the pressure, or the altitude) */
#define ZYR_APP_STATE 1 /* the completed state */

struct zyr_app_finding {
  int32_t code;     /* enum zyr_app_code */
  int32_t quantity; /* what it is about: a catalog quantity or ZYR_APP_* */
  int32_t other;    /* a second quantity, where the code has one */
  int32_t source;   /* ZYR_APP_GIVEN or ZYR_APP_STATE */
  int32_t stream;   /* in a mixture: 1 or 2 for a stream's own finding; 0 otherwise */
  int32_t detail;   /* as the code says */
  double value[4];
};

#define ZYR_APP_FINDINGS 16

struct zyr_app_verdict {
  int32_t kind;  /* enum zyr_app_kind: the worst finding's, ZYR_APP_OK without any */
  int32_t count; /* findings held in finding[], in the order found */
  int32_t total; /* findings made: above count only past ZYR_APP_FINDINGS, and kind counts them all */
  int32_t pair;  /* the calculator's ordinal; 0 for none */
  struct zyr_app_finding finding[ZYR_APP_FINDINGS];
};

/* ---- States -------------------------------------------------------------- */

enum zyr_app_policy {
  ZYR_APP_CHECKED = 0, /* out of range, ambiguous, impossible: no numbers; suspicious: numbers and the warning */
  ZYR_APP_STRICT = 1,  /* suspicious too: no numbers */
  ZYR_APP_RAW = 2      /* no checks: the library's numbers, bit for bit (none where it fails) */
};

struct zyr_app_options {
  int32_t units;    /* of the inputs: ZYR_APP_SI, or ZYR_APP_IP with ZYR_APP_GRAINS and ZYR_APP_INHG */
  int32_t values;   /* of the values given back: the same flags (a host mostly sets both alike) */
  int32_t policy;   /* enum zyr_app_policy */
  int32_t altitude; /* nonzero: p is an altitude (m, ft), the pressure the standard atmosphere's there */
  int32_t more;     /* nonzero: values 7 to 11 too (p, pv, mu, rho, dv) */
  int32_t reserved; /* 0 */
};

/* The state of the calculator `pair` (its ordinal, zyr_app_pair) from its
 * two inputs a, b and the total pressure p (or altitude), in the options'
 * units.  Returns ZYR_AH_OK (-1, VBA's True) with the values in
 * values[0..6] (and [7..11] with options->more) in the options' value
 * units, or 0 where the policy gives no numbers: values all NaN.  The
 * verdict says why, always; a null options is all 0 (SI, checked). */
int32_t ZYR_AH_CALL zyr_app_state(int32_t pair, double a, double b, double p, const struct zyr_app_options *options,
                                  double values[ZYR_APP_VALUES], struct zyr_app_verdict *verdict);

/* n states of one pair at once, through the library's batch path (its
 * searches side by side): state i from a[i], b[i] and p[i] (or an altitude),
 * each with the values, status and verdict's kind that zyr_app_state gives
 * it.  The values column by column, in the options' value units: values[k *
 * n + i] is value k of state i, for k below 7 (ZYR_APP_VALUES with
 * options->more); status[i] is what zyr_app_state returns for it
 * (ZYR_AH_OK or 0), kinds[i] its kind (enum zyr_app_kind); any of the three
 * may be null.  A state's findings are zyr_app_state's for it alone.
 * Returns how many states have numbers, or -1 (and writes nothing) for a
 * pair that is none, n below 0 or an input that is null.  Only where the
 * library is linked in, not loaded: the shared library does not export its
 * batch path (capi_many.cpp, in zyr_ah_app_many). */
int32_t ZYR_AH_CALL zyr_app_states(int32_t pair, int32_t n, const double *a, const double *b, const double *p,
                                   const struct zyr_app_options *options, double *values, int32_t *status,
                                   int32_t *kinds);

/* The adiabatic mixture of two streams, each a pair, its two inputs and its
 * dry-air flow (only the ratio of the flows counts), at one pressure:
 * om and h are the flow-weighted means, and zyr_omh completes the state.
 * As zyr_app_state; the streams' own findings carry their stream. */
int32_t ZYR_AH_CALL zyr_app_mix(int32_t pair1, double a1, double b1, double flow1, int32_t pair2, double a2,
                                double b2, double flow2, double p, const struct zyr_app_options *options,
                                double values[ZYR_APP_VALUES], struct zyr_app_verdict *verdict);

/* The verdict's finding number `finding` in words, in the units of the
 * flags; finding -1: every finding, "; " between them. */
int32_t ZYR_AH_CALL zyr_app_word(const struct zyr_app_verdict *verdict, int32_t finding, int32_t units, char *text,
                                 int32_t size);

/* Names of kinds ("ok", "suspicious", "ambiguous", "out-of-range",
 * "impossible", "unchecked") and codes ("hr_is_percent", ...), and a code's
 * kind. */
int32_t ZYR_AH_CALL zyr_app_kind_name(int32_t kind, char *text, int32_t size);
int32_t ZYR_AH_CALL zyr_app_code_name(int32_t code, char *text, int32_t size);
int32_t ZYR_AH_CALL zyr_app_code_kind(int32_t code);

/* ---- The catalog ------------------------------------------------------------
 * The fifteen pairs, those given the dry bulb first, then in the catalog's
 * order: zyr_app_pair(0 ... 14) gives their ordinals. */
int32_t ZYR_AH_CALL zyr_app_pairs(void);
int32_t ZYR_AH_CALL zyr_app_pair(int32_t index);
/* The ordinal of the pair named name ("tshr"), or 0. */
int32_t ZYR_AH_CALL zyr_app_pair_find(const char *name, int32_t size);
int32_t ZYR_AH_CALL zyr_app_pair_name(int32_t pair, char *text, int32_t size);
/* Its input i (0 or 1): a quantity. */
int32_t ZYR_AH_CALL zyr_app_pair_input(int32_t pair, int32_t i);
/* A quantity's symbol ("ts"), name ("dry-bulb temperature") and unit in
 * the units of the flags ("°C"). */
int32_t ZYR_AH_CALL zyr_app_quantity_symbol(int32_t quantity, char *text, int32_t size);
int32_t ZYR_AH_CALL zyr_app_quantity_name(int32_t quantity, char *text, int32_t size);
int32_t ZYR_AH_CALL zyr_app_quantity_unit(int32_t quantity, int32_t units, char *text, int32_t size);

/* The four property functions (psat, tsat, humspe, enthalp), in the
 * catalog's order: zyr_app_function(0 ... 3) gives their ordinals. */
int32_t ZYR_AH_CALL zyr_app_functions(void);
int32_t ZYR_AH_CALL zyr_app_function(int32_t index);
int32_t ZYR_AH_CALL zyr_app_function_name(int32_t function, char *text, int32_t size);
/* Its input i (0 or 1; ZYR_NONE past its last, as psat's 1) and its result:
 * quantities (humspe's second input is the total pressure, ZYR_P). */
int32_t ZYR_AH_CALL zyr_app_function_input(int32_t function, int32_t i);
int32_t ZYR_AH_CALL zyr_app_function_output(int32_t function);
/* Its value at a, b (b unused by those of one input), both and the result
 * in the units of the flags; NaN for a function that is none.  Unchecked:
 * the library's number, converted. */
double ZYR_AH_CALL zyr_app_function_value(int32_t function, double a, double b, int32_t units);

/* ---- Numbers ------------------------------------------------------------- */

#define ZYR_APP_NOT_A_NUMBER 1   /* anything but an optional sign, digits, point, exponent; inf, nan */
#define ZYR_APP_BEYOND_DOUBLE 2  /* out of the range of a double */

/* The whole of text[0..size) as a number, locale-independent: 0 and the
 * number in *x, or ZYR_APP_NOT_A_NUMBER or ZYR_APP_BEYOND_DOUBLE. */
int32_t ZYR_AH_CALL zyr_app_parse(const char *text, int32_t size, double *x);
/* What zyr_app_parse's result means: "is not a number", ... */
int32_t ZYR_AH_CALL zyr_app_parse_problem(int32_t problem, char *text, int32_t size);
/* x with that many significant digits (1 to 17), or the shortest digits
 * that read back to it (0); nan, inf, -inf. */
int32_t ZYR_AH_CALL zyr_app_format(double x, int32_t digits, char *text, int32_t size);
/* User input quoted for a message: 'abc', with what a terminal or a page
 * would act on escaped, and cut past 40 characters. */
int32_t ZYR_AH_CALL zyr_app_quote(const char *input, int32_t input_size, char *text, int32_t size);
/* x, a value of the quantity in the units of the flags from_units, in
 * those of to_units. */
double ZYR_AH_CALL zyr_app_convert(int32_t quantity, double x, int32_t from_units, int32_t to_units);
/* The pressure of the standard atmosphere at an altitude, both in the
 * units of the flags. */
double ZYR_AH_CALL zyr_app_standard_pressure(double altitude, int32_t units);

#ifdef __cplusplus
}
#endif

#endif /* ZYR_APP_H */

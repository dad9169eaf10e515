/* SPDX-License-Identifier: MIT
 *
 * zyr_ah.h - moist-air (psychrometric) properties.
 *
 * Units throughout: temperatures in degrees Celsius, pressures in Pa,
 * relative humidity as a fraction (1 = saturation), humidity ratio in kg of
 * water vapour per kg of dry air, enthalpy in kJ per kg of dry air, specific
 * volume in m3 per kg of dry air.  Saturation is taken over liquid water
 * above 0 degC and over ice at and below 0 degC.
 *
 * The fifteen state calculators complete a state from two of its seven
 * properties and the total pressure p.  They write the seven properties into
 * caller-owned variables, always in the order ts, th, tr, hr, om, v, h, and
 * return ZYR_AH_OK (-1, all bits set) on success.  Only zyr_tsv and zyr_tsh
 * can fail; they return ZYR_AH_FAIL (0).  The variables are read back while a
 * call runs, so they must not be touched by anyone else until it returns.
 *
 * Every function does its arithmetic on the x87 unit of the calling thread
 * under that thread's control word (precision, rounding, exception masks),
 * which the library never reads or changes.
 */
#ifndef ZYR_AH_H
#define ZYR_AH_H

#include <stdint.h>

/* Calling convention: stdcall on 32-bit Windows (undecorated names from the
 * module-definition file), the platform's own everywhere else. */
#if defined(_WIN32) && (defined(_M_IX86) || defined(__i386__))
#  define ZYR_AH_CALL __stdcall
#else
#  define ZYR_AH_CALL
#endif

#if defined(ZYR_AH_STATIC)
#  define ZYR_AH_API
#elif defined(_WIN32)
#  if defined(ZYR_AH_BUILDING)
#    define ZYR_AH_API /* exported by zyr_ah.def, by name and ordinal */
#  else
#    define ZYR_AH_API __declspec(dllimport)
#  endif
#elif defined(__GNUC__)
#  define ZYR_AH_API __attribute__((visibility("default")))
#else
#  define ZYR_AH_API
#endif

/* Status of a state calculator.  -1 is VBA's True: test for non-zero. */
#define ZYR_AH_OK   ((int32_t)-1)
#define ZYR_AH_FAIL ((int32_t)0)

#ifdef __cplusplus
extern "C" {
#endif

/* State calculators.  The seven pointers receive, in order:
 *   ts  dry-bulb temperature   degC
 *   th  wet-bulb temperature   degC
 *   tr  dew-point temperature  degC (frost point at or below 0 degC)
 *   hr  relative humidity      fraction
 *   om  humidity ratio         kg/kg dry air
 *   v   specific volume        m3/kg dry air
 *   h   specific enthalpy      kJ/kg dry air
 * p is the total pressure in Pa.  The ordinal of each export is given. */
#define ZYR_AH_STATE_OUT double *ts_out, double *th_out, double *tr_out, double *hr_out, \
                         double *om_out, double *v_out, double *h_out
ZYR_AH_API int32_t ZYR_AH_CALL zyr_tshr(double ts, double hr, double p, ZYR_AH_STATE_OUT); /*  1 */
ZYR_AH_API int32_t ZYR_AH_CALL zyr_tstr(double ts, double tr, double p, ZYR_AH_STATE_OUT); /*  2 */
ZYR_AH_API int32_t ZYR_AH_CALL zyr_tsth(double ts, double th, double p, ZYR_AH_STATE_OUT); /*  3 */
ZYR_AH_API int32_t ZYR_AH_CALL zyr_tsom(double ts, double om, double p, ZYR_AH_STATE_OUT); /*  4 */
ZYR_AH_API int32_t ZYR_AH_CALL zyr_tsh(double ts, double h, double p, ZYR_AH_STATE_OUT);   /*  5, can fail */
ZYR_AH_API int32_t ZYR_AH_CALL zyr_hrom(double hr, double om, double p, ZYR_AH_STATE_OUT); /*  6 */
ZYR_AH_API int32_t ZYR_AH_CALL zyr_hrh(double hr, double h, double p, ZYR_AH_STATE_OUT);   /*  7 */
ZYR_AH_API int32_t ZYR_AH_CALL zyr_hrtr(double hr, double tr, double p, ZYR_AH_STATE_OUT); /*  8 */
ZYR_AH_API int32_t ZYR_AH_CALL zyr_hrth(double hr, double th, double p, ZYR_AH_STATE_OUT); /*  9 */
ZYR_AH_API int32_t ZYR_AH_CALL zyr_omh(double om, double h, double p, ZYR_AH_STATE_OUT);   /* 10 */
ZYR_AH_API int32_t ZYR_AH_CALL zyr_omth(double om, double th, double p, ZYR_AH_STATE_OUT); /* 11 */
ZYR_AH_API int32_t ZYR_AH_CALL zyr_htr(double h, double tr, double p, ZYR_AH_STATE_OUT);   /* 12 */
ZYR_AH_API int32_t ZYR_AH_CALL zyr_hth(double h, double th, double p, ZYR_AH_STATE_OUT);   /* 13 */
ZYR_AH_API int32_t ZYR_AH_CALL zyr_trth(double tr, double th, double p, ZYR_AH_STATE_OUT); /* 14 */
ZYR_AH_API int32_t ZYR_AH_CALL zyr_tsv(double ts, double v, double p, ZYR_AH_STATE_OUT);   /* 19, can fail */
#undef ZYR_AH_STATE_OUT

/* Property functions. */
ZYR_AH_API double ZYR_AH_CALL zyr_psat(double t);              /* 15: saturation pressure (Pa) at t (degC) */
ZYR_AH_API double ZYR_AH_CALL zyr_tsat(double pv);             /* 16: saturation temperature (degC) at pv (Pa) */
ZYR_AH_API double ZYR_AH_CALL zyr_humspe(double pv, double p); /* 17: humidity ratio (kg/kg) from pv, p (Pa) */
ZYR_AH_API double ZYR_AH_CALL zyr_enthalp(double ts, double om); /* 18: enthalpy (kJ/kg) at ts (degC), om (kg/kg) */

#ifdef __cplusplus
}
#endif

#endif /* ZYR_AH_H */

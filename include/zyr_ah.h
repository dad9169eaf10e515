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
 * On x86 every function does its arithmetic on the x87 unit of the calling
 * thread under that thread's control word (precision, rounding, exception
 * masks), which the library reads but never changes.  Elsewhere (ARM64,
 * WebAssembly), and on x86 when built with ZYR_AH_PORTABLE, the library
 * computes the same operations in software, with the same results, under a
 * control word of its own per thread: see ZYR_AH_SOFT_X87 below.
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

/* ZYR_AH_SOFT_X87 is defined where the library's x87 arithmetic is done in
 * software: on every CPU but x86, and on x86 in a build with ZYR_AH_PORTABLE
 * (whose users define ZYR_AH_PORTABLE too; its CMake package and pkg-config
 * file do that). */
#if defined(ZYR_AH_PORTABLE) || \
    !(defined(__i386__) || defined(__x86_64__) || defined(_M_IX86) || defined(_M_X64))
#  define ZYR_AH_SOFT_X87 1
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

#if defined(ZYR_AH_SOFT_X87)
/* The software unit's control word and exception flags, one of each per
 * thread, in the x87's layout.  A thread starts with 0x037F (64-bit
 * precision, round to nearest, all exceptions masked) and no flags, whatever
 * another thread set.  Only builds with ZYR_AH_SOFT_X87 have these four
 * functions; they are not among the nineteen exports of the Windows DLL.
 *
 * Control word: bits 8-9 the precision (0x000: 24 bits, 0x200: 53 bits,
 * 0x300: 64 bits), bits 10-11 the rounding (0x000 nearest, 0x400 down,
 * 0x800 up, 0xC00 toward zero), bits 0-5 the exception masks.  The masks are
 * kept but have no effect: an exception never traps here; it gives the
 * masked result (NaN, infinity, ...) and sets its flag.  So 0x027F gives the
 * results of a 32-bit Windows host at its default precision, 0x037F those of
 * Linux on x86; 0x0100 is reserved, as on the x87.  The low 16 bits of the
 * word set are the word read back.
 *
 * Status flags: the six exception flags the library's operations raised on
 * this thread since they were last set, as in the x87 status word: 0x01
 * invalid operation, 0x02 denormal operand, 0x04 division by zero, 0x08
 * overflow, 0x10 underflow, 0x20 inexact.  Set them to 0 to clear them. */
ZYR_AH_API void ZYR_AH_CALL zyr_ah_set_control_word(unsigned cw);
ZYR_AH_API unsigned ZYR_AH_CALL zyr_ah_get_control_word(void);
ZYR_AH_API unsigned ZYR_AH_CALL zyr_ah_get_status_flags(void);
ZYR_AH_API void ZYR_AH_CALL zyr_ah_set_status_flags(unsigned flags);
#endif

#ifdef __cplusplus
}
#endif

#endif /* ZYR_AH_H */

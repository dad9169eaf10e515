/* The export table and the calls that the Windows host test makes.  Shared by
 * the host test and by the Linux program that computes the results those
 * calls must give (same sources, same x87 instructions, so the same bits). */
#ifndef ZYR_AH_HOST_CASES_H
#define ZYR_AH_HOST_CASES_H

#include <stdint.h>

/* The export table (names, ordinals, call shapes: ZYR_D1, ZYR_D2,
 * ZYR_STATE) is the library's catalog, zyr_ah_exports, sorted by ordinal. */
#include "air/catalog.h"

/* Control words the cases run under: 64-bit and 53-bit precision, and 64-bit
 * rounding down, all exceptions masked. */
static const uint16_t zyr_case_cws[3] = {0x037F, 0x027F, 0x077F};
#define ZYR_NCW 3

/* Outputs start as this pattern so that an output a call leaves alone shows. */
#define ZYR_UNTOUCHED 0x5A5A5A5A5A5A5A5AULL

/* ordinal, then the arguments (b and p unused where the export takes fewer). */
struct zyr_case {
  unsigned ordinal;
  double a, b, p;
};

static const struct zyr_case zyr_cases[] = {
  {15, 0, 0, 0},          {15, 25, 0, 0},        {15, -20, 0, 0},     {15, 99.5, 0, 0},
  {16, 611.2, 0, 0},      {16, 3168.4, 0, 0},    {16, 103.3, 0, 0},   {16, 90000, 0, 0},
  {17, 1700, 101325, 0},  {17, 350, 80000, 0},   {18, 25, 0.01, 0},   {18, -12.5, 0.0007, 0},
  {1, 20, 0.5, 101325},   {1, -10, 0.8, 101325}, {1, 35, 0.3, 85000},
  {2, 25, 10, 101325},    {3, 25, 18, 101325},   {3, -5, -6, 101325}, {4, 25, 0.01, 101325},
  {5, 25, 50, 101325},    {5, 25, 20, 101325}, /* negative humidity ratio: fails */
  {6, 0.5, 0.01, 101325}, {7, 0.5, 50, 101325},  {8, 0.6, 10, 101325},
  {9, 0.5, 15, 101325},   {10, 0.008, 40, 101325}, {11, 0.008, 15, 101325},
  {12, 40, 8, 101325},    {13, 50, 18, 101325},  {14, 8, 12, 101325},
  {19, 25, 0.86, 101325}, {19, 25, 0.5, 101325}, /* no positive humidity ratio: fails */
};
#define ZYR_NCASES (sizeof zyr_cases / sizeof zyr_cases[0])

/* What a case gave: the status (state calculators) and the seven outputs, or
 * the double result in out[0]; as bit patterns. */
struct zyr_result {
  int32_t status;
  uint64_t out[7];
};

#endif

/* What the Windows host programs share: a check that counts and reports
 * its failures, and the x87 control word read and set. */
#ifndef ZYR_AH_HOST_CHECK_H
#define ZYR_AH_HOST_CHECK_H

#include <stdint.h>
#include <stdio.h>

static int checks, failures;
#define CHECK(cond, ...)                                   \
  do {                                                     \
    checks++;                                              \
    if (!(cond)) {                                         \
      failures++;                                          \
      printf("FAIL line %d: ", __LINE__);                  \
      printf(__VA_ARGS__);                                 \
      printf("\n");                                        \
    }                                                      \
  } while (0)

static inline uint16_t get_cw(void) {
  uint16_t cw;
  __asm__ volatile("fnstcw %0" : "=m"(cw));
  return cw;
}

static inline void set_cw(uint16_t cw) { __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(cw) : "memory"); }

#endif

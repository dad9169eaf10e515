// The library boundary.  The exports themselves live with their arithmetic;
// this file holds what the boundary promises as a whole.
#include <cfloat>
#include <climits>
#include <cstdint>

#include "zyr_ah_internal.h"

static_assert(sizeof(double) == 8 && DBL_MANT_DIG == 53, "arguments and outputs are IEEE binary64");
static_assert(sizeof(int32_t) * CHAR_BIT == 32, "the status is a 32-bit signed integer");
static_assert(ZYR_AH_OK == -1 && ZYR_AH_FAIL == 0, "status values are fixed");
#if ZYR_AH_X87
static_assert(LDBL_MANT_DIG == 64, "the working precision is the x87 extended format");
#endif

#if defined(_WIN32)
#include <windows.h>

// Loading and unloading run nothing of the library's own: there is no state
// to set up, and the control word of the loading thread is left alone.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
#endif

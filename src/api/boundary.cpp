// The library boundary as a whole: what it promises of every export
// (exports.cpp has them), and the loading of the Windows DLL.
#include <cfloat>
#include <climits>
#include <cstdint>

#include "fp/ext.h"
#include "zyr_ah.h"

static_assert(sizeof(double) == 8 && DBL_MANT_DIG == 53, "arguments and outputs are IEEE binary64");
static_assert(sizeof(int32_t) * CHAR_BIT == 32, "the status is a 32-bit signed integer");
static_assert(ZYR_AH_OK == -1 && ZYR_AH_FAIL == 0, "status values are fixed");
#if ZYR_AH_X87
static_assert(LDBL_MANT_DIG == 64, "the working precision is the x87 extended format");
#endif

#if defined(_WIN32)
#include <windows.h>

// The library has no state to set up or tear down.  Loading only does what a
// classic run-time start-up does to the loading thread's x87 unit: keep its
// control word, re-initialise the unit (empty register stack, no pending
// exception flags) and load the kept word again, so the host's precision,
// rounding and masks are the ones in force after the load.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
#if ZYR_AH_X87
    if (reason == DLL_PROCESS_ATTACH) {
        unsigned short cw;
        __asm__ volatile("fnstcw %0\n\t"
                         "fninit\n\t"
                         "fldcw %0"
                         : "=m"(cw)
                         :
                         : "memory");
    }
#else
    (void)reason;
#endif
    return TRUE;
}
#endif

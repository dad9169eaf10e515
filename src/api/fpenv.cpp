// The software unit's control word and exception flags, per thread: the
// functions that set and read them, in builds without the x87 unit.
#include "fp/ext.h"

#if !ZYR_AH_X87

using zyr::soft::env;

extern "C" {

ZYR_AH_API void ZYR_AH_CALL zyr_ah_set_control_word(unsigned cw) { env.cw = cw & 0xFFFF; }

ZYR_AH_API unsigned ZYR_AH_CALL zyr_ah_get_control_word(void) { return env.cw; }

ZYR_AH_API unsigned ZYR_AH_CALL zyr_ah_get_status_flags(void) { return env.sw & 0x3F; }

ZYR_AH_API void ZYR_AH_CALL zyr_ah_set_status_flags(unsigned flags) { env.sw = flags & 0x3F; }

}  // extern "C"

#endif

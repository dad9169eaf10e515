// The exponential step and the logarithm in integer arithmetic (exp2m1.cpp,
// ln.cpp), correctly rounded to 64 bits: the x87 unit's F2XM1 and FYL2X
// differ between CPUs and emulators in the last bit, so both units (x87.h,
// soft_x87.h) take these steps from here instead.
#ifndef ZYR_AH_FP_EXP_LN_H
#define ZYR_AH_FP_EXP_LN_H

#include <cstdint>

#include "fp/exp2m1_fast.h"
#include "fp/ext80.h"
#include "fp/fixed.h"

namespace zyr {

// The software steps, exact to the last bit of the extended format.
// 2^f - 1 for |f| <= 1 (F2XM1), rounded in direction rc.
Ext80 exp2m1(Ext80 f, Rc rc);
// 2^y as FRNDINT, FSUB, F2XM1, FLD1, FADD, FSCALE under control word cw
// would give it with F2XM1 exact; false where the hardware must scale (|y|
// of 2^13 and more), round y - n, or apply the reserved precision setting.
bool exp_tail(Ext80 y, unsigned cw, Ext80& out);
// The same rounded to double as FSTP m64 would; false also where the double
// would be denormal or overflow, which the store must signal.
bool exp_tail_double(Ext80 y, unsigned cw, std::uint64_t& out);
// ln x for a double x > 0, rounded in direction rc; false for other x.
bool ln_ext(std::uint64_t x, Rc rc, Ext80& out);
// The fast paths' approximations behind them, for the tests of their error
// bounds: f normal with 0 < |f| < 1; x a positive normal or subnormal, not 1.
wide::Approx exp2m1_approx(Ext80 f);
wide::Approx ln_approx(std::uint64_t x);
// The exact paths at one precision (limbs of 64 bits), for the tests of
// every precision they can reach; false if that one cannot decide.
bool exp2m1_exact(Ext80 f, Rc rc, int limbs, Ext80& out);
bool ln_exact(std::uint64_t x, Rc rc, int limbs, Ext80& out);

}  // namespace zyr

#endif  // ZYR_AH_FP_EXP_LN_H

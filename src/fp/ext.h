// The working type `ext` and its primitives, from the unit the target
// computes on: the x87 unit (x87.h, namespace hw) on x86, the software unit
// (soft_x87.h, namespace soft) on every other CPU and on x86 built with
// ZYR_AH_PORTABLE, as the public header decides (ZYR_AH_SOFT_X87).  The two
// give the same bits; the rest of the library is written against the names
// below and does not know which it has.
#ifndef ZYR_AH_FP_EXT_H
#define ZYR_AH_FP_EXT_H

#include "zyr_ah.h"

#if !defined(ZYR_AH_SOFT_X87)
#define ZYR_AH_X87 1
#include "fp/x87.h"
namespace zyr {
namespace unit = hw;
}
#else
#define ZYR_AH_X87 0
#include "fp/soft_x87.h"
namespace zyr {
namespace unit = soft;
}
#endif

namespace zyr {
using unit::control_word;
using unit::ext;
using unit::ext_under;
using unit::kThreadWord;
using unit::kInexactRaised;
using unit::Exp;
using unit::exp;
using unit::exp_arg;
using unit::ExpArg;
using unit::fabs;
using unit::ge;
using unit::gt;
using unit::inexact_raised;
using unit::kLn10;
using unit::ln;
using unit::ln10;
using unit::rd;
using unit::rd_const_to;
using unit::rd_exp;
using unit::rd_to;
using unit::sqrt;
}  // namespace zyr

#endif  // ZYR_AH_FP_EXT_H

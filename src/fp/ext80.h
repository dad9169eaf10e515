// The x87 extended format as stored, and the control word's fields that
// govern rounding: the one 80-bit value that the integer exponential and
// logarithm (exp_ln.h) and the software unit (xfloat.h) share.
#ifndef ZYR_AH_FP_EXT80_H
#define ZYR_AH_FP_EXT80_H

#include <cstdint>

namespace zyr {

// An x87 extended value as stored: 64-bit significand with its explicit
// integer bit, then sign (bit 15) and 15-bit biased exponent.
struct Ext80 {
    std::uint64_t sig;
    std::uint16_t se;
};

// The rounding-control field (control word bits 10-11).
enum Rc : unsigned { kNearest = 0, kDown = 1, kUp = 2, kZero = 3 };
constexpr Rc rounding(unsigned cw) { return static_cast<Rc>((cw >> 10) & 3); }
// The same test where the field lies, without the shift: the software
// unit's operations make it once or twice each.
constexpr bool rounds(unsigned cw, Rc rc) { return (cw & 0xC00u) == static_cast<unsigned>(rc) << 10; }

// The significand bits that add, subtract, multiply, divide and square root
// keep under the precision-control field pc (control word bits 8-9); the
// reserved 1 keeps 64, as 3 does.
constexpr unsigned precision_bits(unsigned pc) { return pc == 0 ? 24 : pc == 2 ? 53 : 64; }
constexpr unsigned precision(unsigned cw) { return precision_bits((cw >> 8) & 3); }

}  // namespace zyr

#endif  // ZYR_AH_FP_EXT80_H

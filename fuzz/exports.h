// The nineteen exports behind one call shape, indexed by ordinal - 1, so that
// the fuzzer and the thread test can pick any of them from a number and
// compare what two calls did bit for bit.
#ifndef ZYR_AH_FUZZ_EXPORTS_H
#define ZYR_AH_FUZZ_EXPORTS_H

#include <cstdint>
#include <cstring>

#include "zyr_ah.h"

namespace zx {

// State output slots, in argument order.
enum Slot { TS, TH, TR, HR, OM, V, H, kSlots };

using Calc = int32_t(ZYR_AH_CALL*)(double, double, double, double*, double*, double*, double*,
                                   double*, double*, double*);
using Prop1 = double(ZYR_AH_CALL*)(double);
using Prop2 = double(ZYR_AH_CALL*)(double, double);

constexpr unsigned bit(Slot s) { return 1u << s; }

struct Export {
    const char* name;
    Calc calc;  // exactly one of calc, p1, p2 is set
    Prop1 p1;
    Prop2 p2;
    // Outputs a failing call (status 0) writes; 0 for calculators that cannot fail.
    unsigned fail_writes;
    // Outputs that end holding exactly the first / second given input after a
    // successful call with distinct variables: the two values the last
    // calculator of the chain received.
    unsigned keeps_a, keeps_b;
};

inline const Export kExports[19] = {
    {"zyr_tshr", zyr_tshr, nullptr, nullptr, 0, bit(TS), bit(HR)},
    {"zyr_tstr", zyr_tstr, nullptr, nullptr, 0, bit(TS), 0},
    {"zyr_tsth", zyr_tsth, nullptr, nullptr, 0, bit(TS), bit(TH)},
    {"zyr_tsom", zyr_tsom, nullptr, nullptr, 0, bit(TS), 0},
    {"zyr_tsh", zyr_tsh, nullptr, nullptr, bit(TS) | bit(H) | bit(OM), bit(TS), 0},
    {"zyr_hrom", zyr_hrom, nullptr, nullptr, 0, bit(HR), 0},
    {"zyr_hrh", zyr_hrh, nullptr, nullptr, 0, bit(HR), 0},
    {"zyr_hrtr", zyr_hrtr, nullptr, nullptr, 0, bit(HR), 0},
    {"zyr_hrth", zyr_hrth, nullptr, nullptr, 0, 0, bit(TH)},
    {"zyr_omh", zyr_omh, nullptr, nullptr, 0, 0, 0},
    {"zyr_omth", zyr_omth, nullptr, nullptr, 0, 0, 0},
    {"zyr_htr", zyr_htr, nullptr, nullptr, 0, 0, 0},
    {"zyr_hth", zyr_hth, nullptr, nullptr, 0, 0, bit(TH)},
    {"zyr_trth", zyr_trth, nullptr, nullptr, 0, 0, 0},
    {"zyr_psat", nullptr, zyr_psat, nullptr, 0, 0, 0},
    {"zyr_tsat", nullptr, zyr_tsat, nullptr, 0, 0, 0},
    {"zyr_humspe", nullptr, nullptr, zyr_humspe, 0, 0, 0},
    {"zyr_enthalp", nullptr, nullptr, zyr_enthalp, 0, 0, 0},
    {"zyr_tsv", zyr_tsv, nullptr, nullptr, bit(TS) | bit(V), bit(TS), 0},
};
constexpr int kNumExports = 19;

// What a call returns: the status of a calculator, or the bits of a double.
inline std::uint64_t invoke(const Export& e, double a, double b, double c, double* const out[kSlots]) {
    if (e.calc)
        return static_cast<std::uint32_t>(e.calc(a, b, c, out[TS], out[TH], out[TR], out[HR], out[OM],
                                                 out[V], out[H]));
    const double r = e.p1 ? e.p1(a) : e.p2(a, b);
    std::uint64_t u;
    std::memcpy(&u, &r, sizeof u);
    return u;
}

// x87 control word and its two fields that change results: the unit's, or
// the library's own where it computes in software.
#if defined(ZYR_AH_SOFT_X87)
inline std::uint16_t get_cw() { return static_cast<std::uint16_t>(zyr_ah_get_control_word()); }
inline void set_cw(std::uint16_t cw) {
    zyr_ah_set_status_flags(0);
    zyr_ah_set_control_word(cw);
}
#else
inline std::uint16_t get_cw() {
    std::uint16_t cw;
    __asm__ volatile("fnstcw %0" : "=m"(cw));
    return cw;
}
inline void set_cw(std::uint16_t cw) { __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(cw) : "memory"); }
#endif

// All six exceptions masked; precision 0 = 24, 2 = 53, 3 = 64 bits; rounding
// 0 nearest, 1 down, 2 up, 3 toward zero.
constexpr std::uint16_t masked_cw(unsigned precision, unsigned rounding) {
    return static_cast<std::uint16_t>(0x007F | (precision & 3) << 8 | (rounding & 3) << 10);
}

}  // namespace zx

#endif  // ZYR_AH_FUZZ_EXPORTS_H

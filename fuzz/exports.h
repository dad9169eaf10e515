// The nineteen exports behind one call shape, indexed by ordinal - 1, so that
// the fuzzer and the thread test can pick any of them from a number and
// compare what two calls did bit for bit.
#ifndef ZYR_AH_FUZZ_EXPORTS_H
#define ZYR_AH_FUZZ_EXPORTS_H

#include <array>
#include <cstdint>
#include <cstring>

#include "air/catalog.h"
#include "zyr_ah.h"

namespace zx {

// State output slots, in argument order.
enum Slot { TS = ZYR_TS, TH = ZYR_TH, TR = ZYR_TR, HR = ZYR_HR, OM = ZYR_OM, V = ZYR_V, H = ZYR_H, kSlots = ZYR_AH_SLOTS };

using zyr::Calc;
using zyr::Prop1;
using zyr::Prop2;

constexpr unsigned bit(Slot s) { return 1u << s; }

struct Export {
    const zyr_ah_export* row;  // the catalog's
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

// The catalog's rows as the fuzzer and the thread test use them.
constexpr Export from_catalog(const zyr_ah_export& e) {
    namespace cat = zyr::catalog;
    const cat::Function& f = cat::function(e);
    const auto keeps = [&](int i) {
        return cat::is_calculator(e) && cat::given(e, i) == cat::Given::kept ? 1u << e.in[i] : 0u;
    };
    return {&e, e.name, f.calc, f.p1, f.p2, e.fail_writes, keeps(0), keeps(1)};
}
constexpr int kNumExports = ZYR_AH_EXPORTS;
constexpr std::array<Export, kNumExports> all_exports() {
    std::array<Export, kNumExports> a{};
    for (int i = 0; i < kNumExports; ++i) a[i] = from_catalog(zyr_ah_exports[i]);
    return a;
}
inline constexpr std::array<Export, kNumExports> kExports = all_exports();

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

// Helpers shared by the tests: x87 control words, exact comparison of
// doubles with a readable report, hex-float literals.  Where the library
// computes in software (ZYR_AH_SOFT_X87), the control word the tests set and
// read is the library's own, so the same tests run against either unit.
#ifndef ZYR_AH_TESTUTIL_H
#define ZYR_AH_TESTUTIL_H

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "air/catalog.h"
#include "zyr_ah.h"

namespace zt {

// A state calculator, and its seven outputs in calling order, as the
// catalog has them.
using zyr::Calc;
enum Slot { TS = ZYR_TS, TH = ZYR_TH, TR = ZYR_TR, HR = ZYR_HR, OM = ZYR_OM, V = ZYR_V, H = ZYR_H };
inline const char* slot_name(int s) { return zyr_ah_quantities[s].symbol; }

// Control words: all exceptions masked, round to nearest, 64- or 53-bit.
constexpr std::uint16_t kCw64 = 0x037F;
constexpr std::uint16_t kCw53 = 0x027F;
// Rounding-control field values (bits 10-11).
constexpr std::uint16_t kRcNearest = 0x0000, kRcDown = 0x0400, kRcUp = 0x0800, kRcZero = 0x0C00;

#if defined(ZYR_AH_SOFT_X87)
constexpr bool kX87 = false;  // the library's arithmetic is in software

inline std::uint16_t get_cw() { return static_cast<std::uint16_t>(zyr_ah_get_control_word()); }

inline void set_cw(std::uint16_t cw) {
    zyr_ah_set_status_flags(0);
    zyr_ah_set_control_word(cw);
}
#else
constexpr bool kX87 = true;

inline std::uint16_t get_cw() {
    std::uint16_t cw;
    __asm__ volatile("fnstcw %0" : "=m"(cw));
    return cw;
}

inline void set_cw(std::uint16_t cw) {
    __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(cw) : "memory");
}
#endif

// Precision control: 24-bit when both of its bits are clear.
constexpr bool is_24_bit(std::uint16_t cw) { return (cw & 0x0300) == 0; }

// A 32-bit build's tests may run on an emulated x87 unit: on a kernel that
// runs no 32-bit code, binfmt_misc hands i386 programs to qemu-i386
// (scripts/win32-setup.sh registers it).  Its unit rounds a loaded double
// to the precision control, which no CPU does (FLD m64 only widens), so
// under a 24-bit control word every input reaches the library already
// rounded and the library's own 24-bit results cannot be seen.  The tests
// that compare those skip there, saying so; in a 64-bit build this is
// always false, so they can never skip there.
inline bool emulated_x87_rounds_loads() {
#if defined(__i386__) && !defined(ZYR_AH_SOFT_X87)
    volatile double x = 1 + 0x1p-40, y = 0;
    const std::uint16_t saved = get_cw(), cw24 = 0x007F;
    __asm__ volatile("fldcw %2\n\tfldl %1\n\tfstpl %0\n\tfldcw %3" : "=m"(y) : "m"(x), "m"(cw24), "m"(saved));
    return y != x;
#else
    return false;
#endif
}
constexpr const char* kEmulatedLoads =
    "this x87 unit rounds a loaded double to 24 bits (qemu's): the library's 24-bit results cannot be checked here";

// Runs a block under a control word and restores the previous one, also
// when an assertion inside returns early.
class ScopedCw {
public:
    explicit ScopedCw(std::uint16_t cw) : saved_(get_cw()) { set_cw(cw); }
    ~ScopedCw() { set_cw(saved_); }
    ScopedCw(const ScopedCw&) = delete;
    ScopedCw& operator=(const ScopedCw&) = delete;

private:
    std::uint16_t saved_;
};

inline std::uint64_t bits(double x) {
    std::uint64_t u;
    std::memcpy(&u, &x, sizeof u);
    return u;
}

inline double from_bits(std::uint64_t u) {
    double x;
    std::memcpy(&x, &u, sizeof x);
    return x;
}

// Distance in units in the last place between two finite doubles.
inline std::int64_t ulps(double a, double b) {
    auto key = [](double x) {
        std::int64_t i = static_cast<std::int64_t>(bits(x));
        return i < 0 ? INT64_MIN - i : i;
    };
    std::int64_t d = key(a) - key(b);
    return d < 0 ? -d : d;
}

inline std::string show(double x) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g (%a)", x, x);
    return buf;
}

// Same bits, or both NaN.
inline ::testing::AssertionResult same(double got, double want) {
    if ((std::isnan(got) && std::isnan(want)) || bits(got) == bits(want))
        return ::testing::AssertionSuccess();
    auto r = ::testing::AssertionFailure() << "got " << show(got) << ", want " << show(want);
    if (std::isfinite(got) && std::isfinite(want)) r << ", " << ulps(got, want) << " ulp apart";
    return r;
}

// Within a relative tolerance of want (absolute below |want| = 1).
inline ::testing::AssertionResult near(double got, double want, double tol) {
    double scale = std::fabs(want) > 1 ? std::fabs(want) : 1;
    if (std::fabs(got - want) <= tol * scale) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << show(got) << ", want " << show(want)
                                         << " within " << tol;
}

// A test's sample size from the environment (longer runs by hand), else dflt.
inline std::uint64_t env_count(const char* name, std::uint64_t dflt) {
    const char* s = std::getenv(name);
    return s && *s ? std::strtoull(s, nullptr, 10) : dflt;
}

}  // namespace zt

#endif  // ZYR_AH_TESTUTIL_H

// Fuzz target over all nineteen exports.  One input is one call:
//
//   byte 0      export, ordinal - 1 (mod 19)
//   byte 1      control word: precision 64/53/24 bits (b % 3), rounding (b / 3 % 4);
//               every exception stays masked
//   bytes 2-8   which of seven variables each output slot ts..h points at,
//               (slot + byte) % 7, so zero bytes give seven distinct variables
//   bytes 9-32  the three doubles, little-endian, any bit pattern
//
// Shorter inputs are padded with zeros.  Each input is called three times:
// twice with the variables pre-filled with one sentinel and once with another.
// A call must leave the control word, MXCSR's controls and an empty x87 stack
// as it found them, touch no byte beside the seven variables, and return -1
// (or 0 from the two calculators that can fail).  The repeat must give the
// same bits.  A variable is written when it ends the same under both
// sentinels (results never depend on what the caller left there) and
// untouched when it still holds its sentinel in both: on -1 all are written,
// on 0 exactly those of the failing calculator's named outputs.  Any breach
// aborts with a description, so libFuzzer keeps the input.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "exports.h"

using namespace zx;

namespace {

constexpr std::size_t kInputSize = 33;
constexpr std::size_t kGuard = 24;                    // bytes of guard before, between, after
constexpr std::size_t kStride = sizeof(double) + kGuard;
constexpr std::size_t kArena = kGuard + kSlots * kStride;
constexpr unsigned char kGuardByte = 0xA5;
// Signalling NaNs with payloads nothing in the library computes; either may
// still be written (e.g. passed in as an input), which the two-fill rule allows.
constexpr std::uint64_t kFillA = 0x7FF4'DEAD'0000'0A0Aull;
constexpr std::uint64_t kFillB = 0xFFF2'BEEF'0000'0B0Bull;

struct Input {
    int fn;
    std::uint16_t cw;
    int var_of[kSlots];  // slot -> variable
    double arg[3];
};

Input decode(const std::uint8_t* data, std::size_t size) {
    std::uint8_t b[kInputSize] = {};
    std::memcpy(b, data, size < kInputSize ? size : kInputSize);
    Input in;
    in.fn = b[0] % kNumExports;
    static const unsigned kPrecision[3] = {3, 2, 0};
    in.cw = masked_cw(kPrecision[b[1] % 3], b[1] / 3 % 4);
    for (int s = 0; s < kSlots; ++s) in.var_of[s] = (s + b[2 + s]) % kSlots;
    std::memcpy(in.arg, b + 9, sizeof in.arg);
    return in;
}

struct Outcome {
    std::uint64_t result;        // status or returned bits
    std::uint64_t var[kSlots];   // final contents of the seven variables
};

const Input* g_in;  // for the report

[[noreturn]] void fail(const char* what, int var = -1) {
    const Input& in = *g_in;
    std::fprintf(stderr, "zyr_ah fuzz: %s", what);
    if (var >= 0) std::fprintf(stderr, " (variable %d)", var);
    std::fprintf(stderr, "\n  %s(%a, %a, %a), control word %04X, slots ts..h -> variables", kExports[in.fn].name,
                 in.arg[0], in.arg[1], in.arg[2], in.cw);
    for (int s = 0; s < kSlots; ++s) std::fprintf(stderr, " %d", in.var_of[s]);
    std::fprintf(stderr, "\n");
    std::abort();
}

std::uint64_t load(const unsigned char* p) {
    std::uint64_t u;
    std::memcpy(&u, p, sizeof u);
    return u;
}

double as_double(std::uint64_t u) {
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}

bool same_or_nan(std::uint64_t got, double want) {
    const double g = as_double(got);
    return std::memcmp(&g, &want, sizeof g) == 0 || (std::isnan(g) && std::isnan(want));
}

// One call with every variable pre-filled with `fill`, and the checks that a
// single call allows.
Outcome run(const Input& in, std::uint64_t fill) {
    alignas(16) unsigned char arena[kArena];
    std::memset(arena, kGuardByte, sizeof arena);
    double* slot[kSlots];
    for (int v = 0; v < kSlots; ++v) std::memcpy(arena + kGuard + v * kStride, &fill, sizeof fill);
    for (int s = 0; s < kSlots; ++s)
        slot[s] = reinterpret_cast<double*>(arena + kGuard + in.var_of[s] * kStride);

    const std::uint16_t saved = get_cw();
    std::uint32_t mxcsr_before;
    __asm__ volatile("stmxcsr %0" : "=m"(mxcsr_before));
    alignas(16) unsigned char fx[512];
    set_cw(in.cw);
    const std::uint64_t result = invoke(kExports[in.fn], in.arg[0], in.arg[1], in.arg[2], slot);
    __asm__ volatile("fxsave %0" : "=m"(fx) : : "memory");  // FCW at 0, abridged tag word at 4, MXCSR at 24
    std::uint16_t cw_after;
    std::memcpy(&cw_after, fx, sizeof cw_after);
#if defined(ZYR_AH_SOFT_X87)
    cw_after = get_cw();  // the library's own word (it must not touch the unit's either: MXCSR, stack)
#endif
    set_cw(saved);

    std::uint32_t mxcsr_after;
    std::memcpy(&mxcsr_after, fx + 24, sizeof mxcsr_after);
    if (cw_after != in.cw) fail("control word changed by the call");
    if (fx[4] != 0) fail("x87 register stack not empty after the call");
    // MXCSR's control bits; its sticky exception flags (bits 0-5) may be set,
    // as the x87 status word's may.
    if ((mxcsr_after ^ mxcsr_before) & ~0x3Fu) fail("MXCSR control bits changed by the call");

    for (std::size_t i = 0; i < kArena; ++i) {
        const bool in_var = i >= kGuard && (i - kGuard) % kStride < sizeof(double);
        if (!in_var && arena[i] != kGuardByte) fail("byte beside the seven variables changed");
    }
    const Export& e = kExports[in.fn];
    if (e.calc) {
        const auto status = static_cast<std::int32_t>(static_cast<std::uint32_t>(result));
        if (status != ZYR_AH_OK && status != ZYR_AH_FAIL) fail("status neither -1 nor 0");
        if (status == ZYR_AH_FAIL && !e.fail_writes) fail("status 0 from a calculator that cannot fail");
    }
    Outcome o;
    o.result = result;
    for (int v = 0; v < kSlots; ++v) o.var[v] = load(arena + kGuard + v * kStride);
    return o;
}

// Variables that at least one of the slots in `slots` points at.
unsigned vars_of(const Input& in, unsigned slots) {
    unsigned m = 0;
    for (int s = 0; s < kSlots; ++s)
        if (slots & 1u << s) m |= 1u << in.var_of[s];
    return m;
}

// A failed call has written only its inputs (and, for zyr_tsh, the rejected
// humidity ratio, which is negative or NaN); last write wins on shared variables.
void check_failure(const Input& in, const Outcome& o) {
    const bool tsh = kExports[in.fn].calc == zyr_tsh;
    const int vts = in.var_of[TS], vsecond = in.var_of[tsh ? H : V];
    const int vom = tsh ? in.var_of[OM] : -1;
    if (vts != vsecond && vts != vom && !same_or_nan(o.var[vts], in.arg[0])) fail("failed call: ts is not the input", vts);
    if (vsecond != vom && !same_or_nan(o.var[vsecond], in.arg[1])) fail("failed call: second input not kept", vsecond);
    if (tsh && as_double(o.var[vom]) >= 0) fail("failed zyr_tsh: om is neither negative nor NaN", vom);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Input in = decode(data, size);
    g_in = &in;
    const Export& e = kExports[in.fn];

    const Outcome a = run(in, kFillA);
    const Outcome again = run(in, kFillA);
    const Outcome b = run(in, kFillB);
    if (std::memcmp(&a, &again, sizeof a) != 0) fail("the same call twice gave different bits");
    if (a.result != b.result) fail("result depends on what the variables held before the call");
    if (!e.calc) {
        for (int v = 0; v < kSlots; ++v)
            if (a.var[v] != kFillA || b.var[v] != kFillB) fail("a property function wrote a variable", v);
        return 0;
    }

    const bool ok = static_cast<std::int32_t>(static_cast<std::uint32_t>(a.result)) == ZYR_AH_OK;
    const unsigned written = ok ? vars_of(in, (1u << kSlots) - 1) : vars_of(in, e.fail_writes);
    for (int v = 0; v < kSlots; ++v) {
        if (written & 1u << v) {
            if (a.var[v] != b.var[v]) fail("variable not written, or its result depends on its old content", v);
        } else if (a.var[v] != kFillA || b.var[v] != kFillB) {
            fail(ok ? "variable no slot points at was written" : "failed call wrote an output it must leave alone", v);
        }
    }
    if (!ok) {
        check_failure(in, a);
        return 0;
    }
    // With seven distinct variables, the two values the last calculator of
    // the chain received come back exactly.
    if (vars_of(in, (1u << kSlots) - 1) == (1u << kSlots) - 1) {
        for (int s = 0; s < kSlots; ++s) {
            if (e.keeps_a & 1u << s && !same_or_nan(a.var[in.var_of[s]], in.arg[0])) fail("given input not kept", s);
            if (e.keeps_b & 1u << s && !same_or_nan(a.var[in.var_of[s]], in.arg[1])) fail("given input not kept", s);
        }
    }
    return 0;
}

// Running a block under an x87 control word that may unmask exceptions, and
// catching the SIGFPE that an unmasked exception raises (Linux, x86-64 and
// i686).
//
// The handler records what the kernel reports about the trap and jumps back
// with siglongjmp; the harness then leaves a clean x87 unit (empty register
// stack, no pending flags) under the control word it found on entry.  When
// the block returns normally instead, the status word is read with a
// non-waiting FNSTSW before anything else touches the unit, so exception
// flags the block left behind (raised under a mask, or pending for a trap
// that has not fired yet) are reported rather than lost.
//
// Where the library computes in software (ZYR_AH_SOFT_X87) nothing traps:
// the block runs under the library's own control word and the outcome
// reports the flags it raised there.
#ifndef ZYR_AH_TRAPS_H
#define ZYR_AH_TRAPS_H

#include <csetjmp>
#include <csignal>
#include <cstdint>
#include <type_traits>

#if !defined(ZYR_AH_SOFT_X87)
#include <ucontext.h>
#endif

#include "testutil.h"

namespace zt {

// Exception-mask and flag bits shared by the control and status words.
constexpr std::uint16_t kIE = 0x01, kZE = 0x04, kOE = 0x08, kUE = 0x10, kPE = 0x20;
constexpr std::uint16_t kFlags = 0x3F;

// The masks of some development environments: invalid operation, division
// by zero and overflow unmasked, under 64- or 53-bit precision.
constexpr std::uint16_t kCw64Traps = kCw64 & ~(kIE | kZE | kOE);
constexpr std::uint16_t kCw53Traps = kCw53 & ~(kIE | kZE | kOE);

struct Outcome {
    bool trapped = false;       // SIGFPE arrived inside the block
    int code = 0;               // its si_code (FPE_FLTDIV, FPE_FLTINV, ...)
    std::uint16_t trap_cw = 0;  // control word of the interrupted code
    std::uint16_t trap_sw = 0;  // status word of the interrupted code
    const unsigned char* failing = nullptr;  // x87 instruction that raised it
    std::uint16_t sw = 0;       // status word after a normal return
    std::uint16_t cw = 0;       // control word after a normal return
};

namespace detail {

#if defined(ZYR_AH_SOFT_X87)
inline Outcome run(std::uint16_t cw, void (*fn)(void*), void* ctx) {
    const std::uint16_t saved = get_cw();
    Outcome o;
    set_cw(cw);
    fn(ctx);
    o.sw = static_cast<std::uint16_t>(zyr_ah_get_status_flags());
    o.cw = get_cw();
    set_cw(saved);
    return o;
}
#else
inline sigjmp_buf trap_env;
inline Outcome trap_seen;

inline void on_sigfpe(int, siginfo_t* si, void* ctx) {
    const auto* uc = static_cast<const ucontext_t*>(ctx);
    trap_seen.trapped = true;
    trap_seen.code = si->si_code;
    // The FPU's last-instruction pointer: the operation that failed, not the
    // later instruction at which the trap was delivered.
#if defined(__x86_64__)
    trap_seen.trap_cw = uc->uc_mcontext.fpregs->cwd;
    trap_seen.trap_sw = uc->uc_mcontext.fpregs->swd;
    trap_seen.failing = reinterpret_cast<const unsigned char*>(uc->uc_mcontext.fpregs->rip);
#else  // i386: the FNSAVE layout
    trap_seen.trap_cw = static_cast<std::uint16_t>(uc->uc_mcontext.fpregs->cw);
    trap_seen.trap_sw = static_cast<std::uint16_t>(uc->uc_mcontext.fpregs->sw);
    trap_seen.failing = reinterpret_cast<const unsigned char*>(uc->uc_mcontext.fpregs->ipoff);
#endif
    siglongjmp(trap_env, 1);
}

inline Outcome run(std::uint16_t cw, void (*fn)(void*), void* ctx) {
    struct sigaction sa = {}, old = {};
    sa.sa_sigaction = on_sigfpe;
    sa.sa_flags = SA_SIGINFO;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGFPE, &sa, &old);
    const std::uint16_t saved = get_cw();
    trap_seen = Outcome{};
    if (sigsetjmp(trap_env, 1) == 0) {
        set_cw(cw);
        fn(ctx);
        std::uint16_t sw, now;
        __asm__ volatile("fnstsw %0\n\tfnstcw %1" : "=m"(sw), "=m"(now));
        trap_seen.sw = sw;
        trap_seen.cw = now;
    }
    // Whatever state the trap left: empty stack, no flags, caller's word.
    __asm__ volatile("fninit" ::: "memory");
    set_cw(saved);
    sigaction(SIGFPE, &old, nullptr);
    return trap_seen;
}
#endif

}  // namespace detail

// Runs body() under control word cw (flags cleared first) and reports how
// it ended.  Keep assertions out of body: the control word in force there
// may trap on the test's own arithmetic.
template <class F>
Outcome under_cw(std::uint16_t cw, F&& body) {
    using Fn = std::remove_reference_t<F>;
    return detail::run(cw, [](void* p) { (*static_cast<Fn*>(p))(); }, &body);
}

// The other way an emulated unit (see emulated_x87_rounds_loads) shows:
// qemu never delivers an unmasked x87 exception, so the tests of traps skip
// there.  FISTP of a NaN fails (invalid operation), and the FWAIT delivers
// it.  Always false in a 64-bit build.
inline bool emulated_x87_without_traps() {
#if defined(__i386__) && !defined(ZYR_AH_SOFT_X87)
    const long double nan = __builtin_nanl("");
    std::int32_t sink = 0;
    return !under_cw(kCw64 & ~kIE, [&] {
                __asm__ volatile("fldt %1\n\tfistpl %0\n\tfwait" : "=m"(sink) : "m"(nan));
            }).trapped;
#else
    return false;
#endif
}
constexpr const char* kEmulatedTraps = "this x87 unit delivers no unmasked exception (qemu's)";

// Classifies the x87 instruction at p, for checking where a trap arose.
// A REX prefix (memory operand addressed through r8-r15) is skipped.
inline const unsigned char* opcode(const unsigned char* p) {
    return p && (p[0] & 0xF0) == 0x40 ? p + 1 : p;
}
// The logarithm's exceptions come from FIDIV m32int (DA /6, memory operand),
// an integer division that no formula uses.
inline bool is_log_fault(const unsigned char* p) {
    p = opcode(p);
    return p && p[0] == 0xDA && (p[1] >> 6) != 3 && ((p[1] >> 3) & 7) == 6;
}
// FCOMI/FCOMIP (DB/DF F0+i): ordered, signalling.  FUCOMI (E8+i) would not be.
inline bool is_fcomi(const unsigned char* p) {
    p = opcode(p);
    return p && (p[0] == 0xDB || p[0] == 0xDF) && (p[1] & 0xF8) == 0xF0;
}
// FDIV/FDIVR/FIDIV(R), register or memory form: D8/DA/DC/DE with reg 6 or 7.
inline bool is_fdiv(const unsigned char* p) {
    p = opcode(p);
    if (!p || !(p[0] == 0xD8 || p[0] == 0xDA || p[0] == 0xDC || p[0] == 0xDE)) return false;
    const int reg = (p[1] >> 3) & 7;
    return reg == 6 || reg == 7;
}
// FSTP m64 (DD /3, memory operand): the rounding store to a double.
inline bool is_fstp_m64(const unsigned char* p) {
    p = opcode(p);
    return p && p[0] == 0xDD && (p[1] >> 6) != 3 && ((p[1] >> 3) & 7) == 3;
}
inline bool is_fscale(const unsigned char* p) {
    p = opcode(p);
    return p && p[0] == 0xD9 && p[1] == 0xFD;
}

}  // namespace zt

#endif  // ZYR_AH_TRAPS_H

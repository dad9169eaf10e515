// Differential test of the software x87 (src/fp/xfloat.h).  Every operation
// runs on random operands under all twelve precision and rounding settings
// (exceptions masked): zeros, denormals, infinities, quiet and signalling
// NaNs, exponents at both ends of the range, significands cut short or with
// long runs of ones and zeros at the rounding positions, and operand pairs
// chosen to land next to overflow, underflow, cancellation and exact results.
//
// On x86 each result is compared with the x87 unit itself: the 80-bit result
// (or the comparison outcome) and the six exception flags.  Everywhere the
// results are also folded into one checksum per operation over the first
// kCrossChunks chunks; the table kCrossSums holds those checksums as the
// x87 unit gives them, so an x86 run proves the table and a run on another
// CPU (ARM64, WebAssembly) proves the same bits there.
//
//   xfloat-diff [ops per operation, default 10^7] [threads, default 4]
//
// The operands depend only on the operation and the chunk number, so the
// counts, the checksums and any reported difference are the same for any
// number of threads.  (Each draw from the generator is its own statement:
// the order in which function arguments are evaluated differs between
// compilers and targets.)
#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

// WebAssembly without a thread library runs the chunks one after another.
#if defined(__wasi__) || (defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__))
#define HAVE_THREADS 0
#else
#define HAVE_THREADS 1
#include <mutex>
#include <thread>
#endif

#include "air/constants.h"
#include "fp/xfloat.h"

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define HAVE_X87 1
#else
#define HAVE_X87 0
#endif

namespace {

using zyr::Ext80;
namespace xf = zyr::xf;
using xf::kQuiet;
using xf::kTop;
using u64 = std::uint64_t;

constexpr int kBias = xf::kBias;
constexpr u64 kChunk = 1 << 14;      // operations per chunk, all under one setting
constexpr u64 kCrossChunks = 96;     // chunks in the cross-target checksum (8 per setting)

// Precision 64, 53, 24 times the four rounding directions; all masked.
constexpr unsigned kSettings[12] = {0x037F, 0x077F, 0x0B7F, 0x0F7F, 0x027F, 0x067F,
                                    0x0A7F, 0x0E7F, 0x007F, 0x047F, 0x087F, 0x0C7F};

enum Op { ADD, SUB, MUL, DIV, SQRT, CMP, RNDINT, SCALE, FROM_DOUBLE, TO_DOUBLE, ABS, CMP_DOUBLES, kOps };
constexpr const char* kOpName[kOps] = {"add",   "sub",         "mul",       "div", "sqrt",       "cmp",
                                       "rndint", "scale", "from_double", "to_double", "abs", "cmp_doubles"};

// The checksums of the first kCrossChunks chunks of each operation, as the
// x87 unit gives them (an x86 run checks them against the unit).
constexpr u64 kCrossSums[kOps] = {
    0x2F2F0131F26602C8ull, 0xAC3362E6762DC15Eull, 0x1E5C76AAFF872147ull, 0xE20939C36A8E814Aull,
    0x5E3C1F2D84863D89ull, 0x639899FF64A14A1Cull, 0xFF1155B051B93356ull, 0x9B3AADC4D4B8E084ull,
    0xCA9547DC34181080ull, 0xD0D9D9E753AFF6C6ull, 0x31056B39EB7BDE95ull, 0x7ABCBE038B9BA1B2ull};

struct Rng {
    u64 s;
    u64 next() {  // splitmix64
        u64 z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    unsigned below(unsigned n) { return static_cast<unsigned>(next() % n); }
};

Ext80 make(bool n, int e, u64 sig) { return {sig, static_cast<std::uint16_t>((n ? 0x8000 : 0) | e)}; }
int bexp(Ext80 x) { return x.se & 0x7FFF; }
int clampe(int e) { return e < 1 ? 1 : e > 0x7FFE ? 0x7FFE : e; }

// A significand with the integer bit set: random, cut to a few leading
// bits, or with a run of ones or zeros, often at a rounding position.
u64 sig(Rng& r) {
    u64 m = r.next();
    switch (r.below(8)) {
        case 0:
        case 1: {  // k significant bits
            const unsigned k = 1 + r.below(64);
            m &= ~u64(0) << (64 - k);
            break;
        }
        case 2:
        case 3: {  // a run of ones or zeros ending at a rounding position or anywhere
            static const unsigned kPos[] = {0, 11, 40, 0, 0};
            const unsigned at = r.below(2) ? kPos[r.below(5)] : r.below(64);
            const unsigned len = 1 + r.below(63);
            u64 run = (len >= 64 ? ~u64(0) : ((u64(1) << len) - 1)) << at;
            if (r.below(2)) m |= run;
            else m &= ~run;
            break;
        }
        case 4: {  // exactly half way or one unit either side at 64, 53 or 24 bits
            static const unsigned kDrop[] = {11, 40};
            const unsigned d = kDrop[r.below(2)];
            m = (m & (~u64(0) << d)) | (u64(1) << (d - 1));
            m += static_cast<u64>(static_cast<int>(r.below(3)) - 1);
            break;
        }
        default: break;
    }
    return m | kTop;
}

int exponent(Rng& r) {
    switch (r.below(6)) {
        case 0: return 1 + r.below(0x7FFE);              // anywhere
        case 1: return 1 + r.below(80);                   // near the bottom
        case 2: return 0x7FFE - r.below(80);              // near the top
        case 3: {  // the double's edges
            const int side = r.below(2) ? 1 : -1;
            return kBias + side * static_cast<int>(1015 + r.below(64));
        }
        default: return kBias - 70 + static_cast<int>(r.below(141));  // ordinary
    }
}

Ext80 nan(Rng& r, bool quiet) {
    const u64 bits = r.next();
    u64 f = bits >> (2 + r.below(60));
    if (!quiet && f == 0) f = 1;
    return make(r.below(2), 0x7FFF, kTop | (quiet ? kQuiet : 0) | f);
}

Ext80 from_double_bits(u64 u) {
    double d;
    std::memcpy(&d, &u, sizeof d);
    unsigned sw = 0;
    Ext80 x = xf::from_double(d, sw);
    if (xf::is_nan(x) && !(u & (u64(1) << 51))) x.sig &= ~kQuiet;  // keep it signalling
    return x;
}

u64 double_bits(Rng& r) {
    const u64 s = u64(r.below(2)) << 63;
    u64 e;
    switch (r.below(5)) {
        case 0: e = 0; break;
        case 1: e = 0x7FF; break;
        case 2: e = r.below(3) ? 1 + r.below(3) : 0x7FE - r.below(3); break;
        default: e = r.below(0x800); break;
    }
    u64 f = (sig(r) << 1) >> 12;
    if (r.below(4) == 0) f >>= r.below(52);
    return s | (e << 52) | f;
}

// Any register image the library can meet.
Ext80 any(Rng& r) {
    const bool n = r.below(2);
    const unsigned k = r.below(64);
    if (k < 2) return make(n, 0, 0);
    if (k < 4) return make(n, 0x7FFF, kTop);
    if (k < 6) return nan(r, true);
    if (k < 8) return nan(r, false);
    if (k < 9) return make(true, 0x7FFF, kTop | kQuiet);
    if (k < 14) {
        const u64 m = sig(r);
        return make(n, 0, m >> (1 + r.below(63)));
    }
    if (k < 20) return from_double_bits(double_bits(r));
    const int e = exponent(r);
    return make(n, e, sig(r));
}

// A finite non-zero operand at biased exponent e; below 1 it becomes a
// denormal (or a smaller one), above the range the largest exponent.
Ext80 at_exponent(Rng& r, int e) {
    const bool n = r.below(2);
    if (e >= 1) return make(n, clampe(e), sig(r));
    const int s = 1 - e;
    if (s > 63) return make(n, 0, 1 + (r.next() >> 60));
    u64 m = sig(r) >> s;
    return make(n, 0, m ? m : 1);
}

// The second operand for a, chosen so that the result lands somewhere
// interesting for the operation.
Ext80 partner(Rng& r, Op op, Ext80 a) {
    const int ea = bexp(a) ? bexp(a) : 1;
    const int d = static_cast<int>(r.below(141)) - 70;
    switch (op) {
        case ADD:
        case SUB: {
            if (r.below(4) == 0) {  // cancellation: same magnitude, low bits changed
                Ext80 b = a;
                const u64 bits = r.next();
                b.sig ^= bits >> r.below(64);
                if (bexp(b) && bexp(b) < 0x7FFF) b.sig |= kTop;
                if (bexp(b) == 0x7FFF) return make(r.below(2), 0, 0);
                if (r.below(2)) b.se ^= 0x8000;
                return b;
            }
            return at_exponent(r, ea + d);
        }
        case MUL:  // product near the bottom or the top of the range
            return at_exponent(r, r.below(2) ? kBias + 1 - ea + d : 0x7FFE + kBias - ea + d / 8);
        case DIV:
            return at_exponent(r, r.below(2) ? ea + kBias - 1 + d : ea + kBias - 0x7FFE + d / 8);
        case CMP: {
            Ext80 b = a;
            switch (r.below(4)) {
                case 0: break;
                case 1: b.sig += 1; break;
                case 2: b.se ^= 0x8000; break;
                default: return at_exponent(r, ea + d / 10);
            }
            if (bexp(b) && bexp(b) < 0x7FFF) b.sig |= kTop;
            return b;
        }
        case SCALE: {
            const unsigned k = r.below(8);
            if (k < 3) return xf::from_int(static_cast<int>(r.below(140001)) - 70000);
            if (k < 5) return xf::from_int(static_cast<int>(r.below(141)) - 70);
            if (k == 7) return any(r);
            const bool n = r.below(2);
            const int e = k < 6 ? kBias - 3 + static_cast<int>(r.below(8)) : kBias + 14 + static_cast<int>(r.below(60));
            return make(n, e, sig(r));
        }
        default: return any(r);
    }
}

// One operation's operands.
struct Args {
    Ext80 a, b;
    u64 d, e;  // double bits for from_double (d) and cmp_doubles (d, e)
};

Args operands(Rng& r, Op op) {
    Args x{};
    if (op == FROM_DOUBLE) {
        x.d = double_bits(r);
        return x;
    }
    if (op == CMP_DOUBLES) {  // often equal, a unit apart, or of opposite signs
        x.d = double_bits(r);
        switch (r.below(5)) {
            case 0: x.e = x.d; break;
            case 1: x.e = x.d + 1; break;
            case 2: x.e = x.d ^ (u64(1) << 63); break;
            default: x.e = double_bits(r); break;
        }
        return x;
    }
    const unsigned k = r.below(8);
    x.a = any(r);
    if (op == RNDINT && k < 5) {
        const bool n = r.below(2);
        const int e = kBias - 2 + static_cast<int>(r.below(70));
        x.a = make(n, e, sig(r));
    }
    if (op == TO_DOUBLE && k < 5) x.a = at_exponent(r, exponent(r));
    if (op == SQRT && k < 3) {  // an exact square, or next to one
        const u64 q = (sig(r) >> 32) | (u64(1) << 31);
        unsigned sw = 0;
        x.a = xf::mul(make(false, kBias + static_cast<int>(r.below(200)) - 100, q << 32),
                      make(false, kBias, q << 32), 0x0F7F, sw);
        x.a.sig += static_cast<u64>(static_cast<int>(r.below(3)) - 1);
        x.a.sig |= kTop;
    }
    x.b = (k < 6 || op == SCALE) ? partner(r, op, x.a) : any(r);
    if (op == DIV && k == 7) {  // an exact quotient, or next to one
        unsigned sw = 0;
        const bool n = r.below(2);
        const int e = kBias + static_cast<int>(r.below(100)) - 50;
        const Ext80 q = make(n, e, sig(r) & (~u64(0) << 40));
        if (bexp(x.b) && bexp(x.b) < 0x7FFF) {
            x.a = xf::mul(x.b, q, 0x0F7F, sw);
            if (bexp(x.a) && bexp(x.a) < 0x7FFF) {
                x.a.sig += static_cast<u64>(static_cast<int>(r.below(3)) - 1);
                x.a.sig |= kTop;
            }
        }
    }
    return x;
}

void show(const char* what, Ext80 x) { std::printf(" %s %04X:%016" PRIX64, what, x.se, x.sig); }

struct Result {
    Ext80 r;
    unsigned sw;
};

Result soft(Op op, const Args& x, unsigned cw) {
    unsigned sw = 0;
    Ext80 r{};
    switch (op) {
        case ADD: r = xf::add(x.a, x.b, cw, sw); break;
        case SUB: r = xf::sub(x.a, x.b, cw, sw); break;
        case MUL: r = xf::mul(x.a, x.b, cw, sw); break;
        case DIV: r = xf::div(x.a, x.b, cw, sw); break;
        case SQRT: r = xf::sqrt(x.a, cw, sw); break;
        case CMP: r.sig = static_cast<u64>(xf::cmp(x.a, x.b, sw) + 1); break;
        case RNDINT: r = xf::rndint(x.a, cw, sw); break;
        case SCALE: r = xf::scale(x.a, x.b, cw, sw); break;
        case FROM_DOUBLE: {
            double d;
            std::memcpy(&d, &x.d, sizeof d);
            r = xf::from_double(d, sw);
            break;
        }
        case TO_DOUBLE: {
            const double d = xf::to_double(x.a, cw, sw);
            std::memcpy(&r.sig, &d, sizeof d);
            break;
        }
        case ABS: r = xf::abs(x.a); break;
        case CMP_DOUBLES: {
            double d, e;
            std::memcpy(&d, &x.d, sizeof d);
            std::memcpy(&e, &x.e, sizeof e);
            r.sig = static_cast<u64>(xf::cmp_doubles(d, e, sw) + 1);
            break;
        }
        default: break;
    }
    return {r, sw & 0x3F};
}

#if HAVE_X87
using ld = long double;

ld to_ld(Ext80 x) {
    ld v = 0;
    std::memcpy(&v, &x.sig, 8);
    std::memcpy(reinterpret_cast<char*>(&v) + 8, &x.se, 2);
    return v;
}
Ext80 from_ld(ld v) {
    Ext80 x;
    std::memcpy(&x.sig, &v, 8);
    std::memcpy(&x.se, reinterpret_cast<const char*>(&v) + 8, 2);
    return x;
}

void load_cw(unsigned cw) {
    const std::uint16_t c = static_cast<std::uint16_t>(cw);
    __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(c));
}

// The x87 unit under the control word already loaded.
Result hard(Op op, const Args& x) {
    const ld a = to_ld(x.a), b = to_ld(x.b);
    ld r = 0;
    std::uint16_t sw = 0;
    Result out{};
    switch (op) {
        case ADD: __asm__ volatile("fnclex\n\tfadd %%st(1), %%st\n\tfnstsw %1" : "=t"(r), "=m"(sw) : "0"(a), "u"(b)); break;
        case SUB: __asm__ volatile("fnclex\n\tfsub %%st(1), %%st\n\tfnstsw %1" : "=t"(r), "=m"(sw) : "0"(a), "u"(b)); break;
        case MUL: __asm__ volatile("fnclex\n\tfmul %%st(1), %%st\n\tfnstsw %1" : "=t"(r), "=m"(sw) : "0"(a), "u"(b)); break;
        case DIV: __asm__ volatile("fnclex\n\tfdiv %%st(1), %%st\n\tfnstsw %1" : "=t"(r), "=m"(sw) : "0"(a), "u"(b)); break;
        case SQRT: __asm__ volatile("fnclex\n\tfsqrt\n\tfnstsw %1" : "=t"(r), "=m"(sw) : "0"(a)); break;
        case RNDINT: __asm__ volatile("fnclex\n\tfrndint\n\tfnstsw %1" : "=t"(r), "=m"(sw) : "0"(a)); break;
        case SCALE: __asm__ volatile("fnclex\n\tfscale\n\tfnstsw %1" : "=t"(r), "=m"(sw) : "0"(a), "u"(b)); break;
        case ABS: __asm__ volatile("fnclex\n\tfabs\n\tfnstsw %1" : "=t"(r), "=m"(sw) : "0"(a)); break;
        case CMP: {
            bool z, c, p;
            __asm__ volatile("fnclex\n\tfcomi %%st(1), %%st\n\tfnstsw %3"
                             : "=@ccz"(z), "=@ccc"(c), "=@ccp"(p), "=m"(sw)
                             : "t"(a), "u"(b));
            out.r.sig = p ? 3 : z ? 1 : c ? 0 : 2;
            out.sw = sw & 0x3F;
            return out;
        }
        case FROM_DOUBLE: {
            double d;
            std::memcpy(&d, &x.d, sizeof d);
            __asm__ volatile("fnclex\n\tfldl %2\n\tfnstsw %1" : "=t"(r), "=m"(sw) : "m"(d));
            break;
        }
        case TO_DOUBLE: {
            double d;
            __asm__ volatile("fnclex\n\tfstpl %0\n\tfnstsw %1" : "=m"(d), "=m"(sw) : "t"(a) : "st");
            std::memcpy(&out.r.sig, &d, sizeof d);
            out.sw = sw & 0x3F;
            return out;
        }
        case CMP_DOUBLES: {  // FLD m64 twice, FCOMI
            double d, e;
            std::memcpy(&d, &x.d, sizeof d);
            std::memcpy(&e, &x.e, sizeof e);
            bool z, c, p;
            __asm__ volatile("fnclex\n\tfldl %5\n\tfldl %4\n\tfcomip %%st(1), %%st\n\tfstp %%st(0)\n\tfnstsw %3"
                             : "=@ccz"(z), "=@ccc"(c), "=@ccp"(p), "=m"(sw)
                             : "m"(d), "m"(e)
                             : "st");
            out.r.sig = p ? 3 : z ? 1 : c ? 0 : 2;
            out.sw = sw & 0x3F;
            return out;
        }
        default: break;
    }
    out.r = from_ld(r);
    out.sw = sw & 0x3F;
    return out;
}

// The constant loads under every setting: 36 values, all compared.
u64 constants_differ() {
    u64 diffs = 0;
    for (unsigned cw : kSettings) {
        const Ext80 soft[3] = {xf::l2e(cw), xf::ln2(cw), xf::one()};
        load_cw(cw);
        ld hw[3];
        std::uint16_t sw[3];
        __asm__ volatile("fnclex\n\tfldl2e\n\tfnstsw %1" : "=t"(hw[0]), "=m"(sw[0]));
        __asm__ volatile("fnclex\n\tfldln2\n\tfnstsw %1" : "=t"(hw[1]), "=m"(sw[1]));
        __asm__ volatile("fnclex\n\tfld1\n\tfnstsw %1" : "=t"(hw[2]), "=m"(sw[2]));
        load_cw(0x037F);
        for (int k = 0; k < 3; ++k) {
            const Ext80 h = from_ld(hw[k]);
            if (h.sig != soft[k].sig || h.se != soft[k].se || (sw[k] & 0x3F)) {
                ++diffs;
                std::printf("constant %d cw %04X:", k, cw);
                show("soft", soft[k]), show("x87", h), std::printf(" sw %02X\n", sw[k] & 0x3F);
            }
        }
    }
    return diffs;
}
#endif

// The library's constants (src/air/constants.h), each its decimal value
// correctly rounded to a 64-bit significand, and a few conversions they do
// not reach.  On x86 the compiler's own conversion checks the table;
// elsewhere the table checks the conversion from the platform's long
// double, both the one at compile time (the library checks its constants
// with it as it compiles) and the one at run time.
struct Literal {
    long double v;
    Ext80 at_compile_time;
    std::uint16_t se;
    u64 sig;
};
#define LITERAL(v, se, sig) {v, xf::from_ldouble(v), se, sig}
#define LIBRARY_CONSTANT(name, v, se, sig) LITERAL(v, se, sig),
constexpr Literal kLiterals[] = {
    ZYR_AH_CONSTANTS(LIBRARY_CONSTANT)
    // An integer, a negative zero, a fraction that repeats in binary.
    LITERAL(10.0L, 0x4002, 0xA000000000000000ull),
    LITERAL(-0.0L, 0x8000, 0),
    LITERAL(1.0L / 3, 0x3FFD, 0xAAAAAAAAAAAAAAABull),
};
#undef LIBRARY_CONSTANT
#undef LITERAL

u64 literals_differ() {
    u64 diffs = 0;
    for (const Literal& l : kLiterals) {
        const Ext80 both[2] = {xf::from_ldouble(l.v), l.at_compile_time};
        for (int k = 0; k < 2; ++k) {
            const Ext80 x = both[k];
            if (x.se != l.se || x.sig != l.sig) {
                ++diffs;
                std::printf("literal %.21Lg (%s):", l.v, k ? "compile time" : "run time");
                show("got", x), show("want", make(l.se >> 15, l.se & 0x7FFF, l.sig)), std::printf("\n");
            }
        }
    }
    return diffs;
}

u64 mix(u64 h, u64 v) {
    Rng r{h ^ v};
    return r.next();
}

struct Tally {
    std::atomic<u64> ops{0}, diffs{0}, cross{0};
    std::atomic<u64> flag[6] = {}, denormal{0}, reduced_tiny{0};  // what the operands reached
};

#if HAVE_THREADS
std::mutex print_lock;
#endif

void run_chunk(Op op, u64 chunk, Tally& t) {
    Rng r{mix(0x7A79'0000'0000'0000ull + op, chunk)};
    const unsigned cw = kSettings[chunk % 12];
#if HAVE_X87
    load_cw(cw);
#endif
    u64 h = 0, diffs = 0, flag[6] = {}, denormal = 0, reduced_tiny = 0;
    for (u64 i = 0; i < kChunk; ++i) {
        const Args x = operands(r, op);
        const Result s = soft(op, x, cw);
        for (int f = 0; f < 6; ++f) flag[f] += (s.sw >> f) & 1;
        if (op != CMP && op != CMP_DOUBLES && op != TO_DOUBLE && xf::is_denormal(s.r)) {
            ++denormal;
            reduced_tiny += (cw & 0x300) != 0x300 && (s.sw & xf::kUE);
        }
        h = mix(h, s.r.sig ^ (u64(s.r.se) << 48) ^ (u64(s.sw) << 32));
#if HAVE_X87
        const Result w = hard(op, x);
        const bool same_r = op == CMP || op == CMP_DOUBLES || op == TO_DOUBLE ? s.r.sig == w.r.sig
                                                         : s.r.sig == w.r.sig && s.r.se == w.r.se;
        if (!same_r || s.sw != w.sw) {
            if (++diffs <= 3) {
#if HAVE_THREADS
                std::lock_guard<std::mutex> g(print_lock);
#endif
                std::printf("%s cw %04X:", kOpName[op], cw);
                if (op == FROM_DOUBLE) std::printf(" d %016" PRIX64, x.d);
                else if (op == CMP_DOUBLES) std::printf(" d %016" PRIX64 " e %016" PRIX64, x.d, x.e);
                else show("a", x.a), show("b", x.b);
                show("soft", s.r), std::printf(" sw %02X", s.sw);
                show("x87", w.r), std::printf(" sw %02X\n", w.sw);
            }
        }
#endif
    }
#if HAVE_X87
    load_cw(0x037F);
#endif
    t.ops += kChunk;
    t.diffs += diffs;
    for (int f = 0; f < 6; ++f) t.flag[f] += flag[f];
    t.denormal += denormal;
    t.reduced_tiny += reduced_tiny;
    if (chunk < kCrossChunks) t.cross += h;  // a sum, so the order of chunks does not matter
}

}  // namespace

int main(int argc, char** argv) {
    const double want = argc > 1 ? std::atof(argv[1]) : 1e7;
    const unsigned threads = HAVE_THREADS && argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : HAVE_THREADS ? 4 : 1;
    u64 chunks = static_cast<u64>(want / kChunk) + 1;
    if (chunks < kCrossChunks) chunks = kCrossChunks;
    std::printf("xfloat-diff: %s, %" PRIu64 " operations per operation, %u threads\n",
                HAVE_X87 ? "against the x87 unit" : "checksums only (no x87 unit here)", chunks * kChunk,
                threads);
    const u64 ldiffs = literals_differ();
    std::printf("%-12s %12zu ops  %" PRIu64 " differences\n", "literals", 2 * std::size(kLiterals), ldiffs);
    bool ok = ldiffs == 0;
#if HAVE_X87
    const u64 cdiffs = constants_differ();
    std::printf("%-12s %12d ops  %" PRIu64 " differences\n", "constants", 36, cdiffs);
    ok = ok && cdiffs == 0;
#endif
    for (int op = 0; op < kOps; ++op) {
        Tally t;
        std::atomic<u64> next{0};
        auto work = [&] {
            for (u64 c; (c = next++) < chunks;) run_chunk(static_cast<Op>(op), c, t);
        };
#if HAVE_THREADS
        std::vector<std::thread> pool;
        for (unsigned k = 0; k < threads; ++k) pool.emplace_back(work);
        for (auto& th : pool) th.join();
#else
        work();
#endif
        const bool sum_ok = t.cross == kCrossSums[op];
        std::printf("%-12s %12" PRIu64 " ops  ", kOpName[op], t.ops.load());
        if (HAVE_X87) std::printf("%" PRIu64 " differences  ", t.diffs.load());
        std::printf("checksum %016" PRIX64 " %s\n", t.cross.load(), sum_ok ? "as recorded" : "NOT as recorded");
        std::printf("%12s raised IE %" PRIu64 " DE %" PRIu64 " ZE %" PRIu64 " OE %" PRIu64 " UE %" PRIu64
                    " PE %" PRIu64 "; denormal results %" PRIu64 " (inexact at 53 or 24 bits: %" PRIu64 ")\n",
                    "", t.flag[0].load(), t.flag[1].load(), t.flag[2].load(), t.flag[3].load(),
                    t.flag[4].load(), t.flag[5].load(), t.denormal.load(), t.reduced_tiny.load());
        ok = ok && t.diffs == 0 && sum_ok;
    }
    std::printf("%s\n", ok ? "xfloat-diff: all equal" : "xfloat-diff: FAILED");
    return ok ? 0 : 1;
}

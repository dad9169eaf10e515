// Searches for the arguments of 2^f - 1 and ln x whose exact results lie
// closest to a rounding boundary of the 64-bit significand, and writes them
// with their correctly rounded results (MPFR) as tests/fp/soft_math_cases.h.
//
//   build/tests/zyr-ah-hard-cases RANDOM THREADS > tests/fp/soft_math_cases.h
//
// Hardness is the number of bits after the 64th that repeat the rounding
// bit's neighbours: for round-to-nearest the distance to the midpoint, for
// the directed roundings the distance to a representable number, each
// -log2 of the distance in units of the last place.  Candidates:
// - ln: x = 2^E (ln x = E ln 2); x = 1 +- k ulp for small k (the series
//   r - r^2/2 + r^3/3 leaves long runs); exact powers of ten; RANDOM random
//   doubles, half over all binades, half over 1e-3..1e7.
// - 2^f - 1: f = +-2^-k over the whole exponent range; tiny f = M 2^-e with
//   M from the continued fractions of ln 2 and 2 ln 2, where M ln 2 falls
//   within about 2^-64 of an integer or a half-integer; f at the table's
//   steps k/16384; RANDOM random f, mostly |f| in 2^-20..1.
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// The hardest cases are kept per group, so that one structure does not
// crowd out the rest.
constexpr const char* kGroups[] = {"ln near 1", "ln elsewhere", "2^f - 1, |f| < 2^-20",
                                   "2^f - 1, 2^-20 <= |f| <= 1"};

struct Cand {
    int group;         // see kGroups
    bool ln;
    std::uint64_t m;   // ln: the double's bits; exp2m1: the significand
    std::uint16_t se;  // exp2m1: sign and exponent
    double near, dir;  // hardness in bits
};

long double ld_of(std::uint64_t m, std::uint16_t se) {
    long double x = 0;
    std::memcpy(&x, &m, 8);
    std::memcpy(reinterpret_cast<char*>(&x) + 8, &se, 2);
    return x;
}

// Hardness of v for a 64-bit significand (normal range), v at high precision.
void hardness(mpfr_srcptr v, double& near, double& dir) {
    mpfr_t t, u;
    mpfr_init2(t, mpfr_get_prec(v));
    mpfr_init2(u, mpfr_get_prec(v));
    // |v| / ulp = |v| 2^(64 - exp): the fraction below the 64th bit.
    mpfr_abs(t, v, MPFR_RNDN);
    mpfr_mul_2si(t, t, 64 - mpfr_get_exp(v), MPFR_RNDN);
    mpfr_frac(t, t, MPFR_RNDN);
    auto bits = [](mpfr_srcptr d) { return mpfr_zero_p(d) ? 999.0 : -std::log2(std::fabs(mpfr_get_d(d, MPFR_RNDN))); };
    mpfr_sub_d(u, t, 0.5, MPFR_RNDN);
    near = bits(u);
    mpfr_ui_sub(u, 1, t, MPFR_RNDN);
    dir = std::max(bits(t), bits(u));
    mpfr_clear(t);
    mpfr_clear(u);
}

class Search {
public:
    explicit Search(mpfr_prec_t prec) {
        mpfr_init2(x_, 64);
        mpfr_init2(y_, prec);
    }
    ~Search() {
        mpfr_clear(x_);
        mpfr_clear(y_);
    }
    Cand ln(std::uint64_t bits) {
        double d;
        std::memcpy(&d, &bits, 8);
        mpfr_set_d(x_, d, MPFR_RNDN);
        mpfr_log(y_, x_, MPFR_RNDN);
        Cand c{bits >> 40 == 0x3FEFFF || bits >> 40 == 0x3FF000 ? 0 : 1, true, bits, 0, 0, 0};
        hardness(y_, c.near, c.dir);
        return c;
    }
    Cand exp2m1(std::uint64_t m, std::uint16_t se) {
        mpfr_set_ld(x_, ld_of(m, se), MPFR_RNDN);
        mpfr_exp2m1(y_, x_, MPFR_RNDN);
        Cand c{(se & 0x7FFF) < 16383 - 20 ? 2 : 3, false, m, se, 0, 0};
        if (mpfr_get_exp(y_) > -16381) hardness(y_, c.near, c.dir);  // normal results only
        if (c.near > 900 || c.dir > 900) c.near = c.dir = 0;       // exact: a special operand
        return c;
    }

private:
    mpfr_t x_, y_;
};

// Keeps the hardest candidates of each group by each measure; one per
// significand, so that sign and scale variants of a case count once.
class Best {
public:
    explicit Best(size_t keep) : keep_(keep) {}
    void add(const Cand& c) {
        std::lock_guard<std::mutex> lock(mu_);
        put(near_[c.group], c, c.near);
        put(dir_[c.group], c, c.dir);
    }
    std::vector<Cand> group(int g) const {
        std::vector<Cand> v;
        for (const auto* list : {&near_[g], &dir_[g]})
            for (const auto& p : *list)
                if (std::none_of(v.begin(), v.end(), [&](const Cand& c) { return c.m == p.second.m; }))
                    v.push_back(p.second);
        std::sort(v.begin(), v.end(), [](const Cand& a, const Cand& c) {
            return std::max(a.near, a.dir) > std::max(c.near, c.dir);
        });
        return v;
    }

private:
    using List = std::vector<std::pair<double, Cand>>;
    void put(List& list, const Cand& c, double h) {
        if (h <= 0) return;
        for (const auto& p : list)
            if (p.second.m == c.m) return;
        if (list.size() >= keep_ && h <= list.back().first) return;
        list.emplace_back(h, c);
        std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        if (list.size() > keep_) list.pop_back();
    }
    size_t keep_;
    std::mutex mu_;
    List near_[4], dir_[4];
};

// Continued-fraction denominators q (convergents and intermediate
// fractions) of alpha below 2^64, computed at 400 bits.
std::vector<std::uint64_t> cf_denominators(mpfr_srcptr alpha) {
    std::vector<std::uint64_t> out;
    mpfr_t a, fl;
    mpfr_init2(a, 400);
    mpfr_init2(fl, 400);
    mpfr_set(a, alpha, MPFR_RNDN);
    unsigned __int128 q0 = 0, q1 = 1;  // q_{-1}, q_0
    for (int i = 0; i < 80; ++i) {
        mpfr_floor(fl, a);
        const unsigned long ai = mpfr_get_ui(fl, MPFR_RNDN);
        mpfr_sub(a, a, fl, MPFR_RNDN);
        if (mpfr_zero_p(a)) break;
        mpfr_ui_div(a, 1, a, MPFR_RNDN);
        if (i == 0) continue;  // a_0: the integer part
        for (unsigned long t = 1; t <= ai; ++t) {  // intermediate fractions, then the convergent
            const unsigned __int128 q = t * q1 + q0;
            if (q >> 64) break;
            out.push_back(static_cast<std::uint64_t>(q));
        }
        const unsigned __int128 q2 = ai * q1 + q0;
        if (q2 >> 64) break;
        q0 = q1;
        q1 = q2;
    }
    mpfr_clear(a);
    mpfr_clear(fl);
    return out;
}

template <class F>
void parallel(unsigned threads, std::uint64_t n, F f) {
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            mpfr_set_emin(-16444);
            mpfr_set_emax(16384);
            std::mt19937_64 g(0x5eed + t);
            for (std::uint64_t i = t; i < n; i += threads) f(g, i);
        });
    for (auto& th : pool) th.join();
}

}  // namespace

int main(int argc, char** argv) {
    const std::uint64_t random = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
    const unsigned threads = argc > 2 ? std::atoi(argv[2]) : 4;
    mpfr_set_emin(-16444);
    mpfr_set_emax(16384);
    Best best(8);

    // ln: structured candidates.
    parallel(threads, 2098 + (1u << 21), [&](std::mt19937_64&, std::uint64_t i) {
        thread_local Search s(256);
        std::uint64_t bits;
        if (i < 2098) {  // 2^E, E = -1074 .. 1023 but 0
            const int E = static_cast<int>(i) - 1074;
            if (E == 0) return;
            const double d = std::ldexp(1.0, E);
            std::memcpy(&bits, &d, 8);
        } else {  // 1 + k ulp, 1 - k ulp/2
            const std::uint64_t k = (i - 2098) >> 1;
            bits = (i & 1) ? 0x3FF0000000000000u + k + 1 : 0x3FF0000000000000u - k - 1;
        }
        best.add(s.ln(bits));
    });
    for (int p = 1; p <= 22; ++p) {
        Search s(256);
        const double d = std::pow(10.0, p);
        std::uint64_t bits;
        std::memcpy(&bits, &d, 8);
        best.add(s.ln(bits));
    }
    // ln: random.
    parallel(threads, random, [&](std::mt19937_64& g, std::uint64_t i) {
        thread_local Search s(192);
        std::uint64_t bits;
        if (i & 1) {
            bits = g() >> 1;
            if (bits == 0 || (bits >> 52) >= 0x7FF || bits == 0x3FF0000000000000u) return;
        } else {
            const double d = std::exp(std::log(1e-3) + std::log(1e10) * static_cast<double>(g() >> 11) * 0x1p-53);
            std::memcpy(&bits, &d, 8);
            if (bits == 0x3FF0000000000000u) return;
        }
        best.add(s.ln(bits));
    });

    // 2^f - 1: powers of two, table steps.
    parallel(threads, 2 * 16445 + 4 * 16384, [&](std::mt19937_64&, std::uint64_t i) {
        thread_local Search s(256);
        if (i < 2 * 16445) {  // +-2^-k, k = 1 .. 16445
            const int k = static_cast<int>(i >> 1) + 1;
            const std::uint16_t sign = (i & 1) ? 0x8000 : 0;
            if (k <= 16382)
                best.add(s.exp2m1(std::uint64_t(1) << 63, static_cast<std::uint16_t>(sign | (16383 - k))));
            else
                best.add(s.exp2m1(std::uint64_t(1) << (16445 - k), sign));
            return;
        }
        const std::uint64_t j = i - 2 * 16445;  // +-k/16384, and one ulp above it
        const int k = static_cast<int>(j >> 2) + 1, lk = 31 - __builtin_clz(k);
        const std::uint64_t m = (static_cast<std::uint64_t>(k) << (63 - lk)) + ((j >> 1) & 1);
        const std::uint16_t sign = (j & 1) ? 0x8000 : 0;
        best.add(s.exp2m1(m, static_cast<std::uint16_t>(sign | (16383 + lk - 14))));
    });
    // 2^f - 1 for tiny f: M ln 2 near an integer or half-integer.
    {
        mpfr_t alpha;
        mpfr_init2(alpha, 400);
        std::vector<std::uint64_t> ms;
        for (int twice = 0; twice < 2; ++twice) {
            mpfr_const_log2(alpha, MPFR_RNDN);
            mpfr_mul_2ui(alpha, alpha, twice, MPFR_RNDN);
            for (std::uint64_t q : cf_denominators(alpha))
                for (std::uint64_t k = 1; k <= 64; ++k) {
                    const unsigned __int128 M = static_cast<unsigned __int128>(q) * k;
                    for (int s = 0; s < 64; ++s) {  // shift into [2^63, 2^64)
                        const unsigned __int128 Ms = M << s;
                        if (Ms >> 64) break;
                        if (Ms >> 63) ms.push_back(static_cast<std::uint64_t>(Ms));
                    }
                }
        }
        mpfr_clear(alpha);
        std::sort(ms.begin(), ms.end());
        ms.erase(std::unique(ms.begin(), ms.end()), ms.end());
        // Far below 2^-130 the series' second term lies beyond any run.
        parallel(threads, ms.size() * 4, [&](std::mt19937_64&, std::uint64_t i) {
            thread_local Search s(512);
            const std::uint16_t sign = (i & 1) ? 0x8000 : 0;
            const std::uint16_t ex = (i & 2) ? 16383 - 200 : 16383 - 16000;
            best.add(s.exp2m1(ms[i >> 2], static_cast<std::uint16_t>(sign | ex)));
        });
    }
    // 2^f - 1: random, mostly where the library uses it.
    parallel(threads, random, [&](std::mt19937_64& g, std::uint64_t) {
        thread_local Search s(192);
        const std::uint64_t r = g();
        const std::uint16_t sign = (r & 1) ? 0x8000 : 0;
        const int k = (r >> 1) % 4 ? 1 + static_cast<int>((r >> 8) % 20) : 1 + static_cast<int>((r >> 8) % 16381);
        best.add(s.exp2m1(g() | (std::uint64_t(1) << 63), static_cast<std::uint16_t>(sign | (16383 - k))));
    });

    // Output, each case with its four correctly rounded results.
    std::printf("// Generated by tests/fp/hard_cases.cpp (%llu random arguments per function); do not edit.\n",
                static_cast<unsigned long long>(random));
    std::printf("// Arguments whose 2^f - 1 or ln x lies closest to a rounding boundary of\n"
                "// the 64-bit significand, bits: the longer run after the rounding bit\n"
                "// (to the midpoint or to a representable number), with the results\n"
                "// rounded to nearest, down, up and toward zero (MPFR).\n");
    std::printf("#include <cstdint>\n\nstruct HardCase {\n    const char* fn;\n    std::uint64_t m;   // ln: "
                "the double's bits\n    std::uint16_t se;  // exp2m1: sign and exponent\n    double bits;\n"
                "    std::uint64_t want_m[4];\n    std::uint16_t want_se[4];\n};\n\n"
                "constexpr HardCase kHardCases[] = {\n");
    mpfr_t x, y;
    mpfr_init2(x, 64);
    mpfr_init2(y, 64);
    for (int grp = 0; grp < 4; ++grp) {
        std::printf("    // %s\n", kGroups[grp]);
        for (const Cand& c : best.group(grp)) {
            // Recompute the hardness to 1024 bits for the table.
            Search s(1024);
            const Cand h = c.ln ? s.ln(c.m) : s.exp2m1(c.m, c.se);
            std::uint64_t wm[4];
            std::uint16_t ws[4];
            const mpfr_rnd_t modes[4] = {MPFR_RNDN, MPFR_RNDD, MPFR_RNDU, MPFR_RNDZ};
            for (int rc = 0; rc < 4; ++rc) {
                double d;
                std::memcpy(&d, &c.m, 8);
                if (c.ln) {
                    mpfr_set_d(x, d, MPFR_RNDN);
                    mpfr_log(y, x, modes[rc]);
                } else {
                    mpfr_set_ld(x, ld_of(c.m, c.se), MPFR_RNDN);
                    mpfr_subnormalize(y, mpfr_exp2m1(y, x, modes[rc]), modes[rc]);
                }
                const long double r = mpfr_get_ld(y, MPFR_RNDN);
                std::memcpy(&wm[rc], &r, 8);
                std::memcpy(&ws[rc], reinterpret_cast<const char*>(&r) + 8, 2);
            }
            std::printf("    {\"%s\", 0x%016llxu, 0x%04x, %.1f,\n     {0x%016llxu, 0x%016llxu, 0x%016llxu, "
                        "0x%016llxu},\n     {0x%04x, 0x%04x, 0x%04x, 0x%04x}},\n",
                        c.ln ? "ln" : "exp2m1", static_cast<unsigned long long>(c.m), c.se,
                        std::max(h.near, h.dir), static_cast<unsigned long long>(wm[0]),
                        static_cast<unsigned long long>(wm[1]), static_cast<unsigned long long>(wm[2]),
                        static_cast<unsigned long long>(wm[3]), ws[0], ws[1], ws[2], ws[3]);
        }
    }
    std::printf("};\n");
    mpfr_clear(x);
    mpfr_clear(y);
    return 0;
}

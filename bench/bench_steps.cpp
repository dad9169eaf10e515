// The exponential and logarithm of x87.h (integer steps, correctly rounded)
// against the hardware instructions they replace, which live only here for
// the comparison.  Each benchmark runs over the same 1024 arguments, spread
// as zyr_psat and zyr_tsat spread them, so that branches are not learnt from
// one argument.  Compare within one run:
//   build/bench/zyr-ah-bench --benchmark_filter='exp|ln|f2xm1' \
//     --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>

#include "fp/ext.h"

namespace {

using zyr::ext;

// The library's sequence before the integer steps.
ext exp_hw(ext x) {
    ext r;
    __asm__("fldl2e\n\tfmulp\n\tfld %%st(0)\n\tfrndint\n\tfxch\n\tfsub %%st(1), %%st\n\t"
            "f2xm1\n\tfld1\n\tfaddp\n\tfscale\n\tfstp %%st(1)"
            : "=t"(r)
            : "0"(x)
            : "st(1)", "st(2)");
    return r;
}
ext ln_hw(double x) {
    ext r;
    __asm__("fldln2\n\tfxch\n\tfyl2x" : "=t"(r) : "0"(static_cast<ext>(x)) : "st(1)");
    return r;
}
ext f2xm1_hw(ext f) {
    __asm__("f2xm1" : "+t"(f));
    return f;
}

// Exponents as zyr_psat forms them (ln 10 times -2 ... 5.5), pressures for
// zyr_tsat (1 Pa ... 100 kPa), and the reduced arguments f of F2XM1.
struct Args {
    std::array<ext, 1024> x, f;
    std::array<double, 1024> p;
    Args() {
        std::mt19937_64 g(12345);
        std::uniform_real_distribution<double> y(-2, 5.5), lp(0, 5), u(-0.5, 0.5);
        for (int i = 0; i < 1024; ++i) {
            x[i] = 2.302585092994045684L * y(g);
            p[i] = std::pow(10.0, lp(g));
            f[i] = u(g);
        }
    }
};
const Args& args() {
    static const Args a;
    return a;
}

// Each argument depends on the previous result (plus r - r, which is 0),
// so a search's chain of calls is timed, latency rather than throughput.
template <class T, size_t N, class F>
void run(benchmark::State& s, const std::array<T, N>& in, F f) {
    ext prev = 0;
    for (auto _ : s)
        for (const T& v : in) {
            const ext r = f(static_cast<T>(v + (prev - prev)));
            prev = r;
        }
    benchmark::DoNotOptimize(prev);
    s.SetItemsProcessed(static_cast<int64_t>(s.iterations()) * N);
}

// e^x as zyr_psat uses it, rounded to double, and as an extended value.
void BM_exp_soft(benchmark::State& s) { run(s, args().x, [](ext x) -> ext { return zyr::rd(zyr::exp(x)); }); }
void BM_exp_hw(benchmark::State& s) { run(s, args().x, [](ext x) -> ext { return zyr::rd(exp_hw(x)); }); }
void BM_exp_ext_soft(benchmark::State& s) { run(s, args().x, [](ext x) -> ext { return zyr::exp(x); }); }
void BM_exp_ext_hw(benchmark::State& s) { run(s, args().x, exp_hw); }
void BM_ln_soft(benchmark::State& s) { run(s, args().p, [](double x) { return zyr::ln(x); }); }
void BM_ln_hw(benchmark::State& s) { run(s, args().p, ln_hw); }
void BM_f2xm1_soft(benchmark::State& s) {
    run(s, args().f, [](ext f) { return zyr::hw::from_ext80(zyr::exp2m1(zyr::hw::to_ext80(f), zyr::kNearest)); });
}
void BM_f2xm1_hw(benchmark::State& s) { run(s, args().f, f2xm1_hw); }
// ln 10 from its table against FLDLN2 and FYL2X of 10.
void BM_ln10_table(benchmark::State& s) {
    for (auto _ : s) benchmark::DoNotOptimize(zyr::ln10());
}
void BM_ln10_hw(benchmark::State& s) {
    double ten = 10;
    for (auto _ : s) {
        benchmark::DoNotOptimize(ten);
        benchmark::DoNotOptimize(ln_hw(ten));
    }
}

BENCHMARK(BM_exp_soft);
BENCHMARK(BM_exp_hw);
BENCHMARK(BM_exp_ext_soft);
BENCHMARK(BM_exp_ext_hw);
BENCHMARK(BM_ln_soft);
BENCHMARK(BM_ln_hw);
BENCHMARK(BM_f2xm1_soft);
BENCHMARK(BM_f2xm1_hw);
BENCHMARK(BM_ln10_table);
BENCHMARK(BM_ln10_hw);

}  // namespace

// Costs of the property functions, the searches and the calculators.
// Run: build/bench/zyr-ah-bench   (compare ratios within one run)
#include <benchmark/benchmark.h>

#include <functional>

#include "air/solvers.h"

namespace {

constexpr double kP = 101325;

void BM_psat(benchmark::State& s) {
    double t = 20;
    for (auto _ : s) benchmark::DoNotOptimize(zyr_psat(t));
}
BENCHMARK(BM_psat);

void BM_tsat(benchmark::State& s) {
    double pv = 2000;
    for (auto _ : s) benchmark::DoNotOptimize(zyr_tsat(pv));
}
BENCHMARK(BM_tsat);

using zyr::Calc;

void BM_calc(benchmark::State& s, Calc F, double a, double b) {
    double o[7];
    for (auto _ : s) {
        benchmark::DoNotOptimize(F(a, b, kP, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6]));
        benchmark::ClobberMemory();
    }
}
BENCHMARK_CAPTURE(BM_calc, tsth, zyr_tsth, 25.0, 18.0);
BENCHMARK_CAPTURE(BM_calc, tshr, zyr_tshr, 20.0, 0.5);
BENCHMARK_CAPTURE(BM_calc, hrh, zyr_hrh, 0.5, 50.0);
BENCHMARK_CAPTURE(BM_calc, hth, zyr_hth, 50.0, 17.764);

// The wet-bulb search with the residual inlined into golden_min, against
// the same search through a type-erased std::function.
void BM_search_template(benchmark::State& s) {
    const zyr::th_of_tsom_residual r{20, 0.0072612339476751600, kP};
    for (auto _ : s) benchmark::DoNotOptimize(zyr::golden_min(zyr::kThOfTsom.a, 20.0, r));
}
BENCHMARK(BM_search_template);

void BM_search_function(benchmark::State& s) {
    const std::function<double(double)> r = zyr::th_of_tsom_residual{20, 0.0072612339476751600, kP};
    for (auto _ : s) benchmark::DoNotOptimize(zyr::golden_min(zyr::kThOfTsom.a, 20.0, r));
}
BENCHMARK(BM_search_function);

}  // namespace

BENCHMARK_MAIN();

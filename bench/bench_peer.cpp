// Against a peer: PsychroLib's C version (MIT), built from its own folder as
// a separate object and linked into the benchmark only.  Both libraries get
// the same 1024 mixed states, one state per iteration in turn, so each time
// is the mean cost of a call over that mix.
//   bench/ratios.py build/bench/zyr-ah-bench   (ratios of medians)
#include <benchmark/benchmark.h>

#include <cstddef>

#include "states.h"
#include "zyr_ah.h"

extern "C" {
#include "psychrolib.h"
}

namespace {

using zb::kP;
using zb::State;
using zb::states;

void BM_psat_zyr_ah(benchmark::State& s) {
    const auto& st = states();
    std::size_t i = 0;
    for (auto _ : s) benchmark::DoNotOptimize(zyr_psat(st[i++ & 1023].ts));
}

void BM_psat_psychrolib(benchmark::State& s) {
    SetUnitSystem(SI);
    const auto& st = states();
    std::size_t i = 0;
    for (auto _ : s) benchmark::DoNotOptimize(GetSatVapPres(st[i++ & 1023].ts));
}

// Each side completes the state as its own interface offers it: zyr_tshr
// with its seven outputs (wet bulb by search), PsychroLib's
// CalcPsychrometricsFromRelHum with its seven (wet bulb by bisection).
void BM_tshr_zyr_ah(benchmark::State& s) {
    const auto& st = states();
    std::size_t i = 0;
    double o[7];
    for (auto _ : s) {
        const State& x = st[i++ & 1023];
        benchmark::DoNotOptimize(zyr_tshr(x.ts, x.hr, kP, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6]));
        benchmark::ClobberMemory();
    }
}

void BM_tshr_psychrolib(benchmark::State& s) {
    SetUnitSystem(SI);
    const auto& st = states();
    std::size_t i = 0;
    double o[7];
    for (auto _ : s) {
        const State& x = st[i++ & 1023];
        CalcPsychrometricsFromRelHum(x.ts, x.hr, kP, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6]);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_psat_zyr_ah)->Name("peer/psat/zyr_ah");
BENCHMARK(BM_psat_psychrolib)->Name("peer/psat/psychrolib");
BENCHMARK(BM_tshr_zyr_ah)->Name("peer/tshr/zyr_ah");
BENCHMARK(BM_tshr_psychrolib)->Name("peer/tshr/psychrolib");

}  // namespace

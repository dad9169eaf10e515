// The batch path against one call at a time: zyr_tshr and zyr_hrh on 10^6
// random states each (the same states both ways), outputs into seven
// columns as the Python package and the tool keep them.  Items per second
// are states per second on one core.
//   bench/batch_ratios.py build/bench/zyr-ah-bench   (ratios of medians)
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "air/batch.h"

namespace {

constexpr std::size_t kStates = 1000000;

struct Columns {
    std::vector<double> a, b, p, out[7];
    std::vector<std::int32_t> status;
    double* cols[7];
};

// zyr_tshr: ts -20..50 degC, hr 0.05..1; zyr_hrh: hr 0.05..1, h -10..120
// kJ/kg; at sea level.
Columns& states(zyr::Calc c) {
    static Columns tshr, hrh;
    Columns& s = c == zyr_hrh ? hrh : tshr;
    if (s.a.empty()) {
        std::mt19937_64 g(c == zyr_hrh ? 2 : 1);
        std::uniform_real_distribution<double> ts(-20, 50), hr(0.05, 1), h(-10, 120);
        for (std::size_t i = 0; i < kStates; ++i) {
            s.a.push_back(c == zyr_hrh ? hr(g) : ts(g));
            s.b.push_back(c == zyr_hrh ? h(g) : hr(g));
        }
        s.p.assign(kStates, 101325);
        s.status.resize(kStates);
        for (int k = 0; k < 7; ++k) {
            s.out[k].resize(kStates);
            s.cols[k] = s.out[k].data();
        }
    }
    return s;
}

void single(benchmark::State& st, zyr::Calc c) {
    Columns& s = states(c);
    for (auto _ : st) {
        for (std::size_t i = 0; i < kStates; ++i)
            s.status[i] = c(s.a[i], s.b[i], s.p[i], &s.out[0][i], &s.out[1][i], &s.out[2][i], &s.out[3][i],
                            &s.out[4][i], &s.out[5][i], &s.out[6][i]);
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(static_cast<std::int64_t>(st.iterations() * kStates));
}

void batch(benchmark::State& st, zyr::Calc c) {
    Columns& s = states(c);
    for (auto _ : st) {
        zyr::batch(c, kStates, s.a.data(), s.b.data(), s.p.data(), s.cols, s.status.data());
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(static_cast<std::int64_t>(st.iterations() * kStates));
}

BENCHMARK_CAPTURE(single, tshr, zyr_tshr)->Name("batch/tshr/single")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(batch, tshr, zyr_tshr)->Name("batch/tshr/batch")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(single, hrh, zyr_hrh)->Name("batch/hrh/single")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(batch, hrh, zyr_hrh)->Name("batch/hrh/batch")->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

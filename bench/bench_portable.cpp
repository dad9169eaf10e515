// The software x87 unit against the x87 unit: the library built with
// ZYR_AH_PORTABLE (the build every CPU but x86 gets) loaded beside this
// build, both called through function pointers on the same 1024 mixed
// states, one state per iteration in turn.
//   bench/ratios.py build/bench/zyr-ah-bench   (ratios of medians)
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "air/catalog.h"
#include "states.h"
#include "zyr_ah.h"

namespace {

using zb::kP;
using zb::states;

using Psat = double (*)(double);
using zyr::Calc;

struct Library {
    Psat psat = nullptr;
    Calc tshr = nullptr;
    std::string error;
};

// This build's functions, and the software build's from its shared library
// (cross.portable builds it; its own symbols, loaded locally, do not mix
// with these).
const Library& x87() {
    static const Library lib{zyr_psat, zyr_tshr, ""};
    return lib;
}

const Library& software() {
    static const Library lib = [] {
        Library l;
        void* h = dlopen(ZYR_AH_PORTABLE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!h) {
            l.error = std::string("software build not loadable (build cross.portable): ") + dlerror();
            return l;
        }
        using Set = void (*)(unsigned);
        const auto set = reinterpret_cast<Set>(dlsym(h, "zyr_ah_set_control_word"));
        l.psat = reinterpret_cast<Psat>(dlsym(h, "zyr_psat"));
        l.tshr = reinterpret_cast<Calc>(dlsym(h, "zyr_tshr"));
        if (!set || !l.psat || !l.tshr) l.error = "not a software build: " ZYR_AH_PORTABLE_LIBRARY;
        return l;
    }();
    return lib;
}

void BM_psat(benchmark::State& s, const Library& (*which)()) {
    const Library& lib = which();
    if (!lib.error.empty()) return s.SkipWithError(lib.error.c_str());
    const auto& st = states();
    std::size_t i = 0;
    for (auto _ : s) benchmark::DoNotOptimize(lib.psat(st[i++ & 1023].ts));
}

void BM_tshr(benchmark::State& s, const Library& (*which)()) {
    const Library& lib = which();
    if (!lib.error.empty()) return s.SkipWithError(lib.error.c_str());
    const auto& st = states();
    std::size_t i = 0;
    double o[7];
    for (auto _ : s) {
        const zb::State& x = st[i++ & 1023];
        benchmark::DoNotOptimize(lib.tshr(x.ts, x.hr, kP, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6]));
        benchmark::ClobberMemory();
    }
}

BENCHMARK_CAPTURE(BM_psat, x87, x87)->Name("portable/psat/x87");
BENCHMARK_CAPTURE(BM_psat, software, software)->Name("portable/psat/software");
BENCHMARK_CAPTURE(BM_tshr, x87, x87)->Name("portable/tshr/x87");
BENCHMARK_CAPTURE(BM_tshr, software, software)->Name("portable/tshr/software");

}  // namespace

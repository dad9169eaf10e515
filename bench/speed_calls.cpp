// zyr_psat and zyr_tshr timed on the comparative benchmarks' 1024 mixed
// states (states.h) by a plain program that every target builds: the x87
// build, the software unit's builds (x86-64 with ZYR_AH_PORTABLE, ARM64),
// and WebAssembly, run under Node.js.  bench/targets.py runs them in turn
// and compares.  Prints nanoseconds per call, the median of the
// repetitions, after a warm-up that gives a JIT (V8) its optimised code.
// Times are the thread's CPU time: on a shared machine a program waits for
// a CPU, and the wall clock counts the wait (five times the work in some
// runs on the development machine).  Node.js's WASI reads the same clock;
// on Windows, whose thread times advance in scheduler ticks, it is the wall
// clock.
//   zyr-ah-speed [REPETITIONS]   (default 15)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "states.h"
#include "zyr_ah.h"

namespace {

// The calling thread's CPU time, in nanoseconds.
double cpu_ns() {
#if defined(_WIN32)
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now().time_since_epoch()).count();
#else
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return 1e9 * static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec);
#endif
}

volatile double sink;  // keeps the results observable

// One pass: zyr_psat on every state's dry bulb `laps` times.
double psat_pass(int laps) {
    const auto& st = zb::states();
    double s = 0;
    for (int k = 0; k < laps; ++k)
        for (const zb::State& x : st) s += zyr_psat(x.ts);
    return s;
}

// One pass: zyr_tshr on every state once, all seven outputs.
double tshr_pass() {
    const auto& st = zb::states();
    double s = 0, o[7];
    for (const zb::State& x : st) {
        zyr_tshr(x.ts, x.hr, zb::kP, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6]);
        s += o[1];
    }
    return s;
}

// Nanoseconds per call of one timed pass of `calls` calls.
template <class F>
double time_pass(F pass, double calls) {
    const double t0 = cpu_ns();
    sink = pass();
    return (cpu_ns() - t0) / calls;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int reps = argc > 1 ? std::atoi(argv[1]) : 15;
    if (reps < 1) {
        std::fprintf(stderr, "usage: zyr-ah-speed [REPETITIONS]\n");
        return 2;
    }
    const double n = static_cast<double>(zb::states().size());
    constexpr int kLaps = 64;
    for (const double t0 = cpu_ns(); cpu_ns() - t0 < 300e6;) {
        sink = psat_pass(4);
        sink = tshr_pass();
    }
    std::vector<double> psat, tshr;
    for (int r = 0; r < reps; ++r) {
        psat.push_back(time_pass([] { return psat_pass(kLaps); }, kLaps * n));
        tshr.push_back(time_pass(tshr_pass, n));
    }
    std::printf("psat %.2f\ntshr %.2f\n", median(psat), median(tshr));
    return 0;
}

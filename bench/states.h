// The mixed states the comparative benchmarks share: ts -20..50 degC,
// hr 0.05..1, at sea level, the range every library compared serves.
#ifndef ZYR_AH_BENCH_STATES_H
#define ZYR_AH_BENCH_STATES_H

#include <array>
#include <random>

namespace zb {

constexpr double kP = 101325;

struct State {
    double ts, hr;
};

inline const std::array<State, 1024>& states() {
    static const std::array<State, 1024> s = [] {
        std::array<State, 1024> a{};
        std::mt19937_64 rng(20240611);
        std::uniform_real_distribution<double> ts(-20, 50), hr(0.05, 1);
        for (auto& x : a) x = {ts(rng), hr(rng)};
        return a;
    }();
    return s;
}

}  // namespace zb

#endif  // ZYR_AH_BENCH_STATES_H

// Many threads calling every export at once, each under control words of its
// own and with its own output variables, must get exactly what one thread
// gets alone: the library keeps no state that calls could share.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include "fuzz/exports.h"
#include "testutil.h"

namespace {

using zx::kExports;
using zx::kNumExports;
using zx::kSlots;

constexpr int kThreads = 8;
constexpr int kCallsPerExport = 2000;
constexpr double kP = 101325;

struct Call {
    int fn;
    std::uint16_t cw;
    double a, b, c;
};

struct Result {
    std::uint64_t r;
    std::uint64_t out[kSlots];
    bool operator==(const Result& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
};

// Inputs across the range of real states, with some NaN, infinities and
// zeros, and the control words a host may run: 64/53/24-bit precision, all
// four roundings.  Every export kCallsPerExport times, in random order.
std::vector<Call> make_calls() {
    std::mt19937_64 rng(20261214);
    std::uniform_real_distribution<double> temp(-30, 60), frac(0, 1.2), om(0, 0.03), h(-20, 150), p(6e4, 1.2e5);
    const double odd[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(), 0.0, -0.0};
    const std::uint16_t cws[] = {zx::masked_cw(3, 0), zx::masked_cw(2, 0), zx::masked_cw(0, 0),
                                 zx::masked_cw(3, 1), zx::masked_cw(3, 2), zx::masked_cw(2, 3)};
    std::vector<Call> calls;
    for (int fn = 0; fn < kNumExports; ++fn) {
        for (int i = 0; i < kCallsPerExport; ++i) {
            Call c{fn, cws[rng() % std::size(cws)], temp(rng), 0, rng() % 4 ? kP : p(rng)};
            // second input by what it is for this export: fraction, ratio, enthalpy or temperature
            switch (rng() % 4) {
            case 0: c.b = frac(rng); break;
            case 1: c.b = om(rng); break;
            case 2: c.b = h(rng); break;
            default: c.b = temp(rng); break;
            }
            if (rng() % 50 == 0) c.a = odd[rng() % std::size(odd)];
            if (rng() % 50 == 0) c.b = odd[rng() % std::size(odd)];
            calls.push_back(c);
        }
    }
    std::shuffle(calls.begin(), calls.end(), rng);
    return calls;
}

Result run(const Call& c) {
    double out[kSlots];
    std::fill(std::begin(out), std::end(out), std::numeric_limits<double>::quiet_NaN());
    double* const slot[kSlots] = {&out[0], &out[1], &out[2], &out[3], &out[4], &out[5], &out[6]};
    Result r;
    {
        zt::ScopedCw cw(c.cw);
        r.r = zx::invoke(kExports[c.fn], c.a, c.b, c.c, slot);
    }
    std::memcpy(r.out, out, sizeof out);
    return r;
}

struct Mismatches {
    long count = 0;
    long first = -1;
};

// Each thread runs every call once, starting at index offset(t) and wrapping
// round, so that either all threads run the same export at the same moment
// (offset 0) or different ones do.
void check_against_single_thread(std::size_t (*offset)(int thread, std::size_t n)) {
    const std::vector<Call> calls = make_calls();
    std::vector<Result> want;
    want.reserve(calls.size());
    for (const Call& c : calls) want.push_back(run(c));

    std::vector<std::vector<Result>> got(kThreads, std::vector<Result>(calls.size()));
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            ready.fetch_add(1);
            while (ready.load() < kThreads) std::this_thread::yield();  // start together
            const std::size_t n = calls.size();
            for (std::size_t k = 0, i = offset(t, n); k < n; ++k, i = (i + 1) % n) got[t][i] = run(calls[i]);
        });
    }
    for (auto& th : threads) th.join();

    for (int t = 0; t < kThreads; ++t) {
        Mismatches m;
        for (std::size_t i = 0; i < calls.size(); ++i)
            if (!(got[t][i] == want[i]) && m.count++ == 0) m.first = static_cast<long>(i);
        if (m.count == 0) continue;
        const Call& c = calls[m.first];
        ADD_FAILURE() << "thread " << t << ": " << m.count << " of " << calls.size()
                      << " calls differ from the single-thread results; first: " << kExports[c.fn].name << "("
                      << zt::show(c.a) << ", " << zt::show(c.b) << ", " << zt::show(c.c) << ") under control word "
                      << std::hex << c.cw;
    }
}

TEST(Threads, ConcurrentCallsMatchSingleThreadBitForBit) {
    check_against_single_thread([](int t, std::size_t n) { return n * t / kThreads; });
}

TEST(Threads, SameCallsAtTheSameMomentMatchSingleThread) {
    check_against_single_thread([](int, std::size_t) -> std::size_t { return 0; });
}

// Results must not depend on the thread: a computation handed to another
// thread gives the bits of the reference above, and the reference is itself
// reproducible.  Guards the comparison against a run() that reads garbage.
TEST(Threads, ReferenceIsReproducibleAndComplete) {
    const Call c{0, zx::masked_cw(3, 0), 20, 0.5, kP};  // zyr_tshr(20, 0.5, 101325)
    const Result here = run(c);
    Result there{};
    std::thread([&] { there = run(c); }).join();
    EXPECT_TRUE(here == there);
    EXPECT_EQ(static_cast<std::int32_t>(here.r), ZYR_AH_OK);
    for (int s = 0; s < kSlots; ++s) EXPECT_FALSE(std::isnan(zt::from_bits(here.out[s]))) << "slot " << s;
    EXPECT_TRUE(zt::same(zt::from_bits(here.out[zx::TS]), 20));
    EXPECT_TRUE(zt::same(zt::from_bits(here.out[zx::HR]), 0.5));
}

}  // namespace

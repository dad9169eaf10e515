// The batch path against single calls: every calculator on random states,
// bit for bit in the status and all seven outputs (those a failing call
// leaves alone included), under 64- and 53-bit precision and a directed
// rounding; states whose searches stop early or run to the limit, fail,
// or meet NaN, mixed in one batch.  ZYR_AH_BATCH_COUNT sets the states per
// calculator and control word (default 10^5).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "fuzz/exports.h"
#include "testutil.h"
#include "traps.h"
#include "air/batch.h"

namespace {

using zx::kExports;
using zx::kSlots;

std::size_t count() { return zt::env_count("ZYR_AH_BATCH_COUNT", 100000); }

// Inputs for a calculator by what its two given properties are.
struct Inputs {
    std::vector<double> a, b, p;
};

double draw(zyr_ah_quantity q, std::mt19937_64& g) {
    std::uniform_real_distribution<double> u(0, 1);
    switch (zyr_ah_quantities[q].kind) {
        case ZYR_TEMPERATURE: return -35 + 95 * u(g);  // degC
        case ZYR_FRACTION: return 1.1 * u(g);          // relative humidity
        case ZYR_HUMIDITY_RATIO: return 0.04 * u(g);
        case ZYR_ENTHALPY: return -30 + 200 * u(g);
        default: return 0.7 + 0.3 * u(g);  // specific volume
    }
}

Inputs make_inputs(const zx::Export& e, std::size_t n, std::uint64_t seed) {
    const zyr_ah_quantity ka = e.row->in[0], kb = e.row->in[1];
    std::mt19937_64 g(seed);
    Inputs in;
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // Odd inputs now and then: NaN and infinite values, zeros, a search's
    // answer at 0 degC (saturated air at 0, which runs to the iteration
    // limit), the wet-bulb interval's end (-25) and beyond it.
    const double odd[] = {nan, inf, -inf, 0.0, -0.0, -25.0, -30.0, 1.0, 100.0};
    for (std::size_t i = 0; i < n; ++i) {
        double a = draw(ka, g), b = draw(kb, g), p = g() % 4 ? 101325 : 50000 + 70000 * (g() % 1000) / 1000.0;
        switch (g() % 64) {
            case 0: a = odd[g() % 9]; break;
            case 1: b = odd[g() % 9]; break;
            case 2: p = odd[g() % 4]; break;
            case 3: a = 0, b = (ka == ZYR_TS && kb == ZYR_HR) ? 1 : b; break;
            default: break;
        }
        in.a.push_back(a);
        in.b.push_back(b);
        in.p.push_back(p);
    }
    return in;
}

// Status and outputs of n states, the outputs filled with a sentinel first.
struct States {
    std::vector<std::int32_t> status;
    std::vector<double> out[kSlots];
    explicit States(std::size_t n) : status(n, 7) {
        for (int k = 0; k < kSlots; ++k) out[k].assign(n, -7777.5 - k);
    }
    double* const* columns() {
        for (int k = 0; k < kSlots; ++k) cols[k] = out[k].data();
        return cols;
    }
    double* cols[kSlots];
};

// The first differing state, or -1.
long first_difference(const States& x, const States& y) {
    for (std::size_t i = 0; i < x.status.size(); ++i) {
        bool differ = x.status[i] != y.status[i];
        for (int k = 0; k < kSlots; ++k) differ |= zt::bits(x.out[k][i]) != zt::bits(y.out[k][i]);
        if (differ) return static_cast<long>(i);
    }
    return -1;
}

// One calculator under one control word: the batch against single calls.
std::string compare(const zx::Export& e, std::uint16_t cw, std::size_t n, std::uint64_t seed) {
    const Inputs in = make_inputs(e, n, seed);
    States single(n), batched(n);
    zt::ScopedCw scope(cw);
    for (std::size_t i = 0; i < n; ++i) {
        single.status[i] = e.calc(in.a[i], in.b[i], in.p[i], &single.out[0][i], &single.out[1][i], &single.out[2][i],
                                  &single.out[3][i], &single.out[4][i], &single.out[5][i], &single.out[6][i]);
    }
    zyr::batch(e.calc, n, in.a.data(), in.b.data(), in.p.data(), batched.columns(), batched.status.data());
    const long i = first_difference(single, batched);
    if (i < 0) return "";
    char buf[256];
    std::snprintf(buf, sizeof buf, "%s cw %04x state %ld (%.17g, %.17g, %.17g): status %d/%d, th %a/%a", e.name,
                  cw, i, in.a[i], in.b[i], in.p[i], single.status[i], batched.status[i], single.out[1][i],
                  batched.out[1][i]);
    return buf;
}

// Every calculator, in parallel, under one control word.
void compare_all(std::uint16_t cw, std::size_t n) {
    std::vector<std::string> failures(std::size(kExports));
    std::vector<std::thread> threads;
    std::atomic<std::size_t> next{0};
    const unsigned workers = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    for (unsigned w = 0; w < workers; ++w)
        threads.emplace_back([&] {
            for (std::size_t j; (j = next++) < std::size(kExports);)
                if (kExports[j].calc) failures[j] = compare(kExports[j], cw, n, 1000 * cw + j);
        });
    for (auto& t : threads) t.join();
    for (const auto& f : failures) EXPECT_TRUE(f.empty()) << f;
}

TEST(Batch, MatchesSingleCallsAt64BitPrecision) { compare_all(zt::kCw64, count()); }
TEST(Batch, MatchesSingleCallsAt53BitPrecision) { compare_all(zt::kCw53, count()); }
TEST(Batch, MatchesSingleCallsRoundingDown) { compare_all(zt::kCw64 | zt::kRcDown, count() / 10); }
TEST(Batch, MatchesSingleCallsAt24BitPrecisionRoundingUp) { compare_all(0x007F | zt::kRcUp, count() / 20); }

// Sizes around the block and the lanes, down to none.
TEST(Batch, AnyNumberOfStates) {
    zt::ScopedCw scope(zt::kCw64);
    for (std::size_t n : {0u, 1u, 2u, 3u, 5u, 255u, 256u, 257u, 1000u}) {
        const Inputs in = make_inputs(kExports[0], n, n);
        States single(n), batched(n);
        for (std::size_t i = 0; i < n; ++i)
            single.status[i] = zyr_tshr(in.a[i], in.b[i], in.p[i], &single.out[0][i], &single.out[1][i],
                                        &single.out[2][i], &single.out[3][i], &single.out[4][i], &single.out[5][i],
                                        &single.out[6][i]);
        zyr::batch(zyr_tshr, n, in.a.data(), in.b.data(), in.p.data(), batched.columns(), batched.status.data());
        EXPECT_EQ(first_difference(single, batched), -1) << n << " states";
    }
}

// With an exception unmasked the batch is a loop of single calls: a NaN
// pressure in the third state traps at that state's wet-bulb search, with
// the first two states complete and the third written up to that step.
TEST(Batch, UnmaskedExceptionSurfacesAtTheStateThatRaisesIt) {
    if (!zt::kX87) GTEST_SKIP() << "the software unit never traps";
    if (zt::emulated_x87_without_traps()) GTEST_SKIP() << zt::kEmulatedTraps;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double a[] = {20, 25, 20, 30}, b[] = {0.5, 0.4, 0.5, 0.3}, p[] = {101325, 101325, nan, 101325};
    States s(4);
    const zt::Outcome o = zt::under_cw(zt::kCw64Traps, [&] {
        zyr::batch(zyr_tshr, 4, a, b, p, s.columns(), s.status.data());
    });
    ASSERT_TRUE(o.trapped);
    EXPECT_EQ(o.code, FPE_FLTINV);
    EXPECT_EQ(s.status[0], ZYR_AH_OK);
    EXPECT_EQ(s.status[1], ZYR_AH_OK);
    EXPECT_EQ(s.status[2], 7) << "no status for the trapping state";
    EXPECT_TRUE(zt::same(s.out[zx::TS][2], 20)) << "written before the search";
    EXPECT_TRUE(zt::same(s.out[zx::TH][2], -7777.5 - zx::TH)) << "the search's result";
    EXPECT_TRUE(zt::same(s.out[zx::TS][3], -7777.5 - zx::TS)) << "a later state";
}

}  // namespace

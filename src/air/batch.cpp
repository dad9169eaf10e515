// The batch path: many states of one calculator at a time, for hosts with
// columns of data (the tool's batch mode, the Python package).  A search is
// a chain of dependent steps, and one search keeps the CPU waiting on the
// step before; several searches advanced side by side fill those waits.
// Each state goes through exactly the operations of a single call, in the
// same order; only the interleaving of different states' operations
// changes, which no result can see while every exception is masked.
#include <cstring>
#include <type_traits>
#include <utility>

#include "air/batch.h"
#include "air/calculators.h"
#include "air/catalog.h"
#include "air/solvers.h"

#define PASS ts_, th_, tr_, hr_, om_, v_, h_

namespace zyr {
namespace {

// Searches advanced together: chosen by measurement (bench/bench_batch.cpp).
constexpr int kLanes = 4;

// One search in progress: golden_min's state, the point it evaluates this
// round and where that value goes.
struct Lane {
    double x[2], f[2];  // x1, x2 and their residuals
    double d, r;
    double point;
    std::size_t id;
    std::uint16_t k;
    int phase;  // 0: f1 is next, 1: f2, 2: iterating
    int slot;   // 0: the value is f1, 1: f2
    bool live;
};

// Residuals with a saturation pressure are evaluated in three stages over
// all lanes (from_psat); the rest whole.
template <class R>
auto has_stages(int) -> decltype(std::declval<const R&>().from_psat(0.0, 0.0, std::declval<double&>()),
                                 std::true_type{});
template <class R>
std::false_type has_stages(long);

// The residuals at the lanes' points: the x87 halves of their saturation
// pressures, then the integer exponentials, then the rest, so that the
// lanes' dependency chains run side by side.  CW is the control word fixed
// at compile time, 0 for the one each residual read.
template <unsigned CW, class R>
void evaluate(Lane* lanes, const R* res) {
    using X = ext_under<CW ? CW : kThreadWord>;
    if constexpr (decltype(has_stages<R>(0))::value) {
        ExpArg y[kLanes] = {};
        double ps[kLanes] = {};
#pragma GCC unroll 16
        for (int i = 0; i < kLanes; ++i)
            if (lanes[i].live) y[i] = psat_y<X>(lanes[i].point, CW ? CW : res[lanes[i].id].cw);
#pragma GCC unroll 16
        for (int i = 0; i < kLanes; ++i)
            if (lanes[i].live) ps[i] = rd_exp(y[i], CW ? CW : res[lanes[i].id].cw);
#pragma GCC unroll 16
        for (int i = 0; i < kLanes; ++i)
            if (lanes[i].live) res[lanes[i].id].template from_psat<X>(lanes[i].point, ps[i], lanes[i].f[lanes[i].slot]);
    } else {
#pragma GCC unroll 16
        for (int i = 0; i < kLanes; ++i)
            if (lanes[i].live) res[lanes[i].id](lanes[i].point, lanes[i].f[lanes[i].slot]);
    }
}

// golden_min over the intervals a[i] -> b[i] with the residuals res[i],
// results into out[i]: each search the steps of golden_min in its order.
// The side a search keeps is data (an index), not a branch, since it is as
// likely either way and a mispredicted branch would discard the other
// lanes' work too.
template <unsigned CW, class R>
void searches(std::size_t n, const double* a, const double* b, const R* res, double* out) {
    using X = ext_under<CW ? CW : kThreadWord>;
    Lane lanes[kLanes];
    std::size_t next = 0;
    int live = 0;
    const auto start = [&](Lane& l) {
        l.live = next < n;
        if (!l.live) return;
        const std::size_t id = next++;
        ++live;
        l.id = id;
        golden_start<X>(a[id], b[id], l.r, l.d, l.x[0], l.x[1]);
        l.phase = 0;
    };
    for (Lane& l : lanes) start(l);
    while (live) {
        for (Lane& l : lanes) {
            if (!l.live) continue;
            if (l.phase < 2) {
                l.slot = l.phase;
                l.point = l.x[l.phase];
                continue;
            }
            rd_to(l.d, X(l.d) * l.r);
            const unsigned keep_b = gt(&l.f[0], &l.f[1]);
            // Keep the b side: x1 <- x2, new x2 = x1 + d.  The a side:
            // x2 <- x1, new x1 = x2 - d, formed as x2 + (-d), the same sum
            // rounded alike (but for a NaN d, whose sign the sum would keep).
            const double base = l.x[keep_b ^ 1];
            l.x[keep_b ^ 1] = l.x[keep_b];
            l.f[keep_b ^ 1] = l.f[keep_b];
            std::uint64_t du;
            std::memcpy(&du, &l.d, 8);
            if (__builtin_expect((du << 1) > (std::uint64_t(0x7FF) << 53), 0)) {
                if (keep_b)
                    rd_to(l.x[1], X(base) + l.d);
                else
                    rd_to(l.x[0], X(base) - l.d);
            } else {
                du ^= static_cast<std::uint64_t>(keep_b ^ 1) << 63;
                double step;
                std::memcpy(&step, &du, 8);
                rd_to(l.x[keep_b], X(base) + step);
            }
            l.slot = static_cast<int>(keep_b);
            l.point = l.x[keep_b];
        }
        evaluate<CW>(lanes, res);
        for (Lane& l : lanes) {
            if (!l.live) continue;
            if (l.phase < 2) {
                if (++l.phase == 2) l.k = 1;
                continue;
            }
            ++l.k;
            if (golden_converged<X>(l.x[0], l.x[1]) || !(l.k < kGoldenMaxIterations)) {
                out[l.id] = golden_result<X>(l.x[0], l.x[1]);
                --live;
                start(l);
            }
        }
    }
}

// The same under the control word cw: fixed at compile time where it is
// one of the common ones, as the single calls do.
//
// The software unit gains nothing from lanes: each of its operations is a
// long run of integer instructions that keeps the CPU's units busy on its
// own, so side-by-side searches only add the lanes' bookkeeping (measured:
// 0.84 times the states per second of one search at a time).  It runs the
// searches one after the other, as the single calls do.
template <class R>
void searches(unsigned cw, std::size_t n, const double* a, const double* b, const R* res, double* out) {
    if (!ZYR_AH_X87) {
        for (std::size_t i = 0; i < n; ++i) {
            if constexpr (decltype(has_stages<R>(0))::value)
                out[i] = golden_min_cw(a[i], b[i], res[i]);
            else
                out[i] = golden_min(a[i], b[i], res[i]);
        }
        return;
    }
    switch (cw & 0xF00) {
        case 0x300: return searches<0x37F>(n, a, b, res, out);
        case 0x200: return searches<0x27F>(n, a, b, res, out);
        default: return searches<0>(n, a, b, res, out);
    }
}

constexpr int kBlock = WetQueue::kCapacity;

// The queued wet-bulb searches of a block, th_of_tsom(ts, om, p) each.
void run(WetQueue& q, unsigned cw) {
    double a[kBlock], th[kBlock];
    th_of_tsom_residual res[kBlock];
    for (int i = 0; i < q.n; ++i) {
        a[i] = kThOfTsom.a;
        res[i] = {q.ts[i], q.om[i], q.p[i], cw};
    }
    searches(cw, static_cast<std::size_t>(q.n), a, q.ts, res, th);
    for (int i = 0; i < q.n; ++i) *q.th[i] = th[i];
    q.n = 0;
}

}  // namespace

void batch(Calc c, std::size_t n, const double* a, const double* b, const double* p, double* const out[7],
           std::int32_t* status) {
    const unsigned cw = control_word();
    const auto outs = [&](std::size_t i, auto f) {
        return f(&out[0][i], &out[1][i], &out[2][i], &out[3][i], &out[4][i], &out[5][i], &out[6][i]);
    };
    // Where an exception is unmasked, it must surface at the state and the
    // step of a single call; and a calculator without a search gains nothing.
    const catalog::Export* e = catalog::find(c);
    if ((cw & 0x3F) != 0x3F || !e || (e->search == ZYR_NO_SEARCH && !catalog::wet_search(*e))) {
        for (std::size_t i = 0; i < n; ++i)
            status[i] = outs(i, [&](ZYR_AH_OUTS) { return c(a[i], b[i], p[i], PASS); });
        return;
    }
    WetQueue wet;
    for (std::size_t at = 0; at < n; at += kBlock) {
        const int m = static_cast<int>(n - at < kBlock ? n - at : kBlock);
        if (e->search == ZYR_NO_SEARCH) {
            const QueuedCalc q = queued(*e);
            for (std::size_t i = at; i < at + m; ++i)
                status[i] = outs(i, [&](ZYR_AH_OUTS) { return q(wet, a[i], b[i], p[i], PASS); });
        } else {
            // The first half of each call, the dry-bulb searches side by side,
            // then the second half (zyr_hrh's ends in a queued wet bulb).
            double lo[kBlock], hi[kBlock], ts[kBlock];
            const auto dry_bulb = [&](auto* res, auto first, auto make, auto then) {
                for (int j = 0; j < m; ++j) {
                    first(at + j);
                    make(at + j, lo[j], hi[j], res[j]);
                }
                searches(cw, static_cast<std::size_t>(m), lo, hi, res, ts);
                for (int j = 0; j < m; ++j) status[at + j] = then(at + j, ts[j]);
            };
            const double *th = out[1], *hr = out[3], *h = out[6];  // read back
            if (e->search == ZYR_TS_OF_HRH) {
                ts_of_hrh_residual res[kBlock];
                dry_bulb(
                    res, [&](std::size_t i) { hrh_first(a[i], b[i], &out[3][i], &out[6][i]); },
                    [&](std::size_t i, double& x0, double& x1, ts_of_hrh_residual& r) {
                        x0 = kTsOfHrh.a, x1 = kTsOfHrh.b, r = {hr[i], h[i], p[i], cw};
                    },
                    [&](std::size_t i, double t) {
                        return outs(i, [&](ZYR_AH_OUTS) { return hrh_then(wet, t, p[i], PASS); });
                    });
            } else if (e->search == ZYR_TS_OF_HRTH) {
                ts_of_hrth_residual res[kBlock];
                dry_bulb(
                    res, [&](std::size_t i) { hrth_first(a[i], b[i], &out[3][i], &out[1][i]); },
                    [&](std::size_t i, double& x0, double& x1, ts_of_hrth_residual& r) {
                        x0 = kTsOfHrth.a, x1 = kTsOfHrth.b, r = make_ts_of_hrth_residual(hr[i], th[i], p[i]);
                    },
                    [&](std::size_t i, double t) {
                        return outs(i, [&](ZYR_AH_OUTS) { return hrth_then(t, p[i], PASS); });
                    });
            } else {
                ts_of_hth_residual res[kBlock];
                dry_bulb(
                    res, [&](std::size_t i) { hth_first(a[i], b[i], &out[6][i], &out[1][i]); },
                    [&](std::size_t i, double& x0, double& x1, ts_of_hth_residual& r) {
                        x0 = th[i], x1 = kTsOfHth.b, r = make_ts_of_hth_residual(h[i], th[i], p[i]);
                    },
                    [&](std::size_t i, double t) {
                        return outs(i, [&](ZYR_AH_OUTS) { return hth_then(t, p[i], PASS); });
                    });
            }
        }
        run(wet, cw);
    }
}

}  // namespace zyr

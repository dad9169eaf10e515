#!/usr/bin/env python3
"""Ratios of zyr_ah's times to PsychroLib's, from one benchmark run.

    bench/peer_ratios.py build/bench/zyr-ah-bench [--repetitions N] [--json OUT]
    bench/peer_ratios.py --from SAVED.json

Runs the peer/ benchmarks with their repetitions randomly interleaved (so
that a change in machine load falls on both sides alike), then prints, per
function, the median time of each library and zyr_ah's time as a multiple of
PsychroLib's: below 1 zyr_ah is faster.
"""
import sys

from bench_report import medians, report


def main():
    r = report(__doc__.split("\n")[0], "peer/", 60, ["--benchmark_min_time=0.05"])
    scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}
    unit = medians(r, "peer", "time_unit")
    m = {k: t * scale[unit[k]] for k, t in medians(r, "peer", "real_time").items()}
    fns = sorted({fn for fn, _ in m})
    if not fns:
        sys.exit("no peer/ benchmarks in the report (built without PsychroLib?)")
    print(f"{'function':10} {'zyr_ah':>12} {'psychrolib':>12} {'ratio':>7}")
    for fn in fns:
        z, p = m.get((fn, "zyr_ah")), m.get((fn, "psychrolib"))
        if z is None or p is None:
            continue
        print(f"{fn:10} {z:10.1f}ns {p:10.1f}ns {z / p:6.2f}x")


if __name__ == "__main__":
    main()

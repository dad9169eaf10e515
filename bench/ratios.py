#!/usr/bin/env python3
"""Ratios of times from one benchmark run, for the comparative benchmarks.

    bench/ratios.py build/bench/zyr-ah-bench [--repetitions N] [--json OUT]
    bench/ratios.py --from SAVED.json

Runs the comparative benchmarks with their repetitions randomly interleaved
(so that a change in machine load falls on both sides alike), then prints,
per group and function, the median CPU time of each side and the first
side's time as a multiple of the second's.  CPU time, not the wall clock:
on a shared machine a benchmark waits for a CPU, and the wall clock counts
the wait.

    peer/       zyr_ah against PsychroLib's C version (below 1: zyr_ah faster)
    portable/   the software x87 unit (ZYR_AH_PORTABLE) against the x87 unit
"""
import sys

from bench_report import medians, report

GROUPS = {"peer": ("zyr_ah", "psychrolib"), "portable": ("software", "x87")}


def main():
    run = report(__doc__.split("\n")[0], "(" + "|".join(GROUPS) + ")/", 60, ["--benchmark_min_time=0.05"])
    m = {group: medians(run, group, "cpu_time") for group in GROUPS}
    if not any(m.values()):
        sys.exit("no comparative benchmarks in the report (built without PsychroLib or the software build?)")
    for group, (first, second) in GROUPS.items():
        fns = sorted({fn for fn, _ in m[group]})
        if not fns:
            continue
        print(f"{group + '/':10} {first:>12} {second:>12} {'ratio':>7}")
        for fn in fns:
            x, y = m[group].get((fn, first)), m[group].get((fn, second))
            if x is not None and y is not None:
                print(f"  {fn:8} {x:10.1f}ns {y:10.1f}ns {x / y:6.2f}x")


if __name__ == "__main__":
    main()

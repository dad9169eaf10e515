#!/usr/bin/env python3
"""The batch path's throughput against one call at a time, from one run.

    bench/batch_ratios.py build/bench/zyr-ah-bench [--repetitions N] [--json OUT]
    bench/batch_ratios.py --from SAVED.json

Runs the batch/ benchmarks (zyr_tshr and zyr_hrh on 10^6 random states,
each way) with their repetitions randomly interleaved, then prints per
calculator the median states per second on one core of each way and the
batch's speed-up: above 1 the batch path is faster.
"""
import sys

from bench_report import medians, report


def main():
    m = medians(report(__doc__.split("\n")[0], "batch/", 5), "batch", "items_per_second")
    fns = sorted({fn for fn, _ in m})
    if not fns:
        sys.exit("no batch/ benchmarks in the report")
    print(f"{'calculator':10} {'single':>14} {'batch':>14} {'speed-up':>9}   (states per second, one core)")
    for fn in fns:
        s, b = m.get((fn, "single")), m.get((fn, "batch"))
        if s is None or b is None:
            continue
        print(f"{fn:10} {s:14,.0f} {b:14,.0f} {b / s:8.2f}x")


if __name__ == "__main__":
    main()

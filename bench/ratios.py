#!/usr/bin/env python3
"""Ratios of times from one benchmark run, for the comparative benchmarks.

    bench/ratios.py build/bench/zyr-ah-bench [--repetitions N] [--json OUT]
    bench/ratios.py --from SAVED.json

Runs the comparative benchmarks with their repetitions randomly interleaved
(so that a change in machine load falls on both sides alike), then prints,
per group and function, the median time of each side and the first side's
time as a multiple of the second's:

    peer/       zyr_ah against PsychroLib's C version (below 1: zyr_ah faster)
    portable/   the software x87 unit (ZYR_AH_PORTABLE) against the x87 unit
"""
import argparse
import json
import subprocess
import sys

GROUPS = {"peer": ("zyr_ah", "psychrolib"), "portable": ("software", "x87")}


def run(exe, repetitions):
    out = subprocess.run(
        [exe, "--benchmark_filter=^(" + "|".join(GROUPS) + ")/", f"--benchmark_repetitions={repetitions}",
         "--benchmark_enable_random_interleaving=true", "--benchmark_min_time=0.05",
         "--benchmark_report_aggregates_only=true", "--benchmark_format=json"],
        check=True, stdout=subprocess.PIPE, text=True).stdout
    return json.loads(out)


def medians(report):
    """{(group, function, side): median real time in ns} from a benchmark JSON report."""
    scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}
    m = {}
    for b in report["benchmarks"]:
        group = b["run_name"].split("/")[0]
        if b.get("aggregate_name") != "median" or group not in GROUPS or b.get("error_occurred"):
            continue
        _, fn, side = b["run_name"].split("/")[:3]
        m[group, fn, side] = b["real_time"] * scale[b["time_unit"]]
    return m


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("bench", nargs="?", help="the zyr-ah-bench program")
    ap.add_argument("--repetitions", type=int, default=60)
    ap.add_argument("--json", help="also save the run's JSON report here")
    ap.add_argument("--from", dest="saved", help="read a saved JSON report instead of running")
    a = ap.parse_args()
    if bool(a.bench) == bool(a.saved):
        ap.error("give the benchmark program or --from a saved report")
    if a.saved:
        with open(a.saved) as f:
            report = json.load(f)
    else:
        report = run(a.bench, a.repetitions)
        if a.json:
            with open(a.json, "w") as f:
                json.dump(report, f, indent=1)
    m = medians(report)
    if not m:
        sys.exit("no comparative benchmarks in the report (built without PsychroLib or the software build?)")
    for group, (first, second) in GROUPS.items():
        fns = sorted({fn for g, fn, _ in m if g == group})
        if not fns:
            continue
        print(f"{group + '/':10} {first:>12} {second:>12} {'ratio':>7}")
        for fn in fns:
            x, y = m.get((group, fn, first)), m.get((group, fn, second))
            if x is not None and y is not None:
                print(f"  {fn:8} {x:10.1f}ns {y:10.1f}ns {x / y:6.2f}x")


if __name__ == "__main__":
    main()

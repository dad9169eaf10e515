#!/usr/bin/env python3
"""Ratios of zyr_ah's times to PsychroLib's, from one benchmark run.

    bench/peer_ratios.py build/bench/zyr-ah-bench [--repetitions N] [--json OUT]
    bench/peer_ratios.py --from SAVED.json

Runs the peer/ benchmarks with their repetitions randomly interleaved (so
that a change in machine load falls on both sides alike), then prints, per
function, the median time of each library and zyr_ah's time as a multiple of
PsychroLib's: below 1 zyr_ah is faster.
"""
import argparse
import json
import subprocess
import sys


def run(exe, repetitions):
    out = subprocess.run(
        [exe, "--benchmark_filter=^peer/", f"--benchmark_repetitions={repetitions}",
         "--benchmark_enable_random_interleaving=true", "--benchmark_min_time=0.05",
         "--benchmark_report_aggregates_only=true", "--benchmark_format=json"],
        check=True, stdout=subprocess.PIPE, text=True).stdout
    return json.loads(out)


def medians(report):
    """{(function, library): median real time in ns} from a benchmark JSON report."""
    scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}
    m = {}
    for b in report["benchmarks"]:
        if b.get("aggregate_name") != "median" or not b["run_name"].startswith("peer/"):
            continue
        _, fn, lib = b["run_name"].split("/")[:3]
        m[fn, lib] = b["real_time"] * scale[b["time_unit"]]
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

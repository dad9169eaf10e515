"""The JSON report of one zyr-ah-bench run, for the *_ratios.py scripts."""
import argparse
import json
import subprocess


def report(description, prefix, repetitions, extra=()):
    """Runs the benchmarks named prefix* with their repetitions randomly
    interleaved (a change in machine load then falls on every contender
    alike), or reads a saved report, as the command line asks."""
    ap = argparse.ArgumentParser(description=description)
    ap.add_argument("bench", nargs="?", help="the zyr-ah-bench program")
    ap.add_argument("--repetitions", type=int, default=repetitions)
    ap.add_argument("--json", help="also save the run's JSON report here")
    ap.add_argument("--from", dest="saved", help="read a saved JSON report instead of running")
    a = ap.parse_args()
    if bool(a.bench) == bool(a.saved):
        ap.error("give the benchmark program or --from a saved report")
    if a.saved:
        with open(a.saved) as f:
            return json.load(f)
    out = subprocess.run(
        [a.bench, f"--benchmark_filter=^{prefix}", f"--benchmark_repetitions={a.repetitions}",
         "--benchmark_enable_random_interleaving=true", *extra,
         "--benchmark_report_aggregates_only=true", "--benchmark_format=json"],
        check=True, stdout=subprocess.PIPE, text=True).stdout
    result = json.loads(out)
    if a.json:
        with open(a.json, "w") as f:
            json.dump(result, f, indent=1)
    return result


def medians(report, prefix, field):
    """{(function, contender): median of field} of the benchmarks named
    prefix/function/contender; times (real_time, cpu_time) in ns.  A
    benchmark that reported an error (a library it needs not found) is left
    out."""
    scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}
    m = {}
    for b in report["benchmarks"]:
        if b.get("aggregate_name") == "median" and b["run_name"].startswith(prefix + "/") \
                and not b.get("error_occurred"):
            _, fn, who = b["run_name"].split("/")[:3]
            m[fn, who] = b[field] * (scale[b["time_unit"]] if field.endswith("_time") else 1)
    return m

"""Throughput of zyr_ah.tshr over random states: one worker against the
library's own C loop over the same states (bench/loop_tshr.cpp), the checks'
cost (check=False against the default), the scaling with workers, and the
scalar ctypes path (examples/python/zyr_ah_ctypes.py).

The contenders run interleaved, repetition after repetition, so that other
load on a shared machine slows them alike; ratios are taken within each
repetition and their medians reported.  Run with the interpreter the package
is installed in (scripts/python.sh leaves one in BUILD/python/venv):

    BUILD/python/venv/bin/python python/bench/bench_tshr.py --build BUILD
        [--states 1000000] [--repeats 5] [--workers 1,2,4,8] [--ctypes-states 20000] [--pin]

--pin runs the single-threaded contenders (the C loop, one worker, ctypes) on
one core, the same for all, which steadies their ratio on a busy machine.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import numpy as np

import zyr_ah

ROOT = Path(__file__).resolve().parents[2]


def c_loop(exe, states_file):
    seconds, n, _ = subprocess.run([exe, states_file], check=True, capture_output=True, text=True).stdout.split()
    return float(seconds)


def timed(f):
    """Wall-clock seconds, and the CPU seconds of all the process's threads."""
    w0, c0 = time.perf_counter(), time.process_time()
    f()
    return time.perf_counter() - w0, time.process_time() - c0


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default="build", help="CMake build directory of the library")
    ap.add_argument("--states", type=int, default=1_000_000)
    ap.add_argument("--repeats", type=int, default=5)
    ap.add_argument("--workers", default=f"1,2,4,{os.cpu_count()}")
    ap.add_argument("--ctypes-states", type=int, default=20_000)
    ap.add_argument("--pin", action="store_true", help="single-threaded contenders on one core")
    args = ap.parse_args()
    build = Path(args.build).resolve()
    workers = sorted({int(w) for w in args.workers.split(",")} - {1})

    rng = np.random.default_rng(1)
    ts, hr = rng.uniform(-20, 50, args.states), rng.uniform(0.02, 1, args.states)
    with tempfile.NamedTemporaryFile(suffix=".f64", delete=False) as f:
        f.write(np.concatenate([ts, hr]).tobytes())
    os.environ.setdefault("ZYR_AH_LIBRARY", str(build / "libzyr_ah.so"))
    sys.path.insert(0, str(ROOT / "examples" / "python"))
    import zyr_ah_ctypes

    # The package and the ctypes path agree before they are timed.
    s = zyr_ah.tshr(ts[:1000], hr[:1000], check=False)
    one = zyr_ah_ctypes.tshr(ts[999], hr[999])
    assert s.th[999] == one.th and s.h[999] == one.h
    kinds = {}
    for v in zyr_ah.tshr(ts, hr).verdict:
        kinds[v.kind] = kinds.get(v.kind, 0) + 1

    print(f"zyr_ah.tshr, {args.states} random states (ts -20..50 °C, hr 0.02..1, 101325 Pa); "
          f"{os.cpu_count()} cores, load average {os.getloadavg()[0]:.1f} at the start")
    print("verdicts: " + ", ".join(f"{n} {k}" for k, n in sorted(kinds.items())))
    print("wall-clock seconds; 'cpu/1': CPU seconds of N workers over those of one; unchecked: check=False")
    print("rep  C loop  1 worker  unchecked  " + "".join(f"{w:>2} workers (cpu/1)  " for w in workers) + "ctypes*")
    cores = os.sched_getaffinity(0)
    single = {max(cores)} if args.pin else cores
    one_vs_c, speedup, cpu_ratio, ctypes_vs_one = [], {w: [] for w in workers}, {w: [] for w in workers}, []
    checked_vs_raw = []
    try:
        for rep in range(args.repeats):
            os.sched_setaffinity(0, single)  # the C loop's process inherits it
            # The C loop and one worker take turns to go first.
            if rep % 2:
                py1 = timed(lambda: zyr_ah.tshr(ts, hr))
            c = c_loop(build / "bench" / "zyr-ah-loop-tshr", f.name)
            if not rep % 2:
                py1 = timed(lambda: zyr_ah.tshr(ts, hr))
            raw = timed(lambda: zyr_ah.tshr(ts, hr, check=False))
            k = args.ctypes_states
            ct = timed(lambda: [zyr_ah_ctypes.tshr(a, b) for a, b in zip(ts[:k].tolist(), hr[:k].tolist())])[0]
            ct *= args.states / k
            os.sched_setaffinity(0, cores)
            line = f"{rep + 1:>3} {c:7.3f} {py1[0]:9.3f} {raw[0]:10.3f}  "
            checked_vs_raw.append(py1[1] / raw[1])
            for w in workers:
                wall, cpu = timed(lambda: zyr_ah.tshr(ts, hr, workers=w))
                speedup[w].append(py1[0] / wall)
                cpu_ratio[w].append(cpu / py1[1])
                line += f"{wall:10.3f} ({cpu / py1[1]:4.2f})  "
            one_vs_c.append(py1[0] / c)
            ctypes_vs_one.append(ct / py1[0])
            print(line + f"{ct:7.3f}", flush=True)
    finally:
        os.unlink(f.name)
    med = statistics.median
    print(f"medians over {args.repeats} repetitions:")
    print(f"  one worker / C loop: {med(one_vs_c):.3f} (from {min(one_vs_c):.3f} to {max(one_vs_c):.3f})")
    print(f"  checked / unchecked, CPU time: {med(checked_vs_raw):.3f} "
          f"(from {min(checked_vs_raw):.3f} to {max(checked_vs_raw):.3f})")
    for w in workers:
        print(f"  {w} workers: {med(speedup[w]):.2f} times one worker's speed, "
              f"{med(cpu_ratio[w]):.2f} times its CPU time")
    print(f"  ctypes, one state per call: {med(ctypes_vs_one):.1f} times one worker's time "
          f"(* {args.ctypes_states} states timed, scaled to {args.states})")


if __name__ == "__main__":
    main()

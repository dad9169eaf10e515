#!/usr/bin/env python3
"""The tool's batch mode against the library's own loop, from one run.

    bench/tool_ratios.py BUILD [--lines N] [--repetitions R] [--jobs 1,2,4,8]

Writes N random states (ts -20..50 degC, hr 0.05..1, one seed) as text
lines and as the raw doubles build/bench/zyr-ah-loop-tshr reads, then runs,
in a random order each repetition: that loop (zyr_tshr one call at a time,
no text) and `zyr-ah tshr --jobs J < lines > /dev/null` for each J.  Each is
a whole process, timed by the system (CPU and wall seconds).  Prints the
medians and, over the repetitions, the range of:
  - the tool on one thread against the loop: the loop's CPU time over the
    tool's (above 1 the tool, text in and out, is faster);
  - the tool on J threads against one: wall time on one over wall time on J.
"""
import argparse
import os
import random
import resource
import statistics
import struct
import subprocess
import sys
import tempfile
import time


def run(cmd, stdin_path):
    """CPU and wall seconds of one whole run of cmd (its output dropped)."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    with open(stdin_path, "rb") as f:
        subprocess.run(cmd, stdin=f, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return cpu, wall


def summary(xs):
    return f"{statistics.median(xs):6.2f}x  ({min(xs):.2f} to {max(xs):.2f})"


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("build")
    ap.add_argument("--lines", type=int, default=1_000_000)
    ap.add_argument("--repetitions", type=int, default=5)
    ap.add_argument("--jobs", default=",".join(str(j) for j in sorted({1, 2, 4, len(os.sched_getaffinity(0))})))
    a = ap.parse_args()
    tool = os.path.join(a.build, "cli", "zyr-ah")
    loop = os.path.join(a.build, "bench", "zyr-ah-loop-tshr")
    jobs = sorted({int(j) for j in a.jobs.split(",")} | {1})
    rng = random.Random(28)
    ts = [rng.uniform(-20, 50) for _ in range(a.lines)]
    hr = [rng.uniform(0.05, 1) for _ in range(a.lines)]
    with tempfile.TemporaryDirectory() as tmp:
        text, raw = os.path.join(tmp, "tshr.txt"), os.path.join(tmp, "tshr.bin")
        with open(text, "w") as f:
            f.writelines(f"{x!r},{y!r}\n" for x, y in zip(ts, hr))
        with open(raw, "wb") as f:
            f.write(struct.pack(f"{a.lines}d", *ts) + struct.pack(f"{a.lines}d", *hr))
        runs = [("loop", [loop, raw], os.devnull)] + [(j, [tool, "tshr", "--jobs", str(j)], text) for j in jobs]
        for _, cmd, stdin in runs:  # a warm-up each
            run(cmd, stdin)
        got = {name: [] for name, _, _ in runs}
        for _ in range(a.repetitions):
            for name, cmd, stdin in rng.sample(runs, len(runs)):
                got[name].append(run(cmd, stdin))
    cpu = lambda name: [c for c, _ in got[name]]
    wall = lambda name: [w for _, w in got[name]]
    print(f"{a.lines} random tshr states, {a.repetitions} repetitions, medians (range)")
    print(f"loop of single calls: {statistics.median(cpu('loop')):.2f} s CPU")
    for j in jobs:
        print(f"zyr-ah --jobs {j:<3} {statistics.median(cpu(j)):.2f} s CPU, {statistics.median(wall(j)):.2f} s wall")
    print(f"one thread against the loop (CPU): {summary([l / t for l, t in zip(cpu('loop'), cpu(1))])}")
    for j in jobs[1:]:
        print(f"--jobs {j:<3} against --jobs 1 (wall):  {summary([o / t for o, t in zip(wall(1), wall(j))])}")


if __name__ == "__main__":
    sys.exit(main())

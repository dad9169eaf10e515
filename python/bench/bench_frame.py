"""A year of hourly weather for 50 stations: 438,000 rows on a (station,
time) MultiIndex with each row's altitude, through zyr_ah.tshr.

Measures the scaling with workers (1, 2, 4, 8 by default) and what the
pandas path costs over bare NumPy arrays: the same rows given as the
frame's Series (aligned on their index, results as Series and one
DataFrame with State.to_frame()) against the same rows as arrays (results
as arrays).  Contenders run interleaved, repetition after repetition, so
that other load on a shared machine slows them alike; ratios are taken
within each repetition and the median and range are reported.

    python python/bench/bench_frame.py [--repeats 5] [--workers 1,2,4,8] [--pin]

--pin runs the one-worker contenders (arrays and pandas) on one core, the
same for both, which steadies their ratio on a busy machine.
"""
import argparse
import os
import statistics
import time

import numpy as np
import pandas as pd

import zyr_ah


def weather(stations=50, hours=8760, seed=1):
    """Synthetic hourly weather: a seasonal and daily dry-bulb cycle per
    station, a relative humidity that falls as the day warms, and each
    station's altitude on every row."""
    rng = np.random.default_rng(seed)
    t = np.arange(hours)
    mean, swing, day = rng.uniform(0, 20, stations), rng.uniform(5, 15, stations), rng.uniform(3, 8, stations)
    season = -np.cos(2 * np.pi * t / hours)
    daily = -np.cos(2 * np.pi * (t % 24) / 24)
    ts = mean[:, None] + swing[:, None] * season + day[:, None] * daily + rng.normal(0, 1.5, (stations, hours))
    hr = np.clip(0.7 - 0.2 * daily + rng.normal(0, 0.1, (stations, hours)), 0.05, 1.0)
    altitude = np.repeat(rng.uniform(0, 1500, stations), hours)
    index = pd.MultiIndex.from_product([[f"S{i:02d}" for i in range(stations)],
                                        pd.date_range("2023-01-01", periods=hours, freq="H")],
                                       names=["station", "time"])
    return pd.DataFrame({"ts": ts.ravel(), "hr": hr.ravel(), "altitude": altitude}, index=index)


def timed(f):
    """Wall time and the process's CPU time of f()."""
    wall, cpu = time.perf_counter(), time.process_time()
    f()
    return time.perf_counter() - wall, time.process_time() - cpu


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--repeats", type=int, default=5)
    parser.add_argument("--workers", default="1,2,4,8")
    parser.add_argument("--pin", action="store_true")
    args = parser.parse_args()
    cpus = os.sched_getaffinity(0)
    one_cpu = {min(cpus)} if args.pin else cpus
    workers = [int(w) for w in args.workers.split(",")]
    df = weather()
    ts, hr, z = (df[c].to_numpy() for c in ("ts", "hr", "altitude"))
    print(f"{len(df):,} rows, {df.index.nlevels}-level index; median of {args.repeats} interleaved repetitions "
          "[range]")

    contenders = {f"arrays, {w} worker{'s' if w > 1 else ''}": (lambda w=w: zyr_ah.tshr(ts, hr, altitude=z, workers=w))
                  for w in workers}
    contenders["DataFrame, 1 worker"] = lambda: zyr_ah.tshr(df.ts, df.hr, altitude=df.altitude).to_frame()
    contenders["Series, 1 worker"] = lambda: zyr_ah.tshr(df.ts, df.hr, altitude=df.altitude)
    times = {k: [] for k in contenders}
    for _ in range(args.repeats):
        for k, f in contenders.items():
            os.sched_setaffinity(0, one_cpu if " 1 worker" in k else cpus)
            times[k].append(timed(f))
    os.sched_setaffinity(0, cpus)
    # Workers: wall times.  The pandas path's overhead: CPU times, one
    # thread each, which other load on the machine disturbs far less.
    base = f"arrays, {workers[0]} worker{'s' if workers[0] > 1 else ''}"
    for k, t in times.items():
        wall, cpu = [x[0] for x in t], [x[1] for x in t]
        line = f"{k:22s} {statistics.median(wall):6.3f} s [{min(wall):.3f}, {max(wall):.3f}]"
        if workers[0] == 1 and k != base:
            if k.startswith("arrays"):
                r = [a[0] / b[0] for a, b in zip(times[base], t)]
                line += f"   {statistics.median(r):.2f}x one worker's speed [{min(r):.2f}, {max(r):.2f}]"
            else:
                r = [b[1] / a[1] - 1 for a, b in zip(times[base], t)]
                line += (f"   CPU {statistics.median(cpu):.3f} s, {statistics.median(r):+.1%} over arrays "
                         f"[{min(r):+.1%}, {max(r):+.1%}]")
        elif k == base:
            line += f"   CPU {statistics.median(cpu):.3f} s"
        print(line, flush=True)

if __name__ == "__main__":
    main()

"""How long `zyr-ah chart --points` takes for a year of hourly states with
labels (8,760) and for 100,000 states without, whole commands timed, the
cases interleaved over the repetitions; prints each case's range.

Usage: chart_points.py ZYR_AH_EXE [REPETITIONS]
"""
import math
import os
import random
import subprocess
import sys
import tempfile
import time


def hours(n, labelled):
    """n hourly states of a temperate year: dry bulb and humidity swing by
    season and by day, with noise."""
    rng = random.Random(1)
    rows = ["pair,a,b,label"]
    for i in range(n):
        day, hour = i / 24, i % 24
        t = 14 + 11 * math.sin(2 * math.pi * (day - 110) / 365) + 5 * math.sin(2 * math.pi * (hour - 9) / 24)
        hr = 0.6 - 0.2 * math.sin(2 * math.pi * (hour - 9) / 24) + rng.gauss(0, 0.1)
        rows.append(f"tshr,{t + rng.gauss(0, 2):.2f},{min(0.98, max(0.08, hr)):.3f},{f'h{i + 1}' if labelled else ''}")
    return "\n".join(rows) + "\n"


def main():
    exe, reps = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 5
    with tempfile.TemporaryDirectory() as tmp:
        cases = {}
        for name, n, labelled in (("8760 labelled", 8760, True), ("100000 unlabelled", 100000, False)):
            path = os.path.join(tmp, f"{n}.csv")
            with open(path, "w") as f:
                f.write(hours(n, labelled))
            cases[name] = path
        times = {name: [] for name in cases}
        for _ in range(reps):
            for name, path in cases.items():
                start = time.perf_counter()
                r = subprocess.run([exe, "chart", "--tmin", "-20", "--points", path], capture_output=True)
                times[name].append(time.perf_counter() - start)
                assert r.returncode == 0, r.stderr
        for name, t in times.items():
            print(f"{name}: {min(t):.2f} to {max(t):.2f} s over {reps} runs")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""zyr_psat and zyr_tshr where users run them, from one run.

    bench/targets.py BUILD [--rounds N] [--repetitions N]

Runs the zyr-ah-speed program (bench/speed_calls.cpp) of each target that
BUILD holds, in turn, round after round: the x87 build (BUILD/bench), the
x86-64 build with the software unit, ZYR_AH_PORTABLE (the stand-in for
ARM64: qemu's timing means nothing), and WebAssembly under Node.js (V8's
compiled code), both from BUILD/tests as the tests build them.  Prints
each target's median time per call over the rounds, and its time as a
multiple of the x87 build's: the median of the round-by-round ratios, so
that a change in the machine's load falls on both sides of a ratio.
"""
import argparse
import statistics
import subprocess
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
NODE = ["node", "--no-warnings", "--experimental-wasi-unstable-preview1",
        str(HERE.parent / "cmake" / "toolchains" / "wasi-run.mjs")]


def targets(build):
    """(name, command) of each target's program that the build holds."""
    found = []
    for name, path, runner in [
            ("x87", build / "bench" / "zyr-ah-speed", []),
            ("software, x86-64", build / "tests" / "x86_64-portable" / "bench" / "zyr-ah-speed", []),
            ("WebAssembly, Node.js", build / "tests" / "wasm32-wasi" / "bench" / "zyr-ah-speed.wasm", NODE)]:
        if path.exists():
            found.append((name, runner + [str(path)]))
        else:
            print(f"({name}: {path} not built)", file=sys.stderr)
    return found


def run(command, repetitions):
    out = subprocess.run(command + [str(repetitions)], check=True, stdout=subprocess.PIPE, text=True).stdout
    return {fn: float(ns) for fn, ns in (line.split() for line in out.splitlines())}


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("build", type=Path, help="the x86-64 build directory (with its cross builds)")
    ap.add_argument("--rounds", type=int, default=7)
    ap.add_argument("--repetitions", type=int, default=9, help="timed passes in each program run")
    a = ap.parse_args()
    found = targets(a.build)
    if not found or found[0][0] != "x87":
        sys.exit("no x87 build's zyr-ah-speed in " + str(a.build / "bench"))
    times = {name: [] for name, _ in found}
    for _ in range(a.rounds):
        for name, command in found:
            times[name].append(run(command, a.repetitions))
    print(f"{'target':22} {'zyr_psat':>10} {'ratio':>7} {'zyr_tshr':>11} {'ratio':>7}   "
          f"(median of {a.rounds} rounds; ratio to the x87 build)")
    for name, _ in found:
        row = f"{name:22}"
        for fn in ("psat", "tshr"):
            t = statistics.median(r[fn] for r in times[name])
            ratio = statistics.median(r[fn] / x[fn] for r, x in zip(times[name], times["x87"]))
            row += f" {t:8.1f}ns {ratio:6.2f}x"
        print(row)


if __name__ == "__main__":
    main()

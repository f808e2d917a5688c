#!/usr/bin/env python3
"""Throughput of kolvat.sweep over storms: the same runs on one thread and
on every hardware thread (each run with the GIL released), and what a
single storm run costs from Python beside the rows it gives.

    /usr/bin/python3 bench/python_storm_sweep.py [BUILD_DIR]   (default build/release)

The sweep: 4 shipped soils x 3 water tables x 8 storms of 288 five-minute
steps (a day), bursts of 4 to 32 mm/h between dry hours, rows at every hour
asked for. Every run of the threaded sweep is compared with the sweep on
one thread, row for row. Each figure is the best of three. Prints a
Markdown table for docs/performance.md.
"""

import os
import sys
import time
from pathlib import Path

REPO = Path(__file__).resolve().parents[1]
BUILD = Path(sys.argv[1] if len(sys.argv) > 1 else REPO / "build" / "release").resolve()
sys.path.insert(0, str(BUILD / "python"))

import numpy as np  # noqa: E402

import kolvat  # noqa: E402

JOBS = os.cpu_count() or 1
SOILS = ["example:loam", "example:sand", "example:silt-loam", "example:brooks-corey-clay"]
WTDS = [1.0, 1.5, 2.0]
HOURS = [3600.0 * h for h in range(1, 25)]
REPEATS = 3


def storms():
    made = []
    for k in range(8):
        peak = 4.0 * (k + 1)  # mm/h
        rains = [peak if (step // 12) % 3 == 0 else 0.0 for step in range(288)]
        made.append(kolvat.Storm.regular(5, rains, rain_unit="mm/h", time_unit="min",
                                         name=f"day{k}"))
    return made


def timed(work):
    best, result = float("inf"), None
    for _ in range(REPEATS):
        start = time.perf_counter()
        result = work()
        best = min(best, time.perf_counter() - start)
    return best, result


def main() -> int:
    given = storms()
    sweep = dict(soils=SOILS, wtd=WTDS, rain=given, times=HOURS, progress=False)
    runs = len(SOILS) * len(WTDS) * len(given)
    alone, one = timed(lambda: kolvat.sweep(**sweep, jobs=1))
    spread, many = timed(lambda: kolvat.sweep(**sweep, jobs=JOBS))
    for name in one.rows:
        assert np.array_equal(one.rows[name], many.rows[name]), name
    single, run = timed(lambda: kolvat.run("example:loam", 1.5, given[-1], times=HOURS))
    print(f"| storm sweep | runs | 1 thread | {JOBS} threads |")
    print("|---|---|---|---|")
    print(f"| {len(SOILS)} soils x {len(WTDS)} water tables x {len(given)} storms of 288 steps "
          f"| {runs} | {alone:.3f} s, {runs / alone:,.0f} runs/s "
          f"| {spread:.3f} s, {runs / spread:,.0f} runs/s ({alone / spread:.1f} x) |")
    print(f"\nOne run (loam, 1.5 m, day7, {len(run.rows['time_s'])} rows, "
          f"{len(run.ponding)} ponding intervals): {single * 1e3:.2f} ms")
    return 0


if __name__ == "__main__":
    sys.exit(main())

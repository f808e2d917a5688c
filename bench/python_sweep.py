#!/usr/bin/env python3
"""Throughput of kolvat.sweep against the ways a Python user runs the
executable: a loop over subprocess.run, one process per run, in order and
on a pool of threads; and against kolvat-batch when it is built.

    /usr/bin/python3 bench/python_sweep.py [BUILD_DIR]   (default build/release)

BUILD_DIR holds kolvat and the Python module (python/kolvat), and
kolvat-batch (src/batch/kolvat-batch) when it is built. Two sweeps:
540 table runs (the 18 shipped soils x 3 water tables x 10 rains) and 10,000
single-time runs of one column (loam, 1.5 m, 5e-6 m/s). Each figure is the
best of three (the loop in order: one). Every subprocess
report is compared with Run.report() of the same run, every sweep row with
the single run, and the sweep's tables with kolvat-batch's runs.csv and
rows.csv. Prints a Markdown table for docs/performance.md.
"""

import os
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

REPO = Path(__file__).resolve().parents[1]
BUILD = Path(sys.argv[1] if len(sys.argv) > 1 else REPO / "build" / "release").resolve()
sys.path.insert(0, str(BUILD / "python"))

import numpy as np  # noqa: E402

import kolvat  # noqa: E402

KOLVAT = BUILD / "kolvat"
BATCH = BUILD / "src" / "batch" / "kolvat-batch"
JOBS = os.cpu_count() or 1
WTDS = [0.5, 1.0, 1.5]
# Rains that never meet a missing bracket, which would stop a kolvat
# process at its pause.
RAINS = [5e-7, 1e-6, 2e-6, 5e-6, 1e-5, 2e-5, 5e-5, 1e-4, 2e-4, 5e-4]
TIMES = [10.0 * k for k in range(1, 10001)]


REPEATS = 3


def timed(work, repeats=1):
    """The best time of `repeats` calls (others share the machine), and
    the last result."""
    best = float("inf")
    for _ in range(repeats):
        start = time.perf_counter()
        result = work()
        best = min(best, time.perf_counter() - start)
    return best, result


def executable(args):
    folder, numbers = args
    done = subprocess.run([str(KOLVAT), *numbers], cwd=folder, capture_output=True,
                          stdin=subprocess.DEVNULL, check=True)
    return done.stdout.decode("latin-1")


def subprocess_loop(runs):
    return [executable(r) for r in runs]


def subprocess_pool(runs):
    with ThreadPoolExecutor(JOBS) as pool:
        return list(pool.map(executable, runs))


def batch_run(folders, wtds, rains, setims):
    with tempfile.TemporaryDirectory() as work:
        grid = [str(BATCH), "grid", "--soil", *map(str, folders), "--wtd", ",".join(map(repr, wtds)),
                "--rain", ",".join(map(repr, rains))]
        if setims:
            grid += ["--setim", ",".join(map(repr, setims))]
        manifest = Path(work) / "manifest.csv"
        manifest.write_bytes(subprocess.run(grid, check=True, capture_output=True).stdout)
        start = time.perf_counter()
        subprocess.run([str(BATCH), "run", str(manifest), "--out", str(Path(work) / "out"),
                        "--jobs", str(JOBS), "--quiet"], check=True)
        seconds = time.perf_counter() - start
        return seconds, kolvat.read_tables(Path(work) / "out", pandas=False)


def check_same_tables(mine, theirs):
    """The sweep's tables are the batch tool's files, value for value."""
    for table, other in zip(mine, theirs):
        assert list(table) == list(other)
        for column in table:
            a, b = table[column], other[column]
            same = np.array_equal(a, b, equal_nan=True) if a.dtype.kind == "f" else \
                list(a) == list(b)
            assert same, column


def check_reports(runs, texts, soils_by_folder):
    for (folder, numbers), text in zip(runs, texts):
        assert kolvat.run(soils_by_folder[folder], *numbers).report() == text, (folder, numbers)


def check_rows(rows, runs_table, singles):
    for run_id, single in zip(runs_table["id"], singles):
        mine = rows["id"] == run_id
        for column in ("time_s", "F_m", "f_m_s", "z_m"):
            assert np.array_equal(rows[column][mine], single.rows[column]), run_id


def rate(count, seconds):
    return f"{seconds:.2f} s, {count / seconds:,.0f} runs/s"


def bench(name, soils, wtds, rains, setims, loop_in_order):
    folders = [s.parent for s in soils]
    loaded = {folder: kolvat.Soil.from_file(folder) for folder in folders}
    numbers = [(f, [repr(w), repr(r)] + ([repr(t)] if t is not None else []))
               for f in folders for w in wtds for r in rains for t in (setims or [None])]
    count = len(numbers)

    def sweep():
        return kolvat.sweep([loaded[f] for f in folders], wtd=wtds, rain=rains, setim=setims,
                            jobs=JOBS, pandas=False, progress=False)

    # The three ways in turn, each best of REPEATS, so that a change in the
    # machine's load touches them alike.
    sweep_s = pool_s = batch_s = float("inf")
    for _ in range(REPEATS):
        seconds, (runs_table, rows) = timed(sweep)
        sweep_s = min(sweep_s, seconds)
        if BATCH.exists():
            seconds, batch_tables = batch_run(folders, wtds, rains, setims)
            batch_s = min(batch_s, seconds)
            check_same_tables((runs_table, rows), batch_tables)
        seconds, texts = timed(lambda: subprocess_pool(numbers))
        pool_s = min(pool_s, seconds)
    assert list(runs_table["status"]) == ["ok"] * count
    loop = "not run"
    if loop_in_order:
        loop_s, _ = timed(lambda: subprocess_loop(numbers))
        loop = rate(count, loop_s) + f" ({loop_s / sweep_s:.0f} x)"
    batch = rate(count, batch_s) + f" ({batch_s / sweep_s:.2f} x)" if BATCH.exists() else "not built"
    check_reports(numbers, texts, loaded)
    check_rows(rows, runs_table, [kolvat.run(loaded[f], *n) for f, n in numbers])
    print(f"| {name} | {count:,} | {rate(count, sweep_s)} | {batch} | {loop} | "
          f"{rate(count, pool_s)} ({pool_s / sweep_s:.1f} x) | identical |")


def main():
    soils = sorted(REPO.glob("examples/*/kolvat.iso"))
    print(f"Machine: {JOBS} hardware threads, {os.uname().sysname} {os.uname().machine}; "
          f"kolvat.sweep jobs={JOBS}, thread pool of {JOBS} over subprocess.run.")
    print()
    print("| sweep | runs | kolvat.sweep | kolvat-batch run | loop over subprocess.run "
          "| pool over subprocess.run | reports and rows |")
    print("|---|---|---|---|---|---|---|")
    bench("540 tables", soils, WTDS, RAINS, None, loop_in_order=True)
    bench("10,000 single times", [REPO / "examples" / "loam" / "kolvat.iso"], [1.5], [5e-6],
          TIMES, loop_in_order=False)


if __name__ == "__main__":
    main()

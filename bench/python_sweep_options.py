#!/usr/bin/env python3
"""What kolvat.sweep's progress bar, a Dask cluster and aligned times cost:
the 540 table runs of the shipped soils (18 soils x 3 water tables x 10
rains) swept on JOBS threads without a bar and with one (written to a
discarded stream), and on a Dask LocalCluster of JOBS worker processes of
one thread each (client=), the cluster started beforehand; then the same
540 columns at the same 24 hourly times, with times= (one run a column, its
rows at the times) and with setim= (one single-time run a column and time).
Each figure is the best of three; every sweep's tables are compared with
the first's, and the rows of times= with those of setim=, bit for bit.

    /usr/bin/python3 bench/python_sweep_options.py [BUILD_DIR] [JOBS]
    (default build/release, 2)

Prints two Markdown tables for docs/performance.md.
"""

import contextlib
import io
import sys
import time
from pathlib import Path

REPO = Path(__file__).resolve().parents[1]
BUILD = Path(sys.argv[1] if len(sys.argv) > 1 else REPO / "build" / "release").resolve()
JOBS = int(sys.argv[2]) if len(sys.argv) > 2 else 2
sys.path.insert(0, str(BUILD / "python"))

import numpy as np  # noqa: E402

import kolvat  # noqa: E402

WTDS = [0.5, 1.0, 1.5]
RAINS = [5e-7, 1e-6, 2e-6, 5e-6, 1e-5, 2e-5, 5e-5, 1e-4, 2e-4, 5e-4]
REPEATS = 3


def best_of(work):
    best, result = float("inf"), None
    for _ in range(REPEATS):
        start = time.perf_counter()
        result = work()
        best = min(best, time.perf_counter() - start)
    return best, result


def same_tables(mine, theirs):
    for table, other in zip(mine, theirs):
        assert list(table) == list(other)
        for column in table:
            a, b = table[column], other[column]
            assert (np.array_equal(a, b, equal_nan=True) if a.dtype.kind == "f"
                    else list(a) == list(b)), column


def main():
    from distributed import Client, LocalCluster

    soils = [kolvat.Soil.from_file(p.parent) for p in sorted((REPO / "examples").glob("*/kolvat.iso"))]
    product = dict(soils=soils, wtd=WTDS, rain=RAINS, pandas=False)
    runs = len(soils) * len(WTDS) * len(RAINS)
    plain, reference = best_of(lambda: kolvat.sweep(**product, jobs=JOBS, progress=False))

    def with_bar():
        with contextlib.redirect_stderr(io.StringIO()):
            return kolvat.sweep(**product, jobs=JOBS, progress=True)

    bar, shown = best_of(with_bar)
    same_tables(reference, shown)
    with LocalCluster(n_workers=JOBS, threads_per_worker=1, processes=True,
                      dashboard_address=None) as cluster, Client(cluster) as client:
        kolvat.sweep(**product, client=client, progress=False)  # the workers import kolvat
        spread, theirs = best_of(lambda: kolvat.sweep(**product, client=client, progress=False))
    same_tables(reference, theirs)
    print(f"| sweep of {runs} tables | seconds | runs/s |")
    print("|---|---|---|")
    for name, seconds in ((f"jobs={JOBS}, progress=False", plain),
                          (f"jobs={JOBS}, progress=True", bar),
                          (f"client= (LocalCluster, {JOBS} processes x 1 thread)", spread)):
        print(f"| {name} | {seconds:.3f} | {runs / seconds:,.0f} |")
    aligned_times(dict(product, jobs=JOBS, progress=False), runs, plain)


def aligned_times(product, columns, tables_seconds):
    times = kolvat.units.hours(range(1, 25))
    aligned_s, aligned = best_of(lambda: kolvat.sweep(**product, times=times))
    single_s, single = best_of(lambda: kolvat.sweep(**product, setim=times))
    # A column's rows at the times are its single-time runs, in order.
    for name in ("phase", "time_s", "F_m", "f_m_s", "z_m"):
        assert np.array_equal(aligned.rows[name], single.rows[name],
                              equal_nan=aligned.rows[name].dtype.kind == "f"), name
    print()
    print(f"| {columns} columns, jobs={JOBS} | runs | rows | seconds |")
    print("|---|---|---|---|")
    for name, seconds, result in (("times= (24 times)", aligned_s, aligned),
                                  ("setim= (24 times)", single_s, single)):
        print(f"| {name} | {len(result.runs['id'])} | {len(result.rows['id'])} "
              f"| {seconds:.3f} |")
    print(f"| tables | {columns} | {210 * columns} | {tables_seconds:.3f} |")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""How single-time sweeps scale with threads, in kolvat-batch and
kolvat.sweep, against another build (a build of main before a change):

    /usr/bin/python3 bench/single_time_scaling.py BUILD [BASE_BUILD] [ROUNDS]

BUILD and BASE_BUILD are release builds (cmake --workflow --preset release)
holding src/batch/kolvat-batch and python/kolvat. The sweep is 10,000
single-time runs of one column (loam, 1.5 m, 5e-6 m/s) at 10 s to 100,000 s,
on 1, 2, 4, 8 and 15 threads. Each round times every build at every thread
count, the builds' order alternating from round to round, so that a change
in the machine's load touches them alike; the figure is the median of the
rounds. kolvat-batch is timed as a process (start-up, manifest check and
files included), kolvat.sweep as the call in a process of its own after one
call to warm it. First, both builds run a sweep of every shipped soil
(tables and single times, with reports), and their batch folders are
compared byte for byte, as are the two builds' files of every timed batch.
Prints Markdown tables for docs/performance.md.
"""

import filecmp
import os
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

REPO = Path(__file__).resolve().parents[1]
THREADS = [1, 2, 4, 8, 15]

PYTHON_SWEEP = """
import sys, time
sys.path.insert(0, sys.argv[1])
import kolvat
soil = kolvat.Soil.from_file(sys.argv[2])
times = [10.0 * k for k in range(1, 10001)]
def sweep():
    return kolvat.sweep([soil], wtd=[1.5], rain=[5e-6], setim=times, jobs=int(sys.argv[3]),
                        pandas=False, progress=False)
sweep()
start = time.perf_counter()
sweep()
print(time.perf_counter() - start)
"""


def batch_of(build):
    return build / "src" / "batch" / "kolvat-batch"


def grid(build, work, name, *args):
    manifest = work / f"{name}.csv"
    manifest.write_bytes(subprocess.run([str(batch_of(build)), "grid", *args], check=True,
                                        capture_output=True).stdout)
    return manifest


def batch_run(build, manifest, out, jobs, *extra):
    start = time.perf_counter()
    subprocess.run([str(batch_of(build)), "run", str(manifest), "--out", str(out), "--jobs",
                    str(jobs), "--quiet", *extra], check=True)
    return time.perf_counter() - start


def python_sweep(build, jobs):
    done = subprocess.run([sys.executable, "-c", PYTHON_SWEEP, str(build / "python"),
                           str(REPO / "examples" / "loam"), str(jobs)],
                          check=True, capture_output=True, text=True)
    return float(done.stdout)


def same_folders(a, b):
    """The batch files of two folders, byte for byte (batch.state names
    its build's options and the lock is the process's own)."""
    names = ["runs.csv", "rows.csv"]
    if (a / "reports.csv").exists():
        names.append("reports.csv")
        names += [f"reports/{p.name}" for p in sorted((a / "reports").iterdir())]
    return all(filecmp.cmp(a / n, b / n, shallow=False) for n in names)


def check_shipped_soils(builds, work):
    soils = sorted(str(p.parent) for p in REPO.glob("examples/*/kolvat.iso"))
    rains = "5e-7,2e-6,5e-6,2e-5,1e-4"
    tables = grid(builds[0], work, "shipped-tables", "--soil", *soils, "--wtd", "0.5,1.5,3",
                  "--rain", rains)
    singles = grid(builds[0], work, "shipped-singles", "--soil", *soils, "--wtd", "0.5,1.5,3",
                   "--rain", rains, "--setim", "60,600,3600,36000,400000")
    for name, manifest in (("tables", tables), ("singles", singles)):
        outs = [work / f"shipped-{name}-{k}" for k in range(len(builds))]
        for build, out in zip(builds, outs):
            batch_run(build, manifest, out, 4, "--reports", "--on-bracket", "continue")
        if not same_folders(*outs):
            sys.exit(f"single_time_scaling.py: the shipped soils' {name} differ between builds")
    return sum(1 for _ in open(tables)) - 1, sum(1 for _ in open(singles)) - 1


def table(title, runs, seconds, builds):
    print(f"| {title} | " + " | ".join(f"{t} threads" for t in THREADS) + " |")
    print("|---|" + "---|" * len(THREADS))
    for k, build in enumerate(builds):
        one = statistics.median(seconds[k][1])
        cells = []
        for t in THREADS:
            s = statistics.median(seconds[k][t])
            cells.append(f"{s * 1000:.0f} ms, {runs / s:,.0f}/s ({one / s:.1f} x)")
        print(f"| {'this build' if k == 0 else 'base build'} | " + " | ".join(cells) + " |")
    print()


def main():
    builds = [Path(a).resolve() for a in sys.argv[1:3]]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    with tempfile.TemporaryDirectory() as folder:
        work = Path(folder)
        tables, singles = check_shipped_soils(builds, work)
        times = ",".join(str(10 * k) for k in range(1, 10001))
        manifest = grid(builds[0], work, "times", "--soil", str(REPO / "examples" / "loam"),
                        "--wtd", "1.5", "--rain", "5e-6", "--setim", times)
        batch = [{t: [] for t in THREADS} for _ in builds]
        python = [{t: [] for t in THREADS} for _ in builds]
        for r in range(rounds):
            order = list(range(len(builds)))
            if r % 2:
                order.reverse()
            for t in THREADS:
                outs = {}
                for k in order:
                    outs[k] = work / f"times-{r}-{t}-{k}"
                    batch[k][t].append(batch_run(builds[k], manifest, outs[k], t))
                    python[k][t].append(python_sweep(builds[k], t))
                if len(builds) > 1 and not same_folders(outs[0], outs[1]):
                    sys.exit("single_time_scaling.py: the builds' batch files differ")
    load = os.getloadavg()
    print(f"Machine: {os.cpu_count()} hardware threads, {os.uname().sysname} "
          f"{os.uname().machine}; load average at the end {load[0]:.1f}, {load[1]:.1f}, "
          f"{load[2]:.1f}; median of {rounds} interleaved rounds. Shipped soils: {tables} table "
          f"runs and {singles} single-time runs, batch folders identical between the builds.")
    print()
    table("kolvat-batch run, 10,000 single times", 10000, batch, builds)
    table("kolvat.sweep, 10,000 single times", 10000, python, builds)


if __name__ == "__main__":
    main()

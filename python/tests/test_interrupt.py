"""Ctrl-C during a long sweep: a real process, a real SIGINT."""

import os
import signal
import subprocess
import sys
import time

import pytest

from conftest import EXAMPLES, SHIPPED_SOILS

pytest.importorskip("kolvat._kolvat")

CHILD = """
import sys, kolvat
import numpy as np
soils = [kolvat.Soil.from_file(p) for p in sys.argv[1:]]
print("started", flush=True)
rains = [1e-7 * k for k in range(1, 41)]
try:
    kolvat.sweep(soils * 1, wtd=[1.0, 1.5, 2.0, 2.5], rain=rains, jobs=2)
except kolvat.SweepInterrupted as interrupted:
    runs, rows = interrupted.result
    done = len(runs["id"])
    assert interrupted.done == done and interrupted.total == len(soils) * 4 * 40
    assert 0 < done < interrupted.total, done
    # The finished runs are the sweep's first, whole, as a sweep of them gives.
    first = kolvat.sweep(soils * 1, wtd=[1.0, 1.5, 2.0, 2.5], rain=rains, jobs=2, pandas=False)
    for name in runs:
        nan_alike = runs[name].dtype.kind == "f"
        assert np.array_equal(runs[name], first.runs[name][:done], equal_nan=nan_alike), name
    kept = set(runs["id"])
    assert list(rows["F_m"]) == list(first.rows["F_m"][[i in kept for i in first.rows["id"]]])
    print("interrupted", isinstance(interrupted, KeyboardInterrupt), flush=True)
else:
    print("finished", flush=True)
"""


@pytest.mark.skipif(os.name != "posix", reason="sends SIGINT")
def test_sigint_stops_a_sweep_keeping_the_finished_runs(python_env):
    soils = [str(EXAMPLES / name) for name in SHIPPED_SOILS]
    child = subprocess.Popen([sys.executable, "-c", CHILD, *soils], env=python_env,
                             stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE)
    try:
        assert child.stdout.readline() == b"started\n"
        time.sleep(0.5)
        child.send_signal(signal.SIGINT)
        sent = time.monotonic()
        out, err = child.communicate(timeout=60)
        latency = time.monotonic() - sent
    finally:
        child.kill()
    assert (out, child.returncode) == (b"interrupted True\n", 0), err
    print(f"sweep ended {latency:.3f} s after SIGINT")


CLUSTER_CHILD = """
import os, signal, sys, kolvat, distributed
import numpy as np
from kolvat import progress

# Ctrl-C as the first part ends: a real SIGINT, at a known point.
shown = progress.SweepProgress.add
def add(self, runs):
    shown(self, runs)
    os.kill(os.getpid(), signal.SIGINT)
progress.SweepProgress.add = add
soils = [kolvat.Soil.from_file(p) for p in sys.argv[1:7]]
plan = dict(soils=soils, wtd=[1.0, 1.5, 2.0, 2.5], rain=[1e-7 * k for k in range(1, 81)],
            pandas=False, progress=False)
with distributed.LocalCluster(n_workers=1, threads_per_worker=2, processes=False,
                              dashboard_address=None) as cluster, \\
        distributed.Client(cluster) as client:
    print("started", flush=True)
    try:
        kolvat.sweep(**plan, client=client)
    except kolvat.SweepInterrupted as interrupted:
        runs, rows = interrupted.result
        assert 0 < interrupted.done == len(runs["id"]) < interrupted.total, interrupted.done
        whole = kolvat.sweep(**plan)
        # The parts that finished, each whole, as a local sweep gives them.
        kept = np.isin(whole.runs["id"], runs["id"])
        assert np.array_equal(runs["tw_s"], whole.runs["tw_s"][kept], equal_nan=True)
        assert np.array_equal(rows["F_m"], whole.rows["F_m"][np.isin(whole.rows["id"], runs["id"])])
        print("interrupted", flush=True)
    else:
        print("finished", flush=True)
"""


@pytest.mark.skipif(os.name != "posix", reason="sends SIGINT")
def test_sigint_keeps_the_parts_a_dask_cluster_finished(python_env):
    pytest.importorskip("distributed")
    soils = [str(EXAMPLES / name) for name in SHIPPED_SOILS]
    child = subprocess.Popen([sys.executable, "-c", CLUSTER_CHILD, *soils], env=python_env,
                             stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE)
    try:
        out, err = child.communicate(timeout=120)
    finally:
        child.kill()
    assert (out, child.returncode) == (b"started\ninterrupted\n", 0), err[-2000:]

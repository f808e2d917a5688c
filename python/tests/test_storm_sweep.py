"""Sweeps over storms: each run of the sweep is the single run, the tables
in product order with their ids, the same on one thread or several, the
labelled arrays over soil, wtd and storm, and Ctrl-C keeping the runs
finished (a real process, a real SIGINT); the tables those of kolvat-batch's
files, read back from its folder, and kolvat-plot drawing one of its runs."""

import os
import subprocess
import sys

import numpy as np
import pytest

kolvat = pytest.importorskip("kolvat")
pytest.importorskip("kolvat._kolvat")

Storm = kolvat.Storm
STORMS = [Storm([0, 3600], [1e-5, 0], name="block"),
          Storm([0, 1800, 5400, 7200], [2e-5, 0, 2e-5, 0], name="two bursts"),
          Storm([0], [1e-6], name="drizzle")]
TIMES = [900, 1800, 3600, 7200]


@pytest.fixture(scope="module")
def swept():
    return kolvat.sweep(["example:loam", "example:sand"], wtd=[1.0, 1.5], rain=STORMS,
                        times=TIMES, jobs=3, depression_storage=0.002)


def test_each_run_of_the_sweep_is_the_single_run(swept):
    runs, rows = swept
    ids = [f"{soil}_w{w}_s{name}" for soil in ("loam", "sand") for w in ("1", "1.5")
           for name in ("block", "two_bursts", "drizzle")]
    assert list(runs["id"]) == ids
    for run_id, soil, wtd, storm in zip(runs["id"], runs["soil"], runs["wtd_m"], runs["storm"]):
        (given,) = [s for s in STORMS if s.name == storm]
        single = kolvat.run(f"example:{soil}", wtd, given, times=TIMES,
                            depression_storage=0.002)
        mine = rows["id"] == run_id
        for name, values in single.rows.items():
            assert list(rows[name][mine]) == list(values), (run_id, name)
        line = list(runs["id"]).index(run_id)
        for name, value in single.summary.items():
            assert np.array_equal(runs[name][line], value, equal_nan=True), (run_id, name)
        assert np.array_equal(swept.run(run_id).ponding, single.ponding, equal_nan=True)
    # The ponding table: one line an interval, numbered in its run.
    per_run = {i: n for i, n in zip(runs["id"], runs["ponding_intervals"])}
    assert len(swept.ponding["id"]) == np.nansum(list(per_run.values()))


def test_the_tables_are_those_of_one_thread(swept):
    alone = kolvat.sweep(["example:loam", "example:sand"], wtd=[1.0, 1.5], rain=STORMS,
                         times=TIMES, jobs=1, depression_storage=0.002, pandas=True)
    runs, rows = alone
    assert list(runs.columns) == list(swept.runs)
    for name in swept.rows:
        assert list(rows[name]) == list(swept.rows[name]), name


def test_the_labelled_arrays_hold_each_run(swept):
    pytest.importorskip("xarray")
    grid = swept.to_xarray()
    assert dict(grid.sizes) == {"soil": 2, "wtd_m": 2, "storm": 3, "time_s": len(TIMES)}
    run = swept.run("sand_w1.5_stwo_bursts")
    at = grid.sel(soil="sand", wtd_m=1.5, storm="two bursts")
    asked = run.to_pandas().query("event == 'requested'")
    assert list(at["F_m"].values) == list(asked["F_m"])
    assert float(at["total_runoff_m"]) == run.totals.runoff_m


def test_a_sweep_on_a_cluster_is_the_sweep_on_threads(swept):
    distributed = pytest.importorskip("distributed")
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=False,
                                  dashboard_address=None) as cluster, \
            distributed.Client(cluster) as client:
        remote = kolvat.sweep(["example:loam", "example:sand"], wtd=[1.0, 1.5], rain=STORMS,
                              times=TIMES, depression_storage=0.002, client=client)
    for table, name in ((remote.runs, "runs"), (remote.rows, "rows"), (remote.ponding, "ponding")):
        mine = getattr(swept, name)
        for column in mine:
            assert np.array_equal(table[column], mine[column],
                                  equal_nan=mine[column].dtype.kind == "f"), (name, column)


@pytest.mark.parametrize("given, message", [
    (dict(rain=[STORMS[0], Storm([0], [1e-6], name="block")]),
     "every run needs its own id: storms: block is given twice"),
    (dict(rain=STORMS[:1], depression_storage=[0.001, 0.0010000001]),
     "would both be 0.001 in the ids"),
    (dict(rain=STORMS[:1], end=3600), "takes no end"),
    (dict(rain=[STORMS[0], 1e-6]), "constant rains or storms, not both"),
    (dict(rain=STORMS, setim=600), "takes no setim"),
])
def test_a_sweep_over_storms_refuses_before_any_run(given, message):
    with pytest.raises(ValueError, match=message):
        kolvat.sweep("example:loam", wtd=1.5, **given)


CHILD = """
import os, signal, kolvat
from kolvat import progress

# Ctrl-C once the first runs are done: a real SIGINT, at a known point.
shown = progress.SweepProgress.done
def done(self, runs):
    shown(self, runs)
    if runs and not getattr(done, "sent", False):
        done.sent = True
        os.kill(os.getpid(), signal.SIGINT)
progress.SweepProgress.done = done
storms = [kolvat.Storm.regular(300, [1e-5 * (k % 2) for k in range(200)], name=f"s{n}")
          for n in range(100)]
print("started", flush=True)
try:
    kolvat.sweep("example:loam", wtd=[1.0, 1.5, 2.0, 2.5], rain=storms, jobs=2)
except kolvat.SweepInterrupted as interrupted:
    runs, rows = interrupted.result
    assert interrupted.done == len(runs["id"]) < interrupted.total == 400
    # The finished runs are whole: their rows end at the run's end.
    for run_id in runs["id"]:
        assert rows["event"][rows["id"] == run_id][-1] == "end"
    print("interrupted", flush=True)
else:
    print("finished", flush=True)
"""


@pytest.mark.skipif(os.name != "posix", reason="sends SIGINT")
def test_sigint_stops_a_storm_sweep_keeping_the_finished_runs(python_env):
    child = subprocess.Popen([sys.executable, "-c", CHILD], env=python_env,
                             stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE)
    try:
        assert child.stdout.readline() == b"started\n"
        out, err = child.communicate(timeout=60)
    finally:
        child.kill()
    assert (out, child.returncode) == (b"interrupted\n", 0), err


BATCH = os.environ.get("KOLVAT_BATCH")


def _csv_columns(path):
    """A batch file's columns: numbers as floats (NaN where empty), texts as
    they stand."""
    import csv

    with open(path, newline="") as file:
        lines = list(csv.reader(file))
    columns = {name: [line[k] for line in lines[1:]] for k, name in enumerate(lines[0])}
    return columns


@pytest.mark.skipif(not BATCH, reason="KOLVAT_BATCH is not set (kolvat-batch not in this build)")
def test_the_tables_are_kolvat_batchs_files(tmp_path):
    from conftest import EXAMPLES

    files = []
    for storm in STORMS:
        path = tmp_path / f"{storm.name.replace(' ', '-')}.csv"
        path.write_text("time_s,rain_m_s\n" + "".join(
            f"{float(t)!r},{float(r)!r}\n" for t, r in zip(storm.starts, storm.rains)))
        files.append(path)
    soils = [EXAMPLES / "loam", EXAMPLES / "sand"]
    grid = [BATCH, "grid", "--soil", *map(str, soils), "--wtd", "1,1.5",
            "--storm", *map(str, files), "--depression-storage", "0,0.002"]
    manifest = tmp_path / "manifest.csv"
    manifest.write_bytes(subprocess.run(grid, check=True, capture_output=True, timeout=60).stdout)
    done = subprocess.run([BATCH, "run", str(manifest), "--out", str(tmp_path / "out"),
                           "--quiet", "--times", ",".join(map(repr, TIMES))], timeout=300,
                          capture_output=True, stdin=subprocess.DEVNULL)
    assert done.returncode in (0, 1), done.stderr  # 1: a run that failed, kept in its line
    mine = kolvat.sweep([kolvat.Soil.from_file(s) for s in soils], wtd=[1, 1.5],
                        rain=[Storm.from_file(f) for f in files], times=TIMES,
                        depression_storage=[0, 0.002])
    for table, name in ((mine.runs, "runs.csv"), (mine.rows, "storm_rows.csv")):
        theirs = _csv_columns(tmp_path / "out" / name)
        assert list(theirs) == list(table), name
        for column, values in table.items():
            if column in ("soil", "storm"):  # the manifest names files, Python names
                continue
            if values.dtype.kind in "fi":
                given = np.array([float(v) if v else np.nan for v in theirs[column]])
                assert np.array_equal(values.astype(float), given, equal_nan=True), column
            else:
                assert list(values) == theirs[column], column
    # Read back: the folder is whole (its storm runs' rows are in
    # storm_rows.csv), its storm rows the sweep's, its ponding intervals the
    # sweep's but for the shift times the files do not hold.
    assert len(kolvat.read_tables(tmp_path / "out").runs["id"]) == len(mine.runs["id"])
    read = kolvat.read_storm_tables(tmp_path / "out")
    for column in mine.rows:
        assert np.array_equal(read.rows[column], mine.rows[column]), column
    for column in ("id", "interval", "start_s", "end_s", "F_start_m", "F_end_m", "runoff_m"):
        assert np.array_equal(read.ponding[column], mine.ponding[column],
                              equal_nan=column.endswith("_s")), column
    # kolvat-plot draws one of its storm runs, a real process.
    first = str(mine.runs["id"][1])
    picture = tmp_path / "storm.png"
    done = subprocess.run([sys.executable, "-m", "kolvat.plot_command", str(tmp_path / "out"),
                           "--id", first, "-o", str(picture)], capture_output=True, timeout=120)
    assert done.returncode == 0, done.stderr
    assert picture.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"

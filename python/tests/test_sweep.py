"""kolvat.sweep: the runs of a product on threads, as single runs make them,
in the batch tool's table layout."""

import os
import resource
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

import numpy as np
import pytest

from conftest import EXAMPLES, SOURCE_DIR

kolvat = pytest.importorskip("kolvat")
pytest.importorskip("kolvat._kolvat")

SOILS = ["loam", "brooks-corey-sand", "gardner-loam"]
WTDS = [1.0, 2.5]
RAINS = [0.0, 1e-6, 5e-6]
# A run's summary and rows carry the names of the sweep's columns.
SUMMARY = ("tp_s", "to_s", "zsat_m", "tw_s", "cumfw_m")
ROW_VALUES = ("phase", "time_s", "F_m", "f_m_s", "z_m")


@pytest.fixture(scope="module")
def soils():
    return [kolvat.Soil.from_file(EXAMPLES / name) for name in SOILS]


def _assert_same_as_single_runs(runs, rows, singles):
    assert list(runs["id"]) == [run_id for run_id, _ in singles]
    for index, (run_id, single) in enumerate(singles):
        assert runs["status"][index] == single.status and runs["code"][index] == 0
        assert sorted(single.summary) == sorted(SUMMARY)
        for column in SUMMARY:  # NaN in both where the surface never ponds
            assert np.array_equal(runs[column][index], single.summary[column], equal_nan=True)
        assert (runs["soil"][index], runs["wtd_m"][index], runs["rain_m_s"][index]) == \
            (single.soil, single.wtd, single.rain)
        mine = rows["id"] == run_id
        assert list(rows["row"][mine]) == list(range(1, len(single.rows["time_s"]) + 1))
        assert sorted(single.rows) == sorted(ROW_VALUES)
        for column in ROW_VALUES:
            assert np.array_equal(rows[column][mine], single.rows[column])


def test_tables_are_the_single_runs_in_product_order(soils):
    runs, rows = kolvat.sweep(soils, wtd=WTDS, rain=RAINS, jobs=4, pandas=False)
    assert tuple(runs) == kolvat.RUN_COLUMNS and tuple(rows) == kolvat.ROW_COLUMNS
    singles = [kolvat.run(soil, w, r) for soil in soils for w in WTDS for r in RAINS]
    _assert_same_as_single_runs(runs, rows, list(zip(runs["id"], singles)))
    assert list(runs["id"][:4]) == ["loam_w1_r0", "loam_w1_r1e-06", "loam_w1_r5e-06",
                                    "loam_w2.5_r0"]
    assert runs["id"][-1] == "gardner-loam_w2.5_r5e-06"


def test_single_times_share_their_column_and_keep_its_numbers(soils):
    times = [600.0, 3.6e4, 2e5]
    runs, rows = kolvat.sweep(soils[:1], wtd=[-1.5], rain=[5e-6], setim=times, pandas=False)
    # Each is the single-time run, which reads the parameter file with |WTD|.
    singles = [kolvat.run(soils[0], -1.5, 5e-6, t) for t in times]
    _assert_same_as_single_runs(runs, rows, list(zip(runs["id"], singles)))
    # Ids show numbers in their shortest form, without '+'.
    assert list(runs["id"]) == ["loam_w-1.5_r5e-06_t600", "loam_w-1.5_r5e-06_t36000",
                                "loam_w-1.5_r5e-06_t2e05"]
    assert list(rows["phase"]) == ["A", "B", "C"]


def test_thread_count_changes_nothing(soils):
    one = kolvat.sweep(soils, wtd=WTDS, rain=RAINS, jobs=1, pandas=False)
    many = kolvat.sweep(soils, wtd=WTDS, rain=RAINS, jobs=16, pandas=False)
    for a, b in zip(one, many):
        for column in a:
            assert np.array_equal(a[column], b[column], equal_nan=a[column].dtype.kind == "f")


def test_failed_runs_end_only_themselves(soils):
    broken = kolvat.Soil(b"1e-6 0.1 abc\n", "broken", {})
    nan_alpha = kolvat.Soil.from_file(SOURCE_DIR / "tests" / "golden" / "soils" / "nan-alpha.iso",
                                      check=False)
    runs, rows = kolvat.sweep([broken, nan_alpha, soils[0]], wtd=[1.5], rain=[5e-6],
                              pandas=False)
    assert list(runs["status"]) == ["read_error", "not_converged", "ok"]
    assert list(runs["code"]) == [59, 1, 0]
    assert runs["message"][0].startswith("kolvat: severe (59): ")
    assert runs["message"][1].startswith("no convergence after 350 iterations")
    assert np.isnan(runs["tp_s"][0]) and runs["zsat_m"][2] == 1.5
    assert "broken_w1.5_r5e-06" not in set(rows["id"])
    assert np.sum(rows["id"] == "loam_w1.5_r5e-06") == 210


def test_data_frames_and_warnings():
    pd = pytest.importorskip("pandas")
    low_n = kolvat.Soil.van_genuchten(saturated_conductivity=1e-6, saturated_water_content=0.4,
                                      residual_water_content=0.05, alpha=0.0, n=0.9, name="odd",
                                      check=False)
    result = kolvat.sweep([low_n], wtd=[1.5], rain=[5e-6])
    # One type of result, pandas or not: dicts of arrays, a pair, and frames on request.
    assert isinstance(result, kolvat.SweepResult) and isinstance(result.runs["tp_s"], np.ndarray)
    assert result[0] is result.runs and result[1] is result.rows
    runs, rows = result.to_pandas()
    assert isinstance(runs, pd.DataFrame) and isinstance(rows, pd.DataFrame)
    assert tuple(runs.columns) == kolvat.RUN_COLUMNS and tuple(rows.columns) == kolvat.ROW_COLUMNS
    frames = kolvat.sweep([low_n], wtd=[1.5], rain=[5e-6], pandas=True)
    assert isinstance(frames, kolvat.SweepResult) and frames.runs.equals(runs)
    # The file's warnings as printed, then the input checks' findings.
    assert runs.loc[0, "warnings"].split("; ") == [
        "warning: vnmvg<1 !!!", "warning: alpha = 0 !!!",
        "alpha = 0 1/m: alpha must be greater than 0",
        "n = 0.9: the van Genuchten n must be greater than 1",
        "m = -0.11111111111111116: the van Genuchten m must be greater than 0 and at most 1"]
    assert rows.dtypes["row"] == np.int64 and rows.dtypes["F_m"] == np.float64


def _named(soil, name):
    return kolvat.Soil.from_text(soil.to_text(), name)


@pytest.mark.parametrize("call, message", [
    (lambda s: kolvat.sweep([], wtd=[1], rain=[1e-6]), "soils"),
    (lambda s: kolvat.sweep(s, wtd=[], rain=[1e-6]), "wtd"),
    (lambda s: kolvat.sweep(s, wtd=[1], rain=[1e-6], jobs=0), "jobs must be at least 1, not 0"),
    (lambda s: kolvat.sweep(s, wtd=["1,2"], rain=[1e-6]), "wtd: '1,2' is not one number"),
    (lambda s: kolvat.sweep(s, wtd=[1], rain=["5e-6x"]), "rain: '5e-6x' is not a number"),
    # Every run has an id of its own, as grid and the manifest require.
    (lambda s: kolvat.sweep([s[0], s[0]], wtd=[1], rain=[1e-6]),
     "every run needs its own id: soils: loam is given twice"),
    (lambda s: kolvat.sweep([_named(s[0], "a b"), _named(s[0], "a_b")], wtd=[1], rain=[1e-6]),
     "soils: 'a b' and 'a_b' would both be a_b in the ids"),
    (lambda s: kolvat.sweep(s, wtd=[1.5, 1, "1.5D0"], rain=[1e-6]), "wtd: 1.5 is given twice"),
    (lambda s: kolvat.sweep(s, wtd=[1], rain=[1e-6, 1e-6]), "rain: 1e-06 is given twice"),
    (lambda s: kolvat.sweep(s, wtd=[1], rain=[1e-6], setim=[60, 60.0]), "setim: 60 is given twice"),
])
def test_bad_sweeps(soils, call, message):
    with pytest.raises(ValueError, match=message):
        call(soils)


@pytest.mark.parametrize("arguments, message", [
    (dict(wtd=[True]), r"wtd must be a real number, not True \(bool\)"),
    (dict(rain=[b"1e-6"]), "rain must be a real number"),
    (dict(jobs=2.7), r"jobs must be a whole number, not 2.7 \(float\)"),
    (dict(jobs=True), "jobs must be a whole number"),
])
def test_type_mix_ups_in_a_sweep(soils, arguments, message):
    with pytest.raises(TypeError, match=message):
        kolvat.sweep(soils, **{"wtd": [1.0], "rain": [1e-6], **arguments})


def test_axes_take_one_value_texts_and_numpy_arrays(soils):
    runs, _ = kolvat.sweep(soils[0], wtd="1.5D0", rain=np.array([1e-6, 5e-6]),
                           setim=(np.int64(600),), pandas=False)
    assert list(runs["id"]) == ["loam_w1.5_r1e-06_t600", "loam_w1.5_r5e-06_t600"]


THREADS_REFUSED = """
import sys, kolvat
soil = kolvat.Soil.from_file(sys.argv[1])
try:
    kolvat.sweep([soil], wtd=[1.5], rain=[1e-7 * k for k in range(1, 2001)], jobs=1000)
except RuntimeError as error:
    print(error)
runs, rows = kolvat.sweep([soil], wtd=[1.5], rain=[1e-6, 5e-6], jobs=2, pandas=False)
print(list(runs["status"]))
"""


def _at_most_300_processes():
    resource.setrlimit(resource.RLIMIT_NPROC, (300, 300))
    if os.geteuid() == 0:  # the limit does not hold root: run as nobody
        os.setgid(65534)
        os.setuid(65534)


def _open_to_all(python_env):
    """A folder that any user reads, with a copy of this package and of the
    loam: the child may run as nobody, who need not read the build tree."""
    import kolvat

    folder = Path(tempfile.mkdtemp(prefix="kolvat-nproc-"))
    folder.chmod(0o755)
    shutil.copytree(Path(kolvat.__file__).parent, folder / "kolvat",
                    ignore=shutil.ignore_patterns("__pycache__"))
    shutil.copyfile(EXAMPLES / "loam" / "kolvat.iso", folder / "loam.iso")
    for path in folder.rglob("*"):
        path.chmod(0o755 if path.is_dir() else 0o644)
    return folder, dict(python_env, PYTHONPATH=str(folder), OPENBLAS_NUM_THREADS="1")


@pytest.mark.skipif(os.name != "posix", reason="needs ulimit -u")
def test_threads_the_system_refuses_raise_an_exception(python_env):
    folder, env = _open_to_all(python_env)
    try:
        child = subprocess.run([sys.executable, "-c", THREADS_REFUSED, str(folder / "loam.iso")],
                               cwd=folder, env=env, preexec_fn=_at_most_300_processes,
                               stdin=subprocess.DEVNULL, capture_output=True, text=True,
                               timeout=120)
    finally:
        shutil.rmtree(folder)
    assert child.returncode == 0, child.stderr
    refused, statuses = child.stdout.splitlines()
    assert refused.startswith("the sweep could not start its 1000 threads (")
    assert refused.endswith("): the system allows no more; ask for fewer with jobs=")
    assert statuses == "['ok', 'ok']"


BATCH = os.environ.get("KOLVAT_BATCH")


@pytest.mark.skipif(not BATCH, reason="KOLVAT_BATCH is not set (kolvat-batch not in this build)")
@pytest.mark.parametrize("setims", [None, [600.0, 2e5]])
def test_tables_are_the_batch_tools_files(tmp_path, setims):
    folders = [EXAMPLES / name for name in SOILS]
    grid = [BATCH, "grid", "--soil", *map(str, folders), "--wtd", "1,2.5", "--rain", "0,1e-6,5e-6"]
    if setims:
        grid += ["--setim", ",".join(map(repr, setims))]
    manifest = tmp_path / "manifest.csv"
    manifest.write_bytes(subprocess.run(grid, check=True, capture_output=True, timeout=60).stdout)
    subprocess.run([BATCH, "run", str(manifest), "--out", str(tmp_path / "out"), "--quiet"],
                   check=True, timeout=300, stdin=subprocess.DEVNULL)
    theirs = kolvat.read_tables(tmp_path / "out", pandas=False)
    mine = kolvat.sweep(folders, wtd=[1, 2.5], rain=[0, 1e-6, 5e-6], setim=setims, pandas=False)
    # The manifest names a soil by its folder, Python by the soil's name.
    assert list(mine.runs["soil"]) == [os.path.basename(s) for s in theirs.runs["soil"]]
    theirs.runs["soil"] = mine.runs["soil"]
    for table, other in zip(mine, theirs):
        assert list(table) == list(other)
        for column in table:
            if table[column].dtype.kind == "f":
                assert np.array_equal(table[column], other[column], equal_nan=True), column
            else:
                assert list(table[column]) == list(other[column]), column


@pytest.mark.skipif(not BATCH, reason="KOLVAT_BATCH is not set (kolvat-batch not in this build)")
@pytest.mark.parametrize("rain_unit, time_unit, rains, setims", [
    ("mm/h", "h", ["2", "0.3", "5.5555555"], ["0.1666667", "6"]),
    ("in/h", "min", ["0.25", "1"], ["10", "90"]),
    ("mm/d", "d", ["12"], ["0.5"]),
    ("m/s", "s", ["5.555555555555555e-07", "0"], ["600"]),
])
def test_ids_are_the_batch_tools_for_the_same_typed_values(rain_unit, time_unit, rains, setims):
    folder = EXAMPLES / "loam"
    grid = [BATCH, "grid", "--soil", str(folder), "--wtd", "1.5,0.25", "--rain", ",".join(rains),
            "--setim", ",".join(setims), "--rain-unit", rain_unit, "--time-unit", time_unit]
    manifest = subprocess.run(grid, check=True, capture_output=True, timeout=60).stdout
    theirs = [line.split(b",")[0].decode() for line in manifest.splitlines()[1:]]
    mine = kolvat.sweep(folder, wtd=["1.5", "0.25"], rain=rains, setim=setims,
                        rain_unit=rain_unit, time_unit=time_unit, pandas=False)
    assert list(mine.runs["id"]) == theirs


@pytest.mark.skipif(not BATCH, reason="KOLVAT_BATCH is not set (kolvat-batch not in this build)")
def test_typed_units_give_the_batch_tools_doubles_rounded_once():
    from fractions import Fraction
    in_si = {"mm/h": Fraction(1, 3600000), "in/h": Fraction(254, 36000000),
             "mm/d": Fraction(1, 86400000), "h": Fraction(3600), "min": Fraction(60)}
    for rain_unit, time_unit, rains, setims in [
            ("mm/h", "h", ["0.3", "2", "18", "0.7"], ["55.55555555555556", "0.1"]),
            ("in/h", "min", ["1", "0.7"], ["0.1"]), ("mm/d", "h", ["12"], ["1"])]:
        grid = [BATCH, "grid", "--soil", str(EXAMPLES / "loam"), "--wtd", "1.5",
                "--rain", ",".join(rains), "--setim", ",".join(setims),
                "--rain-unit", rain_unit, "--time-unit", time_unit]
        manifest = subprocess.run(grid, check=True, capture_output=True, timeout=60).stdout
        fields = [line.split(b",") for line in manifest.splitlines()[1:]]
        theirs = [(float(f[3]), float(f[4])) for f in fields]
        exact = [(float(Fraction(r) * in_si[rain_unit]), float(Fraction(t) * in_si[time_unit]))
                 for r in rains for t in setims]
        mine = kolvat.sweep(EXAMPLES / "loam", wtd=1.5, rain=rains, setim=setims,
                            rain_unit=rain_unit, time_unit=time_unit, pandas=False).runs
        assert theirs == exact
        assert list(zip(mine["rain_m_s"], mine["setim_s"])) == exact


def test_a_dask_cluster_gives_the_tables_of_a_local_sweep(soils, capfd):
    distributed = pytest.importorskip("distributed")
    broken = kolvat.Soil(b"1e-6 0.1 abc\n", "broken", {})
    nan_alpha = kolvat.Soil.from_file(SOURCE_DIR / "tests" / "golden" / "soils" / "nan-alpha.iso",
                                      check=False)
    product = dict(soils=soils + [broken, nan_alpha], wtd=WTDS, rain=RAINS, setim=[600.0, 2e5],
                   pandas=False)
    # Cases at aligned times travel to the workers as the product does.
    paired = dict(cases={"soil": soils[:2] * 2, "wtd": [1.0, 1.5, 2.0, 2.5],
                         "rain": [0.0, 1e-6, 5e-6, 2e-6]}, times=[600.0, 3.6e4])
    local = kolvat.sweep(**product)
    local_paired = kolvat.sweep(**paired, progress=False)
    with distributed.LocalCluster(n_workers=2, threads_per_worker=2, processes=True,
                                  dashboard_address=None) as cluster, \
            distributed.Client(cluster) as client:
        with distributed.get_task_stream(client) as tasks:
            spread = kolvat.sweep(**product, client=client, progress=True)
        workers = {task["worker"] for task in tasks.data}
        spread_paired = kolvat.sweep(**paired, client=client, progress=False)
    assert len(workers) == 2  # both worker processes made parts
    for mine, theirs in zip(local + local_paired, spread + spread_paired):
        assert list(mine) == list(theirs)
        for column in mine:
            assert mine[column].dtype.kind == theirs[column].dtype.kind, column
            assert np.array_equal(mine[column], theirs[column],
                                  equal_nan=mine[column].dtype.kind == "f"), column
    assert set(local[0]["status"]) == {"ok", "read_error", "not_converged"}
    pytest.importorskip("tqdm")
    assert f"{len(local[0]['id'])}/{len(local[0]['id'])}" in capfd.readouterr().err


@pytest.mark.parametrize("total, threads, expected", [
    (10, 1, [(0, 3), (3, 3), (6, 2), (8, 2)]),
    (3, 8, [(0, 1), (1, 1), (2, 1)]),
    (1, 0, [(0, 1)]),
])
def test_parts_of_a_spread_sweep_cover_every_run_once(total, threads, expected):
    from kolvat.cluster import parts

    assert parts(total, threads) == expected


def test_progress_on_request_and_never_when_unasked(soils, capfd):
    pytest.importorskip("tqdm")
    product = dict(wtd=[1.0], rain=[1e-6, 5e-6], pandas=False)
    kolvat.sweep(soils, **product, progress=True)
    shown = capfd.readouterr().err
    assert "kolvat.sweep" in shown and "6/6" in shown
    for progress in (False, None):  # standard error is no terminal here
        kolvat.sweep(soils, **product, progress=progress)
        assert capfd.readouterr().err == ""
    with pytest.raises(TypeError, match="progress must be None, True or False"):
        kolvat.sweep(soils, **product, progress="yes")


# The bar waits a second before it shows; the child shows it at once, so
# that the test does not depend on how fast the runs are.
PROGRESS_AT_A_TERMINAL = """
import sys, kolvat, kolvat.progress
kolvat.progress.QUIET_SECONDS = 0.0
kolvat.sweep([sys.argv[1]], wtd=[1.5], rain=[1e-7 * k for k in range(1, 81)], jobs=1)
print("done")
"""


@pytest.mark.skipif(os.name != "posix", reason="needs a pseudo-terminal")
def test_a_long_sweep_shows_its_progress_at_a_terminal(python_env):
    pytest.importorskip("tqdm")
    import pty

    terminal, child_side = pty.openpty()
    child = subprocess.Popen([sys.executable, "-c", PROGRESS_AT_A_TERMINAL, str(EXAMPLES / "loam")],
                             env=python_env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=child_side)
    os.close(child_side)
    shown = b""
    try:
        while True:
            try:
                chunk = os.read(terminal, 4096)
            except OSError:  # the child has closed its side
                break
            if not chunk:
                break
            shown += chunk
        assert child.wait(timeout=120) == 0
    finally:
        child.kill()
        os.close(terminal)
    assert child.stdout.read() == b"done\n"
    assert b"kolvat.sweep" in shown and b"80/80" in shown


def test_progress_asked_for_without_tqdm(python_env):
    script = ("import sys; sys.modules['tqdm'] = None\n"
              "import kolvat\n"
              "try:\n"
              "    kolvat.sweep([sys.argv[1]], wtd=[1.5], rain=[1e-6], progress=True)\n"
              "except ImportError as error:\n"
              "    print(error)\n"
              "print(len(kolvat.sweep([sys.argv[1]], wtd=[1.5], rain=[1e-6], pandas=False)[0]['id']))\n")
    child = subprocess.run([sys.executable, "-c", script, str(EXAMPLES / "loam")], env=python_env,
                           capture_output=True, text=True, timeout=60)
    assert child.stdout == "progress=True needs tqdm (Debian: python3-tqdm)\n1\n", child.stderr


@pytest.mark.skipif(not BATCH, reason="KOLVAT_BATCH is not set (kolvat-batch not in this build)")
@pytest.mark.parametrize("unit, values", [("mm/h", [18, 7.3, 0.1]), ("cm/h", [0.36, 1.8, 2.9])])
def test_grid_converts_units_as_python_does(unit, values):
    """The batch tool's grid and kolvat.units give the same doubles, so a
    sweep typed in mm/h or cm/h and h lines up with its batch."""
    grid = [BATCH, "grid", "--soil", str(EXAMPLES / "loam"), "--wtd", "1.5",
            "--rain", ",".join(map(str, values)), "--rain-unit", unit,
            "--setim", "0.25,3", "--time-unit", "h"]
    manifest = subprocess.run(grid, check=True, capture_output=True, text=True, timeout=60).stdout
    fields = [line.split(",") for line in manifest.splitlines()[1:]]
    assert [float(f[3]) for f in fields[::2]] == kolvat.units.rain_in_si(values, unit)
    assert [float(f[4]) for f in fields[:2]] == kolvat.units.hours([0.25, 3])

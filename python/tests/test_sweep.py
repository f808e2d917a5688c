"""kolvat.sweep: the runs of a product on threads, as single runs make them,
in the batch tool's table layout."""

import os
import subprocess

import numpy as np
import pytest

from conftest import EXAMPLES, SOURCE_DIR

kolvat = pytest.importorskip("kolvat")
pytest.importorskip("kolvat._kolvat")

SOILS = ["loam", "brooks-corey-sand", "gardner-loam"]
WTDS = [1.0, 2.5]
RAINS = [0.0, 1e-6, 5e-6]
SUMMARY = {"tp": "tp_s", "to": "to_s", "zsat": "zsat_m", "tw": "tw_s", "cumfw": "cumfw_m"}
ROW_VALUES = {"time": "time_s", "F": "F_m", "f": "f_m_s", "z": "z_m"}


@pytest.fixture(scope="module")
def soils():
    return [kolvat.Soil.from_file(EXAMPLES / name) for name in SOILS]


def _assert_same_as_single_runs(runs, rows, singles):
    assert list(runs["id"]) == [run_id for run_id, _ in singles]
    for index, (run_id, single) in enumerate(singles):
        assert runs["status"][index] == single.status and runs["code"][index] == 0
        for key, column in SUMMARY.items():
            assert runs[column][index] == single.summary[key]
        mine = rows["id"] == run_id
        assert list(rows["row"][mine]) == list(range(1, len(single.rows["time"]) + 1))
        assert list(rows["phase"][mine]) == list(single.rows["phase"])
        for key, column in ROW_VALUES.items():
            assert np.array_equal(rows[column][mine], single.rows[key])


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
    runs, rows = kolvat.sweep([low_n], wtd=[1.5], rain=[5e-6])
    assert isinstance(runs, pd.DataFrame) and isinstance(rows, pd.DataFrame)
    # The file's warnings as printed, then the input checks' findings.
    assert runs.loc[0, "warnings"].split("; ") == [
        "warning: vnmvg<1 !!!", "warning: alpha = 0 !!!",
        "alpha = 0 1/m: alpha must be greater than 0",
        "n = 0.9: the van Genuchten n must be greater than 1",
        "m = -0.11111111111111116: the van Genuchten m must be greater than 0 and at most 1"]
    assert rows.dtypes["row"] == np.int64 and rows.dtypes["F_m"] == np.float64


@pytest.mark.parametrize("call, message", [
    (lambda s: kolvat.sweep([], wtd=[1], rain=[1e-6]), "soils"),
    (lambda s: kolvat.sweep(s, wtd=[], rain=[1e-6]), "wtd"),
    (lambda s: kolvat.sweep([s[0], s[0]], wtd=[1], rain=[1e-6]), "names must differ"),
    (lambda s: kolvat.sweep(s, wtd=[1], rain=[1e-6], jobs=0), "jobs"),
])
def test_bad_sweeps(soils, call, message):
    with pytest.raises(ValueError, match=message):
        call(soils)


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
    for table, other in zip(mine, theirs):
        for column in table:
            if table[column].dtype.kind == "f":
                assert np.array_equal(table[column], other[column], equal_nan=True), column
            else:
                assert list(table[column]) == list(other[column]), column

"""Reading a batch output folder: tables, runs by id, their errors."""

import numpy as np
import pytest

from kolvat import BatchFolderError, SweepResult, read_runs, read_tables

RUNS = """id,soil,wtd_m,rain_m_s,setim_s,status,code,message,ponding,tp_s,to_s,zsat_m,tw_s,cumfw_m,warnings,curves,numerics,error_estimate,rel_diff_tp_s,rel_diff_to_s,rel_diff_tw_s,rel_diff_cumfw_m,site
loam_w1.5_r5e-06,loam,1.5,5e-06,,ok,0,,during_rain,4075.115351017731,2602.0370684175107,1.5,62766.32691206402,0.21626967862576616,,read,fixed,,,,,,"North, 4"
odd,odd,1.5,1e-09,3600,ok,0,,never,,,1.5,10,0.1,"warning: vnmvg<1 !!!; warning: alpha = 0 !!!",read,fixed,,,,,,South
broken,broken,1.5,5e-06,,read_error,59,"kolvat: severe (59): syntax error, unit 7, file x",,,,,,,,,fixed,,,,,,
"""
ROWS = """id,row,phase,time_s,F_m,f_m_s,z_m
loam_w1.5_r5e-06,1,A,313.8316345603201,0.0015691581728016005,5e-06,0.007188
loam_w1.5_r5e-06,2,B,627.6632691206402,0.003,4e-06,0.0143
odd,1,C,5,0.05,1e-07,1.5
loam_w1.5_r5e-06,3,C,941.4949036809603,0.004,1e-07,1.5
"""


@pytest.fixture
def folder(tmp_path):
    (tmp_path / "runs.csv").write_text(RUNS)
    (tmp_path / "rows.csv").write_text(ROWS)
    return tmp_path


def test_tables_keep_exact_values_and_types(folder):
    runs, rows = read_tables(folder, pandas=False)
    assert list(runs["id"]) == ["loam_w1.5_r5e-06", "odd", "broken"]
    assert runs["code"].dtype == np.int64 and list(runs["code"]) == [0, 0, 59]
    assert runs["tp_s"][0] == 4075.115351017731
    assert np.isnan(runs["tw_s"][2]) and np.isnan(runs["tp_s"][1])
    assert list(runs["ponding"]) == ["during_rain", "never", ""]
    assert list(runs["setim_s"][1:2]) == [3600.0] and np.isnan(runs["setim_s"][0])
    # A manifest's own column, after the schema's, as text.
    assert list(runs)[-1] == "site" and list(runs["site"]) == ["North, 4", "South", ""]
    assert runs["warnings"][1] == "warning: vnmvg<1 !!!; warning: alpha = 0 !!!"
    assert list(rows["row"]) == [1, 2, 1, 3] and rows["F_m"][0] == 0.0015691581728016005


def test_tables_as_data_frames(folder):
    pd = pytest.importorskip("pandas")
    tables = read_tables(folder)
    assert isinstance(tables, SweepResult) and isinstance(tables.runs["id"], np.ndarray)
    runs, rows = tables.to_pandas()
    assert isinstance(runs, pd.DataFrame) and isinstance(rows, pd.DataFrame)
    assert list(runs.columns) == list(tables.runs) and runs["site"][0] == "North, 4"
    assert rows.groupby("id").size().to_dict() == {"loam_w1.5_r5e-06": 3, "odd": 1}


def test_runs_by_id_in_the_order_asked(folder):
    odd, loam = read_runs(folder, ["odd", "loam_w1.5_r5e-06"])
    assert loam.label == "loam_w1.5_r5e-06"
    assert list(loam.rows["phase"]) == ["A", "B", "C"]
    assert list(loam.rows["time_s"]) == [313.8316345603201, 627.6632691206402, 941.4949036809603]
    assert loam.summary["tw_s"] == 62766.32691206402 and loam.warnings == []
    assert odd.warnings == ["warning: vnmvg<1 !!!", "warning: alpha = 0 !!!"]
    assert (odd.soil, odd.wtd, odd.rain, odd.setim, odd.ponding) == \
        ("odd", 1.5, 1e-09, 3600.0, "never")
    assert np.isnan(odd.summary["tp_s"]) and odd.summary["zsat_m"] == 1.5
    with pytest.raises(ValueError, match="no report"):
        loam.report()


def test_a_kept_report_gives_water_table_rain_and_text(folder, report_of):
    pytest.importorskip("kolvat._kolvat")  # the report read back
    text = report_of("loam", 1.5, 5e-6)
    (folder / "reports").mkdir()
    (folder / "reports" / "loam_w1.5_r5e-06.txt").write_text(text)
    (run,) = read_runs(folder, ["loam_w1.5_r5e-06"])
    assert (run.wtd, run.rain, run.report()) == (1.5, 5e-6, text)


@pytest.mark.parametrize("ids, message", [
    (["nope", "odd"], "no run with id nope$"),
    # The id as typed, not as ids write it: the nearest are suggested.
    (["loam_w1.5_r5e-6"], r"no run with id loam_w1.5_r5e-6; did you mean loam_w1.5_r5e-06\?"),
    (["broken"], "did not read its parameter file: kolvat: severe .59."),
])
def test_unknown_or_failed_ids(folder, ids, message):
    with pytest.raises(BatchFolderError, match=message):
        read_runs(folder, ids)


@pytest.mark.parametrize("damage, message", [
    (lambda f: (f / "rows.csv").unlink(), "rows.csv: no such file"),
    (lambda f: (f / "runs.csv").write_text("id,status\nx,ok\n"), "runs.csv: header does not begin with id,soil"),
    (lambda f: (f / "rows.csv").write_text(ROWS + "odd,2,C\n"), r"rows.csv:6: 3 fields, 7 expected"),
])
def test_damaged_folders(folder, damage, message):
    damage(folder)
    with pytest.raises(BatchFolderError, match=message):
        read_runs(folder, ["odd"])


# What a cut or damaged batch leaves, refused by both readers rather than
# read as values.
@pytest.mark.parametrize("damage, message", [
    # A torn last number: 0.14 of 0.1465671830663233.
    (lambda f: (f / "rows.csv").write_text(ROWS + "odd,2,C,6,0.14"), "rows.csv: the last line has no line end"),
    (lambda f: (f / "runs.csv").write_text(RUNS[:-1]), "runs.csv: the last line has no line end"),
    (lambda f: (f / "rows.csv").write_text(ROWS.replace("odd,1,C", "odd,1,D")), r"rows.csv:4: phase 'D'"),
    (lambda f: (f / "runs.csv").write_text(RUNS.replace(",ok,0,,never", ",done,0,,never")),
     r"runs.csv:3: status 'done' is not one kolvat-batch writes"),
    (lambda f: (f / "runs.csv").write_text(RUNS.replace(",never,", ",sometimes,")),
     r"runs.csv:3: ponding 'sometimes'"),
    # A report path is never built from an id that is not one.
    (lambda f: (f / "runs.csv").write_text(RUNS.replace("odd,odd", "../../evil,odd")),
     r"runs.csv:3: id '../../evil' is not a run's id"),
])
def test_cut_or_damaged_files_are_refused(folder, damage, message):
    damage(folder)
    with pytest.raises(BatchFolderError, match=message):
        read_tables(folder, pandas=False)
    with pytest.raises(BatchFolderError, match=message):
        read_runs(folder, ["loam_w1.5_r5e-06"])


def test_a_run_listed_ok_without_rows_is_refused(folder):
    (folder / "rows.csv").write_text("".join(line + "\n" for line in ROWS.splitlines()
                                             if not line.startswith("odd,")))
    with pytest.raises(BatchFolderError, match=r"1 run\(s\) listed ok have no rows in rows.csv \(odd\)"):
        read_tables(folder, pandas=False)
    with pytest.raises(BatchFolderError, match="run odd is listed ok but has no rows"):
        read_runs(folder, ["odd"])

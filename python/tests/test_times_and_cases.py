"""Runs that line up: the rows of every run at the same given times, and
sweeps of a table of cases rather than a product. The oracle is the single
run: a row at time T is the row `kolvat WTD RAIN T` gives."""

import numpy as np
import pytest

from conftest import EXAMPLES

kolvat = pytest.importorskip("kolvat")
pytest.importorskip("kolvat._kolvat")

ROW_VALUES = ("phase", "time_s", "F_m", "f_m_s", "z_m")
# Out of order, before ponding, while ponded and past tw for the loam at 1.5 m.
TIMES = [2e5, 600.0, 3.6e4, 7.2e4]


@pytest.fixture(scope="module")
def loam():
    return kolvat.Soil.from_file(EXAMPLES / "loam")


@pytest.fixture(scope="module")
def sand():
    return kolvat.Soil.from_file(EXAMPLES / "sand")


def _single_time_rows(soil, wtd, rain, times):
    """The rows of one single-time run a time, joined."""
    singles = [kolvat.run(soil, wtd, rain, t) for t in times]
    return {name: np.concatenate([s.rows[name] for s in singles]) for name in ROW_VALUES}, singles


def test_a_run_at_given_times_has_the_single_time_rows(loam):
    aligned = kolvat.run(loam, 1.5, 5e-6, times=TIMES)
    expected, singles = _single_time_rows(loam, 1.5, 5e-6, TIMES)
    assert aligned.status == "ok" and aligned.times == TIMES and aligned.setim is None
    assert list(aligned.rows["time_s"]) == TIMES
    for name in ROW_VALUES:
        assert np.array_equal(aligned.rows[name], expected[name]), name
    assert set(aligned.rows["phase"]) == {"A", "B", "C"}
    assert aligned.summary == singles[0].summary
    # Its rows come from several single-time runs: no one report is theirs.
    with pytest.raises(ValueError, match="no report"):
        aligned.report()


def test_a_sweep_at_given_times_lines_its_runs_up(loam, sand):
    result = kolvat.sweep([loam, sand], wtd=[1.0, 2.5], rain=[0.0, 5e-6], times=TIMES,
                          jobs=3)
    runs, rows = result
    assert list(runs["id"][:2]) == ["loam_w1_r0", "loam_w1_r5e-06"]  # no time in the ids
    assert len(rows["id"]) == len(TIMES) * len(runs["id"])
    for run_id, soil, wtd, rain in zip(runs["id"], [loam] * 4 + [sand] * 4,
                                       [1.0, 1.0, 2.5, 2.5] * 2, [0.0, 5e-6] * 4):
        mine = rows["id"] == run_id
        assert list(rows["row"][mine]) == [1, 2, 3, 4]
        expected, singles = _single_time_rows(soil, wtd, rain, TIMES)
        for name in ROW_VALUES:
            assert np.array_equal(rows[name][mine], expected[name]), (run_id, name)
        assert runs["tw_s"][runs["id"] == run_id][0] == singles[0].summary["tw_s"]


def test_a_time_that_does_not_converge_ends_the_rows_of_its_run_only(loam):
    odd = kolvat.Soil.van_genuchten(saturated_conductivity=1e-6, saturated_water_content=0.4,
                                    residual_water_content=0.05, alpha=0.0, n=0.9, name="odd",
                                    check=False)
    runs, rows = kolvat.sweep([odd, loam], wtd=[1.5], rain=[5e-6], times=[600.0, 3.6e4])
    assert list(runs["status"]) == [kolvat.run(odd, 1.5, 5e-6, 600.0).status, "ok"]
    assert np.sum(rows["id"] == "loam_w1.5_r5e-06") == 2


CASES = [
    {"soil": "example:loam", "wtd": 1.5, "rain": 5e-6},
    {"soil": EXAMPLES / "sand", "wtd": 2.0, "rain": 1e-6, "setim": 3.6e4},
    {"soil": "example:loam", "wtd": 0.8, "rain": 2e-6},
]


def _as_columns(cases):
    return {name: [c.get(name) for c in cases] for name in ("soil", "wtd", "rain", "setim")}


@pytest.mark.parametrize("given", [
    lambda: CASES,
    lambda: _as_columns(CASES),
    lambda: pytest.importorskip("pandas").DataFrame(_as_columns(CASES)),
], ids=["records", "columns", "data_frame"])
def test_a_sweep_of_cases_is_its_single_runs_in_order(given):
    runs, rows = kolvat.sweep(cases=given(), jobs=2)
    singles = [kolvat.run(c["soil"], c["wtd"], c["rain"], c.get("setim")) for c in CASES]
    assert list(runs["id"]) == ["loam_w1.5_r5e-06", "sand_w2_r1e-06_t36000", "loam_w0.8_r2e-06"]
    for run_id, single in zip(runs["id"], singles):
        mine = rows["id"] == run_id
        for name in ROW_VALUES:
            assert np.array_equal(rows[name][mine], single.rows[name]), (run_id, name)
        for name, value in single.summary.items():  # NaN where the surface never ponds
            assert np.array_equal(runs[name][runs["id"] == run_id], [value], equal_nan=True)
    # Each run carries its inputs, in SI units, its soil by the name of the sweep's soil.
    assert list(runs["soil"]) == ["loam", "sand", "loam"]
    assert list(runs["wtd_m"]) == [1.5, 2.0, 0.8] and list(runs["rain_m_s"]) == [5e-6, 1e-6, 2e-6]
    assert np.array_equal(runs["setim_s"], [np.nan, 3.6e4, np.nan], equal_nan=True)
    assert list(runs["ponding"]) == ["during_rain", "never", "never"]


def test_cases_at_given_times(loam):
    # A setim column left empty is no setim.
    cases = {"soil": [loam, loam], "wtd": [1.5, 2.0], "rain": [5e-6, 5e-6], "setim": [None] * 2}
    _, rows = kolvat.sweep(cases=cases, times=[600.0, 7.2e4])
    expected, _ = _single_time_rows(loam, 2.0, 5e-6, [600.0, 7.2e4])
    mine = rows["id"] == "loam_w2_r5e-06"
    assert np.array_equal(rows["F_m"][mine], expected["F_m"])


@pytest.mark.parametrize("call, error, message", [
    (lambda s: kolvat.run(s, 1.5, 5e-6, 600.0, times=[60.0]), ValueError,
     "give setim or times, not both"),
    (lambda s: kolvat.sweep(s, wtd=1.5, rain=5e-6, times=[]), ValueError,
     "times needs at least one value"),
    (lambda s: kolvat.sweep(s, wtd=1.5, rain=5e-6, times=[60.0, -1.0]), ValueError, "setim"),
    (lambda s: kolvat.sweep(s, wtd=1.5, rain=5e-6, times=["1,2"]), ValueError,
     "times: '1,2' is not one number"),
    (lambda s: kolvat.sweep(cases=[{"soil": s, "wtd": 1, "rain": 0, "setim": 60}],
                            times=[60.0]), ValueError, "give setim or times, not both"),
    (lambda s: kolvat.sweep(s, wtd=1.5, rain=5e-6, cases=[{"soil": s, "wtd": 1, "rain": 0}]),
     ValueError, "give cases or soils"),
    (lambda s: kolvat.sweep(cases=[]), ValueError, "cases needs at least one case"),
    (lambda s: kolvat.sweep(cases=[{"soil": s, "rain": 0, "depth": 1}]), ValueError,
     "case 1: no wtd; unknown depth"),
    (lambda s: kolvat.sweep(cases={"soil": [s, s], "wtd": [1.0], "rain": [0.0, 1e-6]}),
     ValueError, "the columns differ in length"),
    (lambda s: kolvat.sweep(cases=[{"soil": s, "wtd": 1, "rain": 0}, (s, 1, 0)]), TypeError,
     "case 2 must be a mapping"),
    (lambda s: kolvat.sweep(cases=[{"soil": s, "wtd": 1, "rain": -1e-6}]), ValueError, "rain"),
    (lambda s: kolvat.sweep(cases=[{"soil": s, "wtd": 1, "rain": 1e-6},
                                   {"soil": s, "wtd": 1.0, "rain": "1e-6"}]), ValueError,
     "cases 1 and 2 would both be loam_w1_r1e-06"),
    # NaN is a number outside a DataFrame, where it is no missing setim.
    (lambda s: kolvat.sweep(cases=[{"soil": s, "wtd": 1, "rain": 1e-6, "setim": float("nan")}]),
     ValueError, "setim.*not a finite number"),
    (lambda s: kolvat.sweep(cases={"soil": [s], "wtd": [1], "rain": [1e-6], "setim": [np.nan]}),
     ValueError, "setim.*not a finite number"),
    (lambda s: kolvat.sweep(cases={"soil": s, "wtd": 1.5, "rain": 5e-6}), TypeError,
     r"a dict of columns holds a list for each field, and soil is .*give lists"),
    (lambda s: kolvat.sweep(cases={"soil": [s], "wtd": 1.5, "rain": [5e-6]}), TypeError,
     r"and wtd is 1.5: give lists \(\{'wtd': \[1.5\]"),
    (lambda s: kolvat.sweep(cases=[{"soil": s, "wtd": 1, "rain": 0}, {"soil": None, "wtd": 1, "rain": 0}]),
     TypeError, r"case 2: soil must be a Soil, a path or 'example:NAME', not None"),
    (lambda s: kolvat.sweep([s, None], wtd=1, rain=0), TypeError,
     r"soil 2 must be a Soil, a path or 'example:NAME', not None"),
    (lambda s: kolvat.sweep(cases=[{"soil": s, "wtd": [10**400], "rain": 0}]), ValueError,
     "case 1: wtd: an integer of 401 digits is beyond the range of a double"),
])
def test_bad_times_and_cases(loam, call, error, message):
    with pytest.raises(error, match=message):
        call(loam)


def test_a_data_frames_missing_setim_is_a_table_run(loam):
    pd = pytest.importorskip("pandas")
    cases = pd.DataFrame({"soil": [loam, loam], "wtd": [1.5, 2.0], "rain": [5e-6, 5e-6],
                          "setim": [np.nan, 600.0]})
    runs, _ = kolvat.sweep(cases=cases)
    assert list(runs["id"]) == ["loam_w1.5_r5e-06", "loam_w2_r5e-06_t600"]

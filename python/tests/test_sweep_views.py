"""What a study does with a sweep: filters on the values it typed, rows
with their run's inputs, the runs over the sweep's axes, a short print."""

import numpy as np
import pytest

kolvat = pytest.importorskip("kolvat")
pytest.importorskip("kolvat._kolvat")

SOILS = ["example:loam", "example:sand"]
WTDS = [1.0, 1.5, 2.0]
RAINS_MM_H = [2.0, 5.0]


@pytest.fixture(scope="module")
def study():
    return kolvat.sweep(SOILS, wtd=WTDS, rain=RAINS_MM_H, rain_unit="mm/h",
                        times=[1 / 6, 2 / 6, 0.5], time_unit="h", pandas=False)


def test_typed_values_are_kept_beside_the_si_ones(study):
    runs, rows = study
    # 2 mm/h in m/s, times 3.6e6, is not 2: the typed column is.
    assert 2.0 not in runs["rain_m_s"] * 3.6e6
    names = list(runs)
    assert names[names.index("rain_m_s") + 1] == "rain_mm_h"
    assert np.count_nonzero(runs["rain_mm_h"] == 2.0) == len(SOILS) * len(WTDS)
    assert list(runs["rain_m_s"][runs["rain_mm_h"] == 2.0]) == [kolvat.units.mm_per_h(2.0)] * 6
    assert list(rows)[list(rows).index("time_s") + 1] == "time_h"
    assert list(rows["time_h"][:3]) == [1 / 6, 2 / 6, 0.5]
    assert list(rows["time_s"][:3]) == kolvat.units.hours([1 / 6, 2 / 6, 0.5])
    # In SI, the tables are the engine's alone.
    plain = kolvat.sweep("example:loam", wtd=1.5, rain=5e-6, pandas=False)
    assert tuple(plain.runs) == kolvat.RUN_COLUMNS and tuple(plain.rows) == kolvat.ROW_COLUMNS


def test_a_single_time_typed_in_hours_is_kept():
    runs, _ = kolvat.sweep("example:loam", wtd=1.5, rain=5e-6, setim=[1.3, 2.0], time_unit="h",
                           pandas=False)
    assert list(runs["setim_h"]) == [1.3, 2.0] and list(runs["setim_s"]) == [1.3 * 3600, 7200.0]


def test_rows_carry_their_runs_inputs(study):
    joined = study.rows_with_inputs()
    runs, rows = study
    assert list(joined)[:7] == ["id", "soil", "wtd_m", "rain_m_s", "rain_mm_h", "setim_s",
                                "ponding"]
    for k in (0, 5, len(rows["id"]) - 1):
        run = list(runs["id"]).index(rows["id"][k])
        assert (joined["soil"][k], joined["wtd_m"][k], joined["rain_mm_h"][k]) == \
            (runs["soil"][run], runs["wtd_m"][run], runs["rain_mm_h"][run])
        assert joined["F_m"][k] == rows["F_m"][k]
    pd = pytest.importorskip("pandas")
    frames = kolvat.SweepResult(*study.to_pandas())
    merged = frames.rows_with_inputs()
    assert isinstance(merged, pd.DataFrame) and len(merged) == len(rows["id"])
    assert list(merged["rain_mm_h"]) == list(joined["rain_mm_h"])


def test_the_runs_over_the_sweeps_axes(study):
    pytest.importorskip("xarray")
    grid = study.to_xarray()
    assert dict(grid.sizes) == {"soil": 2, "wtd_m": 3, "rain_mm_h": 2, "row": 3}
    runs, rows = study
    for k in range(len(runs["id"])):
        point = dict(soil=runs["soil"][k], wtd_m=runs["wtd_m"][k], rain_mm_h=runs["rain_mm_h"][k])
        assert grid["id"].sel(point).item() == runs["id"][k]
        assert np.array_equal(grid["tw_s"].sel(point).item(), runs["tw_s"][k], equal_nan=True)
        mine = rows["id"] == runs["id"][k]
        assert list(grid["F_m"].sel(point).values) == list(rows["F_m"][mine])


def test_cases_that_form_no_grid_are_refused_by_to_xarray():
    pytest.importorskip("xarray")
    result = kolvat.sweep(cases={"soil": ["example:loam", "example:sand"], "wtd": [1.2, 2.7],
                                 "rain": [3e-6, 1e-6]})
    with pytest.raises(ValueError, match="do not form a grid over soil, wtd_m, rain_m_s"):
        result.to_xarray()


def test_a_sweep_prints_a_short_summary():
    result = kolvat.sweep(SOILS, wtd=WTDS, rain=[1e-6, 5e-6], pandas=False)
    shown = repr(result)
    assert len(shown) < 600, shown
    lines = shown.splitlines()
    assert lines[0] == "SweepResult: 12 runs (12 ok), 2520 rows"
    assert "  soil: loam, sand" in lines and "  wtd_m: 1.0, 1.5, 2.0" in lines
    broken = kolvat.Soil(b"1e-6 0.1 abc\n", "broken", {})
    failed = repr(kolvat.sweep([broken], wtd=1.5, rain=5e-6, pandas=True))
    assert "1 read_error" in failed and "not ok: broken_w1.5_r5e-06: kolvat: severe (59)" in failed
    # Warnings a pivot table would lose are counted.
    with pytest.warns(kolvat.WaterTableWarning):
        deep = repr(kolvat.sweep("example:loam", wtd=[1.5, 12], rain=5e-6))
    assert "1 run(s) with warnings, the first loam_w12_r5e-06: WTD = 12 m" in deep

"""Runs under storms from Python: the water balance in the frame returned,
a storm of one step equal to the constant-rain run, a storm below ksat
that never ponds, the depression storage's water infiltrating after the
rain, and the refusals of a storm run's options."""

import math

import numpy as np
import pytest

kolvat = pytest.importorskip("kolvat")
pytest.importorskip("kolvat._kolvat")
pd = pytest.importorskip("pandas")

Storm = kolvat.Storm
EPS = np.finfo(float).eps

# Storms over the shipped loam's ksat (about 2.9e-6 m/s): a block, a burst
# after a dry spell, a triangle of 5-minute steps, and rain below ksat.
STORMS = {
    "block": Storm([0, 3600], [1e-5, 0], name="block"),
    "two bursts": Storm([0, 1800, 5400, 7200], [2e-5, 0, 2e-5, 0], name="two-bursts"),
    "triangle": Storm.regular(5, list(range(1, 13)) + list(range(12, 0, -1)), rain_unit="mm/h",
                              time_unit="min", name="triangle"),
    "drizzle": Storm([0, 600], [1e-6, 2e-6], name="drizzle"),
}


@pytest.fixture(scope="module")
def loam():
    return kolvat.Soil.example("loam")


# The engine's promise: the balance closes to a few roundings of the rain.
BALANCE_ROUNDINGS = 8


def _balance_closes(frame):
    """cum_rain = F + storage + cum_runoff to a few roundings of the rain
    at every row, and no quantity negative."""
    held = frame["F_m"] + frame["storage_m"] + frame["cum_runoff_m"]
    imbalance = abs(frame["cum_rain_m"] - held) / (EPS * frame["cum_rain_m"])
    worst = imbalance.fillna(0).idxmax()
    assert imbalance.fillna(0).max() <= BALANCE_ROUNDINGS, frame.loc[worst].to_dict()
    for name in ("F_m", "storage_m", "cum_runoff_m", "f_m_s", "runoff_m_s"):
        assert (frame[name] >= 0).all(), name


@pytest.mark.parametrize("soil_name", ["loam", "sand", "brooks-corey-clay"])
@pytest.mark.parametrize("storm", STORMS.values(), ids=STORMS.keys())
@pytest.mark.parametrize("depression_storage", [0.0, 0.005])
def test_the_balance_closes_in_the_frame_at_every_row(soil_name, storm, depression_storage):
    run = kolvat.run(f"example:{soil_name}", 1.5, storm, times=np.linspace(0, 4 * 3600, 9),
                     depression_storage=depression_storage)
    frame = run.to_pandas()
    assert run.status == "ok"
    _balance_closes(frame)
    # The rain is the storm's, integrated step by step apart from the engine.
    assert np.allclose(frame["cum_rain_m"], storm.depth(frame["time_s"]), rtol=1e-14, atol=0)
    assert list(frame["time_s"]) == sorted(frame["time_s"])
    # The totals are the last row's.
    last = frame.iloc[-1]
    assert run.totals == (last["cum_rain_m"], last["F_m"], last["cum_runoff_m"],
                          last["storage_m"])
    # Each ponding interval starts and ends at rows of its events.
    for interval in run.ponding:
        starts = frame[frame["event"] == "ponding_start"]["time_s"]
        assert interval.start_s in set(starts)
        assert interval.F_end_m >= interval.F_start_m


@pytest.mark.parametrize("numerics", ["fixed", "converged"])
def test_a_storm_of_one_step_is_the_constant_rain_run(loam, numerics):
    table = kolvat.run(loam, 1.5, 5e-6, numerics=numerics)
    times = table.rows["time_s"]
    storm_run = kolvat.run(loam, 1.5, Storm.constant(5e-6), times=times, numerics=numerics)
    asked = storm_run.to_pandas().query("event == 'requested'")
    assert len(asked) == len(times)
    # Bit for bit, at the table's own times.
    for storm_column, column in (("time_s", "time_s"), ("F_m", "F_m"), ("f_m_s", "f_m_s"),
                                 ("z_m", "z_m"), ("phase", "phase")):
        assert list(asked[storm_column]) == list(table.rows[column]), storm_column
    assert storm_run.ponding[0].start_s == table.summary["tp_s"]
    assert storm_run.tw == table.summary["tw_s"] and storm_run.cumfw == table.summary["cumfw_m"]
    assert storm_run.zsat == table.summary["zsat_m"]
    assert storm_run.numerics == numerics


def test_a_storm_below_ksat_never_ponds(loam):
    run = kolvat.run(loam, 1.5, STORMS["drizzle"], times=[600, 3600, 7200])
    frame = run.to_pandas()
    assert run.ponding == [] and math.isnan(run.summary["first_ponding_s"])
    assert (frame["cum_runoff_m"] == 0).all() and (frame["storage_m"] == 0).all()
    assert (frame["F_m"] == frame["cum_rain_m"]).all()
    assert set(frame["event"]) <= {"start", "step", "requested", "end"}


def test_depression_storage_infiltrates_after_the_rain(loam):
    block = STORMS["block"]
    bare = kolvat.run(loam, 1.5, block, end=3 * 3600)
    held = kolvat.run(loam, 1.5, block, end=3 * 3600, depression_storage=0.005)
    # Without storage, ponding ends with the rain; with it, the stored
    # water infiltrates on and ponding ends once it is gone.
    assert bare.ponding[-1].end_s == 3600.0
    assert held.ponding[-1].end_s > 3600.0 and held.totals.storage_m == 0.0
    assert held.totals.runoff_m < bare.totals.runoff_m
    assert held.totals.infiltration_m > bare.totals.infiltration_m
    events = list(held.to_pandas()["event"])
    assert "storage_full" in events and events.index("storage_full") < events.index("ponding_end")


def test_a_series_on_a_datetime_index_runs_as_its_steps_and_keeps_its_clock(loam):
    start = pd.Timestamp("2024-06-01 14:00")
    gauge = pd.Series([36, 0, 18], index=start + pd.to_timedelta([0, 30, 60], unit="min"))
    run = kolvat.run(loam, 1.5, gauge, rain_unit="mm/h", end=7200)
    steps = kolvat.run(loam, 1.5, Storm([0, 1800, 3600], [1e-5, 0, 5e-6]), end=7200)
    assert run.to_pandas().equals(steps.to_pandas())
    assert run.clock()[0] == start and run.clock()[-1] == start + pd.Timedelta(hours=2)
    with pytest.raises(ValueError, match="no origin"):
        steps.clock()
    # A soil's own run is the same run.
    assert loam.run(1.5, gauge, rain_unit="mm/h", end=7200).to_pandas().equals(run.to_pandas())


@pytest.mark.parametrize("options, message", [
    (dict(times=[1, 0.5], time_unit="h"),
     "times 0.5 h: the requested time 2 is earlier than the one before"),
    (dict(setim=600), "takes times=, not setim"),
    (dict(depression_storage=-0.001),
     "depression_storage -0.001 m: the depression storage must be a finite number at least 0"),
    (dict(depression_storage=math.inf), "depression_storage inf m: the depression storage"),
    (dict(end=-1), "end -1 s: the end must be a finite number at least 0"),
    (dict(end=10, time_unit="min", times=[20]),
     "end 10 min: the end is before the last requested time"),
    (dict(times=[math.nan]), "times nan s: the requested time 1 must be a finite number"),
    (dict(numerics="both"), "make the 'fixed' and the 'converged' runs apart"),
    (dict(rain_unit="mm/h"), "a Storm holds its rain in m/s"),
])
def test_a_storm_run_refuses_what_it_cannot_run(loam, options, message):
    with pytest.raises(ValueError) as refused:
        kolvat.run(loam, 1.5, STORMS["block"], **options)
    assert message in str(refused.value)


def test_a_storm_warns_of_its_implausible_rain_as_a_run_does(loam):
    # 18 typed as m/s where mm/h was meant: the wettest step warns.
    with pytest.warns(kolvat.ImplausibleInputWarning, match="rain"):
        kolvat.run(loam, 1.5, Storm([0, 600], [1e-6, 18.0]), end=900)
    with pytest.warns(kolvat.WaterTableWarning):
        kolvat.run(loam, 12.0, STORMS["drizzle"], end=900)


def test_options_of_storms_are_refused_for_a_constant_rain(loam):
    with pytest.raises(ValueError, match="a storm run's"):
        kolvat.run(loam, 1.5, 5e-6, depression_storage=0.01)
    with pytest.raises(ValueError, match="a storm run's"):
        kolvat.sweep(loam, 1.5, 5e-6, end=3600)


def test_the_worked_example_of_the_storm_docs(loam):
    # docs/storms.md: two bursts over the loam, 2 mm of depression storage;
    # its table's times (s) and F (mm) as printed, and its totals.
    storm = Storm([0, 30, 90, 120], [40, 0, 60, 0], rain_unit="mm/h", time_unit="min")
    run = kolvat.run(loam, 1.5, storm, times=[1, 3], time_unit="h", depression_storage=0.002,
                     end=4)
    frame = run.to_pandas()
    shown = [(round(t, 1), event, round(F * 1e3, 3))
             for t, event, F in zip(frame["time_s"], frame["event"], frame["F_m"])]
    assert shown == [
        (0.0, "start", 0.0), (474.7, "ponding_start", 5.274), (1177.2, "storage_full", 11.08),
        (1800.0, "step", 14.953), (2157.5, "ponding_end", 16.953),
        (3600.0, "requested", 16.953), (5400.0, "step", 16.953),
        (5400.0, "ponding_start", 16.953), (5576.9, "storage_full", 17.901),
        (7200.0, "step", 25.803), (7645.6, "ponding_end", 27.803),
        (10800.0, "requested", 27.803), (14400.0, "end", 27.803)]
    assert round(run.totals.infiltration_m * 1e3, 2) == 27.80
    assert round(run.totals.runoff_m * 1e3, 2) == 22.20
    assert [round(p.runoff_m * 1e3, 2) for p in run.ponding] == [3.05, 19.15]
    _balance_closes(frame)


def test_without_step_rows_the_other_rows_are_the_same(loam):
    storm = STORMS["triangle"]
    every = kolvat.run(loam, 1.5, storm, times=[1800, 3600]).to_pandas()
    fewer = kolvat.run(loam, 1.5, storm, times=[1800, 3600], step_rows=False).to_pandas()
    assert "step" not in set(fewer["event"])
    assert fewer.reset_index(drop=True).equals(
        every[every["event"] != "step"].reset_index(drop=True))
    with pytest.raises(ValueError, match="a storm run's"):
        kolvat.run(loam, 1.5, 5e-6, step_rows=False)

"""kolvat.Storm: every way of making one gives the engine's steps, in SI
rounded once, and every step that breaks a rule is refused naming it."""

import datetime
import pickle
from fractions import Fraction

import numpy as np
import pytest

kolvat = pytest.importorskip("kolvat")
pytest.importorskip("kolvat._kolvat")
pd = pytest.importorskip("pandas")

Storm = kolvat.Storm


def _day_series(index, values=(18.0, 0.3, 1.0)):
    return pd.Series(list(values), index=index, name="gauge")


# (how it is made, its starts in s, its rains in m/s). The SI values are the
# doubles nearest the exact values typed: 18 mm/h is 5e-6 m/s, 0.3 mm/h
# 8.333333333333334e-08 (0.3 / 3.6e6 rounds twice to ...333e-08), 1 in/h
# 0.0254 / 3600 m/s rounded once, 0.1 min 6 s.
FORMS = [
    ("steps", lambda: Storm([0, 0.1, 10], [18, 0.3, 0], rain_unit="mm/h", time_unit="min"),
     [0.0, 6.0, 600.0], [5e-6, 8.333333333333334e-08, 0.0]),
    ("steps in SI", lambda: Storm(np.array([0.0, 1.5]), [1e-6, 2e-6]),
     [0.0, 1.5], [1e-6, 2e-6]),
    ("regular", lambda: Storm.regular(5, [1, 18], rain_unit="in/h", time_unit="min"),
     [0.0, 300.0], [float(Fraction("0.0254") / 3600), float(Fraction("0.4572") / 3600)]),
    ("regular of a duration", lambda: Storm.regular(datetime.timedelta(minutes=10), [1e-6] * 3),
     [0.0, 600.0, 1200.0], [1e-6] * 3),
    ("regular of a Timedelta", lambda: Storm.regular(pd.Timedelta("100ms"), [1e-6] * 4),
     [0.0, 0.1, 0.2, 0.30000000000000004], [1e-6] * 4),
    ("constant", lambda: Storm.constant(18, rain_unit="mm/h"), [0.0], [5e-6]),
    ("Series on a DatetimeIndex", lambda: Storm.from_series(
        _day_series(pd.to_datetime(["2024-05-01 12:00", "2024-05-01 12:00:00.1",
                                    "2024-05-01 13:00"])), rain_unit="mm/h"),
     [0.0, 0.1, 3600.0], [5e-6, 8.333333333333334e-08, 2.7777777777777776e-07]),
    ("Series on a TimedeltaIndex", lambda: Storm.from_series(
        _day_series(pd.to_timedelta(["10s", "1min", "2h"])), rain_unit="mm/h"),
     [10.0, 60.0, 7200.0], [5e-6, 8.333333333333334e-08, 2.7777777777777776e-07]),
    ("Series on a numeric index", lambda: Storm.from_series(
        _day_series([0, 0.5, 2]), rain_unit="mm/h", time_unit="h"),
     [0.0, 1800.0, 7200.0], [5e-6, 8.333333333333334e-08, 2.7777777777777776e-07]),
]


@pytest.mark.parametrize("make, starts, rains", [f[1:] for f in FORMS], ids=[f[0] for f in FORMS])
def test_each_form_gives_the_steps_in_si(make, starts, rains):
    storm = make()
    assert storm.starts.tolist() == starts
    assert storm.rains.tolist() == rains
    with pytest.raises(ValueError):
        storm.rains[0] = 1.0  # read-only: a storm is a value


def test_a_datetime_index_counts_exactly_from_its_first_time():
    # 200 days and 1 ns is beyond 2**53 ns: a double of the ns count would
    # round it before the division; the start is the exact quotient
    # rounded once.
    first = pd.Timestamp("2024-01-01")
    later = first + pd.Timedelta(days=200) + pd.Timedelta(1, "ns")
    storm = Storm.from_series(pd.Series([1e-6, 2e-6], index=pd.DatetimeIndex([first, later])))
    ns = (later - first).value
    assert storm.starts[1] == float(Fraction(ns, 10**9))
    assert storm.origin == first and storm.name == "storm"
    # Back to a Series: the same Timestamps and rains.
    back = storm.to_pandas()
    assert list(back.index) == [first, first + pd.to_timedelta(storm.starts[1], unit="s")]
    assert back.tolist() == [1e-6, 2e-6]


def test_a_storm_is_a_value_that_pickles():
    storm = Storm([0, 60, 120], [1e-6, 0, 3e-6], name="bursts")
    copy = pickle.loads(pickle.dumps(storm))
    assert copy == storm and copy.name == "bursts"
    assert storm != Storm([0, 60, 120], [1e-6, 0, 4e-6])
    # The rain at a time is its step's, 0 before the first; the depth is
    # the sum of whole steps.
    assert storm.rain_at([0, 59.9, 60, 1e9]).tolist() == [1e-6, 1e-6, 0.0, 3e-6]
    late = Storm([10], [2e-6])
    assert late.rain_at(5.0) == 0.0 and late.depth(20.0) == pytest.approx(2e-5, rel=1e-15)
    assert storm.depth(180.0) == pytest.approx(60e-6 + 180e-6, rel=1e-15)


# (what is given, the message), the step from 0 as Python counts.
REFUSED = [
    (lambda: Storm([], []), "storm step 0: a storm needs at least one step"),
    (lambda: Storm([0, 30, 30], [1, 2, 3], rain_unit="mm/h", time_unit="min"),
     "storm step 2 (start 30 min, rain 3 mm/h): the start time is not later than the step "
     "before"),
    (lambda: Storm([0, 20, 10], [1, 2, 3]),
     "storm step 2 (start 10 s, rain 3 m/s): the start time is not later than the step before"),
    (lambda: Storm([-1, 0], [1e-6, 1e-6]),
     "storm step 0 (start -1 s, rain 1e-06 m/s): the start time is negative"),
    (lambda: Storm([0, np.inf], [1e-6, 1e-6]),
     "storm step 1 (start inf s, rain 1e-06 m/s): the start time is not a finite number"),
    (lambda: Storm([0, 60], [1e-6, -2], rain_unit="mm/h"),
     "storm step 1 (start 60 s, rain -2 mm/h): the rain is negative"),
    (lambda: Storm([0, 60], [np.nan, 1e-6]),
     "storm step 0 (start 0 s, rain nan m/s): the rain is not a finite number"),
    (lambda: Storm([0, 60], [1e-6]),
     "a storm needs one start time for each rain, not 2 start times and 1 rains"),
    (lambda: Storm.regular(0, [1e-6]),
     "storm step 0 (interval 0 s): the interval is not a finite positive number"),
    (lambda: Storm.regular(-5, [1e-6], time_unit="min"),
     "storm step 0 (interval -5 min): the interval is not a finite positive number"),
    (lambda: Storm.regular(60, [1, 2, -3], rain_unit="mm/h"),
     "storm step 2 (rain -3 mm/h): the rain is negative"),
    (lambda: Storm.constant(0),
     "storm step 0 (rain 0 m/s): a constant rain must be a finite positive number"),
    (lambda: Storm.from_series(pd.Series([1.0, 2.0], index=pd.to_datetime(
        ["2024-05-01 13:00", "2024-05-01 12:00"])), rain_unit="mm/h"),
     "storm step 1 (at 2024-05-01 12:00:00, rain 2 mm/h): the start time is negative"),
    (lambda: Storm.from_series(pd.Series([1.0, 2.0], index=pd.to_timedelta(["0s", "0s"]))),
     "storm step 1 (at 0 days 00:00:00, rain 2 m/s): the start time is not later than the "
     "step before"),
    (lambda: Storm.from_series(pd.Series([1.0, 2.0], index=pd.DatetimeIndex(
        ["2024-05-01", None]))), "storm step 1: the start time is not a time (NaT)"),
    (lambda: Storm.from_series(pd.Series([], dtype=float)),
     "storm step 0: a storm needs at least one step"),
    (lambda: Storm.from_series(pd.Series([1.0], index=pd.to_timedelta(["0s"])),
                               time_unit="min"),
     "time_unit='min' is for a numeric index: a Series with a TimedeltaIndex carries its own "
     "times"),
    (lambda: Storm([0], [1], rain_unit="mm"),
     "rain_unit must be one of 'm/s', 'cm/h', 'mm/h', 'mm/d', 'in/h', not 'mm'"),
]


@pytest.mark.parametrize("make, message", REFUSED, ids=[m for _, m in REFUSED])
def test_each_rule_broken_is_refused_naming_the_step(make, message):
    with pytest.raises(ValueError) as refused:
        make()
    assert str(refused.value) == message


@pytest.mark.parametrize("make", [
    lambda: Storm(["0", "1"], [1e-6, 1e-6]),
    lambda: Storm([0, 1], [True, False]),
    lambda: Storm.regular("5min", [1e-6]),
    lambda: Storm.from_series([1e-6, 2e-6]),
    lambda: Storm([0], [1e-6], name=""),
])
def test_what_is_not_a_number_is_a_type_error(make):
    with pytest.raises(TypeError):
        make()


def test_a_storm_file_reads_as_kolvat_batch_reads_it(tmp_path):
    made = tmp_path / "two-bursts.csv"
    made.write_bytes(b"time_min,rain_mm_h\r\n0,18\r\n0.1,0.3\r\n10,0\r\n")
    storm = Storm.from_file(made)
    # The same doubles as the steps typed in those units.
    assert storm == Storm([0, 0.1, 10], [18, 0.3, 0], rain_unit="mm/h", time_unit="min")
    assert storm.name == "two-bursts" and Storm.from_file(made, name="b").name == "b"


@pytest.mark.parametrize("text, message", [
    (b"time_s,rain_m_s\n0,1e-6\n5,-1\n", 'bad.csv:3: rain "-1" is negative'),
    (b"t,r\n0,1\n", "bad.csv:1:"),
    (None, "bad.csv: a directory, not a regular file"),
])
def test_a_bad_storm_file_is_refused_naming_its_line(tmp_path, text, message):
    bad = tmp_path / "bad.csv"
    if text is None:
        bad.mkdir()
    else:
        bad.write_bytes(text)
    with pytest.raises(ValueError) as refused:
        Storm.from_file(bad)
    assert message in str(refused.value)

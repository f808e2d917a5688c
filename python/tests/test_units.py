"""Rain and times in the units people type: the same runs, bytes and ids as
the SI values they stand for."""

import re

import pytest

from conftest import EXAMPLES

kolvat = pytest.importorskip("kolvat")
from kolvat import units  # noqa: E402  (after the package is known to import)


@pytest.mark.parametrize("convert, given, si", [
    (units.mm_per_h, 18, 5e-6),
    (units.cm_per_h, 1.8, 5e-6),
    (units.cm_per_h, [0.36, 0], [1e-6, 0.0]),
    (units.mm_per_h, (3.6,), [1e-6]),
    (units.hours, 10, 36000.0),
    (units.hours, [0.5, 2], [1800.0, 7200.0]),
])
def test_helpers_give_the_si_values_typed_in_si(convert, given, si):
    assert convert(given) == si


def test_units_as_keywords_run_as_the_si_values():
    pytest.importorskip("kolvat._kolvat")
    soil = kolvat.Soil.from_file(EXAMPLES / "loam")
    assert kolvat.run(soil, 1.5, "18", rain_unit="mm/h").report() == \
        kolvat.run(soil, 1.5, 5e-6).report()
    one = kolvat.run(soil, 1.5, 1.8, 10, rain_unit="cm/h", time_unit="h")
    assert one.rain == 5e-6 and one.setim == 36000.0
    assert one.report() == kolvat.run(soil, 1.5, 5e-6, 36000).report()
    aligned = kolvat.run(soil, 1.5, 18, rain_unit="mm/h", times=[1, 20], time_unit="h")
    assert list(aligned.rows["time_s"]) == [3600.0, 72000.0]
    runs, _ = kolvat.sweep(soil, wtd=1.5, rain=[3.6, 18], setim=[10], rain_unit="mm/h",
                           time_unit="h")
    # The ids show the values as typed, in their units; the SI columns stay.
    assert list(runs["id"]) == ["loam_w1.5_r3.6mmh_t10h", "loam_w1.5_r18mmh_t10h"]
    assert list(runs["rain_m_s"]) == [1e-6, 5e-6] and list(runs["setim_s"]) == [36000.0] * 2
    paired, _ = kolvat.sweep(cases=[{"soil": soil, "wtd": 1.5, "rain": 1.8, "setim": 10},
                                    {"soil": soil, "wtd": 1.5, "rain": 5e-6}],
                             rain_unit="cm/h", time_unit="h")
    assert list(paired["id"]) == ["loam_w1.5_r1.8cmh_t10h", "loam_w1.5_r5e-06cmh"]
    # In SI, the short form too: 6 significant digits, as kolvat-batch grid.
    si, _ = kolvat.sweep(soil, wtd=0.5, rain=[5.555555555555555e-07], setim=600)
    assert list(si["id"]) == ["loam_w0.5_r5.55556e-07_t600"]


@pytest.mark.parametrize("given, refused", [
    (dict(rain=[0.3, 0.3000001], rain_unit="mm/h"),
     "rain: '0.3 mm/h' and '0.3000001 mm/h' would both be 0.3mmh in the ids"),
    (dict(rain=[5e-6], setim=[10, 10.0000001], time_unit="min"),
     "setim: '10 min' and '10.0000001 min' would both be 10min in the ids"),
    (dict(rain=[2, 2], rain_unit="in/h"), "rain: 2 in/h is given twice"),
    (dict(rain=[5e-6], wtd=[1.5, 1.5000001]), "wtd: '1.5' and '1.5000001' would both be 1.5 in the ids"),
])
def test_values_alike_in_the_ids_are_refused(given, refused):
    pytest.importorskip("kolvat._kolvat")
    soil = kolvat.Soil.from_file(EXAMPLES / "loam")
    given = {"wtd": 1.5, **given}
    with pytest.raises(ValueError, match="every run needs its own id: " + re.escape(refused)):
        kolvat.sweep(soil, **given)
    with pytest.raises(ValueError, match="rain_unit must be one of"):
        kolvat.sweep(soil, wtd=1.5, rain=5, rain_unit="inch/h")


@pytest.mark.parametrize("call, message", [
    (lambda: units.rain_in_si(1, "mm/hr"), "rain_unit must be one of 'm/s', 'cm/h', 'mm/h', "
                                           "'mm/d', 'in/h', not 'mm/hr'"),
    (lambda: units.time_in_si(1, "minute"), "time_unit must be one of 's', 'min', 'h', 'd', "
                                            "not 'minute'"),
])
def test_unknown_units_are_refused(call, message):
    with pytest.raises(ValueError, match=message):
        call()


@pytest.mark.parametrize("kind, unit, typed, si", [
    ("time", "min", 10, 600.0), ("time", "d", 1, 86400.0),
    ("rain", "mm/d", 86.4, 1e-6), ("rain", "in/h", 1, 0.0254 / 3600),
])
def test_every_unit_of_the_engines_table_is_taken(kind, unit, typed, si):
    table = units.TIME_UNITS if kind == "time" else units.RAIN_UNITS
    if unit not in table:
        pytest.skip(f"{unit} is not in the engine's table of units")
    convert = units.time_in_si if kind == "time" else units.rain_in_si
    assert convert(typed, unit) == pytest.approx(si, rel=1e-15)

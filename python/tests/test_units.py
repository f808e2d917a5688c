"""Rain and times in the units people type: the same runs, bytes and ids as
the SI values they stand for."""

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
    assert list(runs["id"]) == ["loam_w1.5_r1e-06_t36000", "loam_w1.5_r5e-06_t36000"]
    paired, _ = kolvat.sweep(cases=[{"soil": soil, "wtd": 1.5, "rain": 1.8, "setim": 10}],
                             rain_unit="cm/h", time_unit="h")
    assert list(paired["id"]) == ["loam_w1.5_r5e-06_t36000"]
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

"""The input checks from Python: a soil that breaks a rule raises
ValueError when it is made, unless made with check=False; a run's NaN,
infinite or negative numbers raise ValueError before any run; a water table
at which the curves are not read is an InputWarning."""

import math
import warnings

import pytest

from conftest import EXAMPLES, SOURCE_DIR

kolvat = pytest.importorskip("kolvat")
pytest.importorskip("kolvat._kolvat")

LOAM = dict(saturated_conductivity=2.888888888888889e-6, saturated_water_content=0.43,
            residual_water_content=0.078, alpha=3.6, n=1.56)
GOLDEN_SOILS = SOURCE_DIR / "tests" / "golden" / "soils"


@pytest.mark.parametrize("change, named", [
    (dict(saturated_conductivity=0.0), "ksat = 0 m/s: the saturated conductivity must be greater"),
    (dict(saturated_conductivity=math.nan), "ksat = nan m/s: not a finite number"),
    (dict(saturated_water_content=43.0),
     "ths = 43 m3/m3: the saturated water content must be at most 1"),
    (dict(residual_water_content=0.43),
     "thr = 0.43 m3/m3: the residual water content must be less than ths = 0.43"),
    (dict(alpha=-3.6), "alpha = -3.6 1/m: alpha must be greater than 0"),
    (dict(n=1.0), "n = 1: the van Genuchten n must be greater than 1"),
    (dict(m=1.5), "m = 1.5: the van Genuchten m must be greater than 0 and at most 1"),
    (dict(alpha=math.inf), "alpha = inf 1/m: not a finite number"),
])
def test_a_soil_that_breaks_a_rule_is_refused_unless_asked(change, named):
    values = {**LOAM, **change}
    with pytest.raises(ValueError) as error:
        kolvat.Soil.van_genuchten(**values, name="odd")
    assert named in str(error.value) and "'odd'" in str(error.value)
    soil = kolvat.Soil.van_genuchten(**values, check=False)
    # Run anyway, its findings are among the run's warnings.
    assert any(named in w for w in kolvat.run(soil, 1.5, 5e-6).warnings)


@pytest.mark.parametrize("make", [
    lambda check: kolvat.Soil.brooks_corey(
        saturated_conductivity=-1e-6, saturated_water_content=0.4, residual_water_content=0.05,
        alpha=2.0, pore_size_index=0.3, check=check),
    lambda check: kolvat.Soil.gardner(**{**LOAM, "saturated_water_content": 2.0},
                                      gardner_alpha=1.0, check=check),
    lambda check: kolvat.Soil.from_file(GOLDEN_SOILS / "percentage-ths.iso", check=check),
    lambda check: kolvat.Soil.from_text(
        (GOLDEN_SOILS / "negative-ksat.iso").read_bytes(), check=check),
])
def test_every_constructor_checks(make):
    with pytest.raises(ValueError, match="breaks the input checks"):
        make(True)
    assert isinstance(make(False), kolvat.Soil)


def test_a_path_given_to_run_is_checked_as_from_file():
    with pytest.raises(ValueError, match="ths = 43 m3/m3"):
        kolvat.run(GOLDEN_SOILS / "percentage-ths.iso", 1.5, 5e-6)


@pytest.mark.parametrize("args, named", [
    ((1.5, -5e-6), "rain = -5e-06 m/s: a rainfall intensity cannot be negative"),
    ((1.5, 5e-6, -100.0), "setim = -100 s: a time cannot be negative"),
    ((math.nan, 5e-6), "WTD = nan m: not a finite number"),
    ((math.inf, 5e-6), "WTD = inf m: not a finite number"),
    ((1.5, math.nan), "rain = nan m/s: not a finite number"),
    ((1.5, 5e-6, math.inf), "setim = inf s: not a finite number"),
    (("1.5", "-5e-6"), "rain = -5e-06 m/s"),   # a text reads first, then is checked
    (("nan", "5e-6"), "WTD = nan m"),
])
def test_run_refuses_numbers_no_run_takes(args, named):
    with pytest.raises(ValueError, match=named):
        kolvat.run(EXAMPLES / "loam", *args)


@pytest.mark.parametrize("wtd, rain, setim, named", [
    ([1.5, math.nan], [5e-6], None, "WTD = nan m"),
    ([1.5], [5e-6, -1e-6], None, "rain = -1e-06 m/s"),
    ([1.5], [5e-6], [60.0, -60.0], "setim = -60 s"),
    # Each axis is checked in turn, its values in order: the first broken named.
    ([1.5, math.inf], [-1.0], [-5.0, math.nan], "WTD = inf m"),
    ([1.5], [5e-6, -1.0], [-5.0], "rain = -1 m/s"),
    ([1.5], [5e-6], [float(t) for t in range(1, 10001)] + [math.nan, -1.0], "setim = nan s"),
])
def test_sweep_refuses_them_before_any_run(wtd, rain, setim, named):
    with pytest.raises(ValueError, match=named):
        kolvat.sweep([EXAMPLES / "loam"], wtd=wtd, rain=rain, setim=setim, pandas=False)


def test_sweep_refuses_a_time_no_run_takes():
    with pytest.raises(ValueError, match="setim = -60 s"):
        kolvat.sweep([EXAMPLES / "loam"], wtd=[1.5], rain=[5e-6], times=[60.0, -60.0],
                     pandas=False)


def test_a_water_table_whose_curves_are_not_read_is_warned_of():
    loam = kolvat.Soil.from_file(EXAMPLES / "loam")
    with warnings.catch_warnings():
        warnings.simplefilter("error")  # none below 10 m
        kolvat.run(loam, 9.99, 5e-6)
        kolvat.run(loam, -1.5, 5e-6, 3600)  # a single time takes the magnitude
    with pytest.warns(kolvat.WaterTableWarning, match="WTD = 10 m: a water table at or below 10 m"):
        run = kolvat.run(loam, 10, 5e-6)
    assert run.status == "ok" and run.summary["tp_s"] == 0
    with pytest.warns(kolvat.InputWarning, match="WTD = 12 m") as caught:
        runs, _ = kolvat.sweep([loam], wtd=[1.5, 12], rain=[5e-6], pandas=False)
    assert len(caught) == 1 and caught[0].filename == __file__
    assert "WTD = 12 m" in runs["warnings"][1] and runs["warnings"][0] == ""


class _EngineWithWarnings:
    """The engine, its findings joined by the warnings given: a rain's
    plausibility and a soil's misread, as the input checks word them."""

    def __init__(self, engine, rain=None, soil=None):
        self._engine, self._rain, self._soil = engine, rain, soil

    def __getattr__(self, name):
        return getattr(self._engine, name)

    def run_findings(self, text, wtd, rain, setim):
        found = list(self._engine.run_findings(text, wtd, rain, setim))
        if self._rain and self._rain[0](rain):
            found.append(("warning", "rain", rain, f"rain = {rain!r} m/s: {self._rain[1]}"))
        return found

    def soil_findings(self, text):
        found = list(self._engine.soil_findings(text))
        if self._soil and self._soil[0](text):
            found.append(("warning", "ths", 0.0, self._soil[1]))
        return found


def test_each_finding_warns_in_its_own_category(monkeypatch):
    from kolvat import _kolvat, input_checks

    misread = (lambda text: b"," in text, "ths = 0 m3/m3: the file looks written with decimal commas")
    # The engine finds the implausible rains; the misread is faked on a
    # soil whose other values read.
    fake = _EngineWithWarnings(_kolvat, None, misread)
    monkeypatch.setattr(input_checks, "_engine", lambda: fake)
    with pytest.warns(kolvat.ImplausibleInputWarning, match=r"^rain = 18 m/s: more than 1e-3 m/s") as caught:
        kolvat.run("example:loam", 1.5, 18.0)
    assert caught[0].filename == __file__
    # A rain given in a unit says what was typed.
    with pytest.warns(kolvat.ImplausibleInputWarning, match=r"\(given as 1e-06 mm/h\)"):
        kolvat.run("example:loam", 1.5, 1e-6, rain_unit="mm/h")
    with pytest.warns(kolvat.ImplausibleInputWarning, match=r"rain = 0.02 m/s") as caught:
        kolvat.sweep("example:loam", wtd=1.5, rain=[5e-6, 0.02], pandas=False)
    assert len(caught) == 1 and caught[0].filename == __file__
    with pytest.warns(kolvat.ImplausibleInputWarning, match=r"given as 5e-09 cm/h"):
        kolvat.sweep(cases=[{"soil": "example:loam", "wtd": 1.5, "rain": 5e-9}], rain_unit="cm/h")
    with pytest.warns(kolvat.MisreadWarning, match="decimal commas") as caught:
        kolvat.Soil.from_text(kolvat.Soil.example("loam").to_bytes() + b"1,5\n")
    assert issubclass(kolvat.MisreadWarning, kolvat.InputWarning)
    with warnings.catch_warnings():
        warnings.simplefilter("error")  # a plausible rain, a soil without commas
        kolvat.run("example:loam", 1.5, 5e-6)


def test_the_engines_plausibility_findings_warn():
    from kolvat import _kolvat

    loam = kolvat.Soil.example("loam").to_bytes()
    if not any(f[0] == "warning" for f in _kolvat.run_findings(loam, 1.5, 18.0, None)):
        pytest.skip("the engine's input checks find no implausible rain yet")
    for rain, unit in ((18.0, "m/s"), (1e-6, "mm/h")):
        with pytest.warns(kolvat.ImplausibleInputWarning):
            kolvat.run("example:loam", 1.5, rain, rain_unit=unit)

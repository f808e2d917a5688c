"""The converged numerics from Python: run and sweep take numerics and
tolerance; "both" gives the fixed values with their relative differences."""
import math

import numpy as np
import pytest

import kolvat

LOAM = "example:brooks-corey-loam"


def test_a_converged_run_carries_its_numerics_and_estimate():
    fixed = kolvat.run(LOAM, 2.0, 5e-6)
    converged = kolvat.run(LOAM, 2.0, 5e-6, numerics="converged")
    assert fixed.numerics == "fixed" and fixed.error_estimate is None
    assert converged.numerics == "converged"
    assert 0 < converged.error_estimate <= 1e-10
    # The fixed rule's tp is off by a quarter of a percent here; tw less.
    assert converged.summary["tp_s"] == pytest.approx(fixed.summary["tp_s"], rel=1e-2)
    assert converged.summary["tp_s"] != fixed.summary["tp_s"]
    assert len(converged.rows["time_s"]) == 210
    assert "Time to ponding" in converged.report()  # the report in kolvat's layout


def test_both_gives_the_fixed_values_and_their_differences():
    both = kolvat.run(LOAM, 2.0, 5e-6, setim=3600.0, numerics="both")
    fixed = kolvat.run(LOAM, 2.0, 5e-6, setim=3600.0)
    converged = kolvat.run(LOAM, 2.0, 5e-6, setim=3600.0, numerics="converged")
    assert both.numerics == "fixed" and both.summary == fixed.summary
    assert both.converged.summary == converged.summary
    d = both.relative_difference
    expected = (fixed.summary["tp_s"] - converged.summary["tp_s"]) / converged.summary["tp_s"]
    assert d["tp_s"] == pytest.approx(expected, rel=1e-12)
    assert d["F_m"][0] == 0.0  # rain-limited at 1 h: F = rain t by both


def test_a_sweep_by_each_numerics():
    args = dict(wtd=[1.0, 2.0], rain=[0.0, 5e-6], jobs=2)
    converged = kolvat.sweep(LOAM, **args, numerics="converged", tolerance=1e-8)
    assert list(converged.runs["numerics"]) == ["converged"] * 4
    assert np.all(converged.runs["error_estimate"] <= 1e-8)
    both = kolvat.sweep(LOAM, **args, numerics="both")
    assert list(both.runs["numerics"]) == ["fixed"] * 4
    assert np.all(np.isnan(both.runs["error_estimate"]))
    ratio = both.runs["tw_s"] / converged.runs["tw_s"] - 1.0
    np.testing.assert_allclose(both.runs["rel_diff_tw_s"], ratio, rtol=1e-6, atol=1e-12)


@pytest.mark.parametrize("options", [dict(numerics="exact"), dict(numerics="converged",
                                     tolerance=1e-15), dict(numerics="converged",
                                     tolerance=2e-3), dict(numerics="both", tolerance=math.nan)])
def test_bad_numerics_are_refused(options):
    with pytest.raises(ValueError):
        kolvat.run(LOAM, 2.0, 5e-6, **options)
    with pytest.raises(ValueError):
        kolvat.sweep(LOAM, wtd=2.0, rain=5e-6, **options)


def test_a_soil_runs_and_sweeps_itself_by_either_numerics():
    soil = kolvat.Soil.example("brooks-corey-loam")
    for numerics in ("fixed", "converged"):
        alone = kolvat.run(LOAM, 2.0, 5e-6, numerics=numerics)
        assert soil.run(2.0, 5e-6, numerics=numerics).summary == alone.summary
    swept = soil.sweep(wtd=[1.0, 2.0], rain=5e-6, numerics="converged", pandas=False)
    assert list(swept.runs["numerics"]) == ["converged"] * 2
    assert swept.runs["tp_s"][1] == kolvat.run(LOAM, 2.0, 5e-6, numerics="converged").summary["tp_s"]

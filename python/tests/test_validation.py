"""kolvat.validation: the stored comparison with the Richards-equation
reference, read from the installed package."""

import math

import pytest

from kolvat import validation

from conftest import SHIPPED_SOILS


def test_every_shipped_soil_has_its_nine_cases():
    assert validation.soils() == SHIPPED_SOILS
    for soil in SHIPPED_SOILS:
        cases = validation.cases(soil)
        assert sorted((c["wtd_m"], c["rain_ksat"]) for c in cases) == [
            (w, r) for w in (1.0, 2.0, 5.0) for r in (0.0, 0.5, 2.0)]


def test_a_case_holds_the_reference_kolvat_and_their_relative_error():
    case = next(c for c in validation.cases("brooks-corey-loam")
                if c["wtd_m"] == 2.0 and c["rain_ksat"] == 2.0)
    assert case["reference_status"] == "verified"
    assert case["numerics"] in ("fixed", "converged")
    for label in ("0.1tw", "0.25tw", "0.5tw", "1tw", "2tw"):
        assert case[f"F_{label}_error"] == pytest.approx(
            case[f"F_{label}_m"] / case[f"reference_F_{label}_m"] - 1)


def test_the_summary_counts_only_verified_cases_and_gives_the_page_line():
    for soil in SHIPPED_SOILS:
        summary = validation.summary(soil)
        # F counts where F is verified ("verified", or "F verified; tp: ...")
        verified = [c for c in validation.cases(soil)
                    if c["reference_status"].split(";")[0] in ("verified", "F verified")]
        assert summary["verified_cases"] == len(verified) and summary["cases"] == 9
        # Below ksat F is exact up to tw: the figures are the ponding cases'.
        ponding = [c for c in verified if c["rain_ksat"] != 0.5]
        assert summary["verified_ponding_cases"] == len(ponding)
        if summary["F_error"] is None:
            assert not ponding and "No verified" in summary["line"]
            continue
        errors = [c[f"F_{t}_error"] for c in ponding for t in ("0.1tw", "0.25tw", "0.5tw", "1tw")]
        assert summary["F_error"] == [min(errors), max(errors)]
        low, high = summary["F_error"]
        assert low <= high and all(not math.isnan(v) for v in (low, high))
        assert summary["within_5_percent"] == (max(abs(low), abs(high)) <= 0.05)
        # tp counts only where tp is verified too
        tp = [c["tp_error"] for c in ponding
              if c["rain_ksat"] > 1 and c["reference_status"] == "verified"]
        assert summary["tp_error"] == ([min(tp), max(tp)] if tp else None)
        assert summary["line"].startswith("Against a Richards-equation reference")


def test_an_unknown_soil_names_the_closest_shipped_ones():
    with pytest.raises(ValueError, match="did you mean loam"):
        validation.cases("loan")
    with pytest.raises(TypeError):
        validation.summary(3)

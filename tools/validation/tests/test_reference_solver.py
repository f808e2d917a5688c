"""The Richards-equation reference's own checks: a closed form, and the
verification figures of every stored case."""

import math

import pytest

pytest.importorskip("scipy")
np = pytest.importorskip("numpy")
kolvat = pytest.importorskip("kolvat")
try:
    from kolvat import _kolvat  # noqa: F401
except ImportError:
    pytest.skip("the compiled module is not built", allow_module_level=True)

import reference_cases as rc  # noqa: E402
import richards  # noqa: E402
from engine_curves import soil_curves  # noqa: E402
from generate_reference import DEFAULT_OUTPUT, read_table  # noqa: E402

KSAT, GARDNER_ALPHA = 1e-5, 2.0  # m/s, 1/m


def gardner_soil():
    return kolvat.Soil.gardner(saturated_conductivity=KSAT, saturated_water_content=0.4,
                               residual_water_content=0.05, alpha=2.0, n=2.0,
                               gardner_alpha=GARDNER_ALPHA)


SCHEMES = [richards.CENTRAL, richards.UPSTREAM]


@pytest.mark.parametrize("scheme,rain_fraction,largest_error",
                         [(richards.CENTRAL, 0.25, 2e-4), (richards.CENTRAL, 0.75, 2e-4),
                          (richards.UPSTREAM, 0.25, 2e-3), (richards.UPSTREAM, 0.75, 2e-3)])
def test_steady_flux_to_the_water_table_is_the_gardner_closed_form(scheme, rain_fraction,
                                                                    largest_error):
    # Steady rain q onto a Gardner soil, Kr = exp(-a h), above a water table:
    # Kr(h(z)) = q/ks + (1 - q/ks) exp(-a z) at height z above it. The
    # upstream scheme is first order in the spacing (5 mm here).
    wtd, rain = 1.0, rain_fraction * KSAT
    result = richards.solve(soil_curves(gardner_soil()), wtd, rain, [2e6], scheme=scheme)
    height = wtd - result.final_depth
    ratio = rain_fraction
    exact = -np.log(ratio + (1 - ratio) * np.exp(-GARDNER_ALPHA * height)) / GARDNER_ALPHA
    assert np.max(np.abs(-result.final_head - exact)) < largest_error
    assert result.mass_balance < 1e-6
    assert math.isnan(result.ponding_time)  # rain below ksat never ponds


@pytest.mark.parametrize("scheme", SCHEMES)
def test_a_ponded_column_fills_and_conserves_water(scheme):
    # Ponded from the start above a water table the column saturates: the
    # heads tend to 0 and the storage gain to the initial deficit.
    result = richards.solve(soil_curves(gardner_soil()), 0.5, 0.0, [1e4, 1e6], scheme=scheme)
    assert result.ponding_time == 0.0
    assert np.max(np.abs(result.final_head)) < 1e-3
    assert result.fill_times[0.99] < 1e6
    assert result.mass_balance < 1e-6


def test_a_ponded_clay_fills_under_the_upstream_scheme():
    # van Genuchten n = 1.09: Kr is 0.6 at 1e-7 m of suction. The upstream
    # scheme in the unknown (alpha h)^(n m) fills the column to its deficit
    # with the water conserved; the central scheme's Newton stalls here.
    curves = soil_curves(kolvat.Soil.example("clay"))
    times = [2e5, 2e6]
    result = richards.solve(curves, 0.3, 0.0, times, scheme=richards.UPSTREAM,
                            max_iterations=20_000)
    assert result.fill_times[0.99] < times[-1]
    assert np.max(np.abs(result.final_head)) < 1e-3
    assert result.mass_balance < 1e-6
    with pytest.raises(richards.StepFailure):
        richards.solve(curves, 0.3, 0.0, times, scheme=richards.CENTRAL, max_iterations=20_000)


def test_halving_the_grid_is_exactly_the_midpoints():
    grid = richards.Grid.surface_refined(2.0)
    finer = grid.halved()
    assert finer.depth[0] == 0.0 and finer.depth[-1] == pytest.approx(2.0)
    np.testing.assert_array_equal(finer.depth[::2], grid.depth)
    # 0.5 mm to 5 mm, scaled by under 1 % so that the last node is the water table
    assert grid.spacing.min() == pytest.approx(5e-4, rel=1e-2)
    assert grid.spacing.max() == pytest.approx(5e-3, rel=1e-2)


STORED = read_table(DEFAULT_OUTPUT)


def test_every_case_is_stored_once():
    stored = [(r["soil"], r["wtd_m"], r["rain_ksat"]) for r in STORED]
    expected = [(c.soil, c.wtd, c.rain_fraction) for c in rc.all_cases()]
    assert stored == expected


@pytest.mark.parametrize("row", STORED, ids=lambda r: f"{r['soil']}-{r['wtd_m']:g}m-{r['rain_ksat']:g}ksat")
def test_a_stored_case_has_the_status_its_figures_give(row):
    if row["status"].startswith("failed"):
        assert all(math.isnan(row[f"F_{rc.sample_label(f)}_m"]) for f in rc.SAMPLE_FRACTIONS)
        return
    assert row["scheme"] in rc.SCHEMES
    assert row["mass_balance"] <= rc.MASS_BALANCE_LIMIT or "mass balance" in row["status"]
    f_verified = (row["mass_balance"] <= rc.MASS_BALANCE_LIMIT and
                  row["grid_change"] <= rc.CHANGE_LIMIT and
                  row["tolerance_change"] <= rc.CHANGE_LIMIT)
    tp_verified = (row["tp_grid_change"] <= rc.CHANGE_LIMIT and
                   row["tp_tolerance_change"] <= rc.CHANGE_LIMIT)
    assert (f_verified and tp_verified) == (row["status"] == "verified")
    assert (f_verified and not tp_verified) == row["status"].startswith("F verified; tp: ")
    infiltration = [row[f"F_{rc.sample_label(f)}_m"] for f in rc.SAMPLE_FRACTIONS]
    assert all(b > a > 0 for a, b in zip(infiltration, infiltration[1:]))
    if row["rain_ksat"] == 0.5:  # never ponds: all the rain goes in
        assert math.isnan(row["tp_s"])
        for fraction, f in zip(rc.SAMPLE_FRACTIONS, infiltration):
            assert f == pytest.approx(row["rain_m_s"] * fraction * row["tw_fixed_s"], rel=1e-9)

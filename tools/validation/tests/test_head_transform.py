"""The unknowns of the reference's Newton iteration: the curves in them are
the engine's, continuous through saturation."""

import pytest

np = pytest.importorskip("numpy")
kolvat = pytest.importorskip("kolvat")
try:
    from kolvat import _kolvat  # noqa: F401
except ImportError:
    pytest.skip("the compiled module is not built", allow_module_level=True)

import head_transform  # noqa: E402
from engine_curves import soil_curves  # noqa: E402


def transform(soil, power=True):
    return head_transform.HeadTransform(soil_curves(kolvat.Soil.example(soil)), power)


@pytest.mark.parametrize("soil", ["clay", "silty-clay", "sandy-clay", "loam", "sandy-loam"])
def test_kr_is_continuous_through_saturation_in_the_unknown(soil):
    # The engine's Kr jumps to 1 where its Se rounds to 1 (for n = 1.09 from
    # 0.88 at 1e-14 m); in y = (alpha h)^(n m) the reference's Kr is
    # (1 - y)^2 to first order, so neighbouring samples differ by about 2 dy.
    t = transform(soil)
    y = np.linspace(0.0, 0.9, 90001)
    kr = t.relative_conductivity(y)
    assert kr[0] == 1.0
    assert np.max(np.abs(np.diff(kr))) < 3 * (y[1] - y[0])
    assert np.all(np.diff(kr) <= 0.0)


def test_the_curves_are_the_engines_away_from_saturation():
    t = transform("clay")
    y = np.linspace(0.3, 1.1, 50)  # (alpha h)^n from 1e-6 up
    h = t.suction(y)
    engine = kolvat.Soil.example("clay")
    np.testing.assert_array_equal(t.relative_conductivity(y), engine.relative_conductivity(h))
    np.testing.assert_array_equal(t.water_content(y), engine.water_content(h))


@pytest.mark.parametrize("soil,power", [("clay", True), ("clay", False),
                                        ("brooks-corey-loam", True), ("sand", True)])
def test_unknowns_and_pressure_heads_map_both_ways(soil, power):
    t = transform(soil, power)
    psi = np.array([-5.0, -0.3, -1e-3, -1e-9, 0.0, 1e-9, 2e-3])
    y = t.of_pressure(psi)
    np.testing.assert_allclose(t.pressure(y), psi, rtol=1e-12, atol=0.0)
    assert np.all(np.diff(y) < 0.0)  # drier is larger
    # the slope of psi in y is the derivative of pressure(), one-sided drier
    step = 1e-7 * np.maximum(np.abs(y), 1e-3)
    drier = (t.pressure(y + step) - t.pressure(y)) / step
    np.testing.assert_allclose(t.pressure_slope(y), drier, rtol=1e-4, atol=1e-12)


def test_a_closed_form_that_disagrees_with_the_engine_is_refused():
    curves = soil_curves(kolvat.Soil.example("clay"))
    alpha, n, m = curves.mualem
    other = type(curves)(**{**curves.__dict__, "mualem": (alpha, n, 0.9 * m)})
    with pytest.raises(head_transform.CurveMismatch, match="differs from the engine"):
        head_transform.HeadTransform(other)

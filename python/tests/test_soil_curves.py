"""A soil's curves through the engine: parameter files written by the
engine's writer from the curve classes (the shipped soils byte for byte),
the classes made from the engine's descriptions, and theta(h), Kr(h), the
capillary drive and the initial profile against their closed forms."""

import dataclasses
import subprocess
import sys

import numpy as np
import pytest

from conftest import EXAMPLES, SHIPPED_SOILS, SOURCE_DIR

kolvat = pytest.importorskip("kolvat")
engine = pytest.importorskip("kolvat._kolvat")

from kolvat.curves import (BrooksCorey, GardnerExponential, Mualem, PowerLaw,  # noqa: E402
                           SaturatedRate, VanGenuchten)

_RULES = {1: "water_table_depth", 2: "saturated_conductivity", 3: "fixed_fraction"}


def _curves(text):
    """The arguments of Soil.from_curves for a five-record file, read here."""
    soil, _, retention, conductivity, options = [line.split() for line in text.splitlines()]
    values = dict(saturated_conductivity=float(soil[0]), green_ampt_suction_head=float(soil[1]),
                  saturated_water_content=float(soil[2]),
                  saturated_rate=SaturatedRate(_RULES[int(options[0])], float(options[1])))
    thr, alpha = float(retention[1]), float(retention[2])
    if retention[0] == "2":
        hae = float(retention[4]) if len(retention) > 4 else None
        values["retention"] = BrooksCorey(thr, alpha, float(retention[3]), hae)
    else:
        values["retention"] = VanGenuchten(thr, alpha, float(retention[3]), float(retention[4]))
    kind = {"1": Mualem, "2": PowerLaw, "3": GardnerExponential}[conductivity[0]]
    values["conductivity"] = kind(float(conductivity[1]))
    return values


def test_the_generated_classes_are_current():
    script = SOURCE_DIR / "python" / "tools" / "write_curve_classes.py"
    done = subprocess.run([sys.executable, str(script), "--check"], capture_output=True,
                          text=True, timeout=60)
    assert done.returncode == 0, done.stderr


@pytest.mark.parametrize("soil", SHIPPED_SOILS)
def test_the_shipped_files_are_written_from_their_curves(soil):
    text = (EXAMPLES / soil / "kolvat.iso").read_text()
    assert kolvat.Soil.from_curves(**_curves(text)).to_text() == text


def test_records_of_each_curve():
    def records(retention, conductivity, rate=SaturatedRate()):
        return kolvat.Soil.from_curves(
            saturated_conductivity=1e-6, saturated_water_content=0.4, retention=retention,
            conductivity=conductivity, saturated_rate=rate).to_text().splitlines()[2:]

    assert records(VanGenuchten(0.05, 2.0, 1.25), Mualem(0.2)) == \
        ["1 0.05 2.0 1.25 0.19999999999999996", "1 0.2", "1 1.0"]
    # Without hae the reader takes 1/alpha itself.
    assert records(BrooksCorey(0.05, 4.0, 0.5), PowerLaw(7.0),
                   SaturatedRate("saturated_conductivity", 0.5)) == \
        ["2 0.05 4.0 0.5", "2 7.0 4.0", "2 0.5"]
    assert records(BrooksCorey(0.05, 4.0, 0.5, 0.3), GardnerExponential(1.5),
                   SaturatedRate("fixed_fraction")) == \
        ["2 0.05 4.0 0.5 0.3", "3 1.5", "3 1.0"]
    # A van Genuchten air-entry head goes in the power law's record.
    assert records(VanGenuchten(0.05, 2.0, 1.5, 0.5, 0.2), PowerLaw(7.0)) == \
        ["1 0.05 2.0 1.5 0.5", "2 7.0 2.0 0.2", "1 1.0"]


def test_the_classes_follow_the_descriptions():
    kinds = {kind["class_name"]: kind for kind in engine.curve_kinds()}
    assert set(kinds) == {"VanGenuchten", "BrooksCorey", "Mualem", "PowerLaw",
                          "GardnerExponential", "GardnerRational"}
    for name, kind in kinds.items():
        cls = getattr(kolvat, name)
        assert cls.kind == kind["name"] and cls.role == kind["role"]
        assert [f.name for f in dataclasses.fields(cls)] == \
            [f["name"] for f in kind["fields"]]
    # Defaults from the engine: m = 1 - 1/n; hae is left to the reader
    # (1/alpha), as a file without it gives it.
    assert VanGenuchten(0.05, 2.0, 1.5).m == 1 - 1 / 1.5
    assert BrooksCorey(0.05, 3.0, 0.5).air_entry_head is None
    with pytest.raises(TypeError):
        Mualem("0.5")
    with pytest.raises(ValueError, match="no record for the retention curve"):
        kolvat.Soil.from_curves(saturated_conductivity=1e-6, saturated_water_content=0.4,
                                retention=Mualem(0.5), conductivity=Mualem(0.5))


LOAM = kolvat.Soil.example("loam") if engine else None


def _van_genuchten_theta(soil, h):
    r = soil.retention
    se = (1 + np.abs(r.alpha * h) ** r.n) ** -r.m
    return r.residual_water_content + se * (soil.saturated_water_content -
                                            r.residual_water_content)


def test_theta_and_kr_are_the_closed_forms():
    h = np.array([[0.0, 0.01, 0.1], [0.5, 1.0, 9.0]])
    theta = LOAM.water_content(h)
    assert theta.shape == h.shape
    np.testing.assert_allclose(theta, _van_genuchten_theta(LOAM, h), rtol=1e-14)
    se = (theta - LOAM.retention.residual_water_content) / (
        LOAM.saturated_water_content - LOAM.retention.residual_water_content)
    m = LOAM.conductivity.m
    kr = np.sqrt(se) * (1 - (1 - se ** (1 / m)) ** m) ** 2
    np.testing.assert_allclose(LOAM.relative_conductivity(h), kr, rtol=1e-12, atol=1e-300)
    # A number gives a numpy float, as a ufunc does; a list an array.
    assert isinstance(LOAM.water_content(0.5), float) and LOAM.water_content(0.5) == theta[1, 0]
    assert LOAM.relative_conductivity([0.0]).tolist() == [1.0]


def test_a_large_array_is_the_same_as_its_pieces():
    h = np.linspace(0.0, 3.0, 50_001)
    whole = LOAM.water_content(h)
    assert np.array_equal(whole, np.concatenate([LOAM.water_content(p)
                                                 for p in np.array_split(h, 7)]))


def test_the_capillary_drive_is_the_integral_of_kr():
    gardner = kolvat.Soil.example("gardner-loam")
    a = gardner.conductivity.alpha
    z = np.array([0.01, 0.3, 1.0, 1.5])
    u = 1.5 - z
    np.testing.assert_allclose(gardner.capillary_drive(z, 1.5), -np.expm1(-a * u) / a,
                               rtol=1e-13)
    # The front at the water table has no drive; wtd broadcasts.
    assert gardner.capillary_drive(1.5, 1.5) == 0.0
    assert gardner.capillary_drive([0.5, 0.5], [1.0, 2.0]).shape == (2,)
    with pytest.raises(ValueError, match="below the water table"):
        LOAM.capillary_drive(2.0, 1.5)


def test_the_initial_profile_is_hydrostatic():
    depths = np.array([0.0, 0.5, 1.49, 1.5, 2.0])
    profile = LOAM.initial_profile(1.5, depths)
    np.testing.assert_array_equal(profile[:3], LOAM.water_content(1.5 - depths[:3]))
    assert profile[3:].tolist() == [LOAM.saturated_water_content] * 2
    assert np.all(np.diff(profile) >= 0)


@pytest.mark.parametrize("call", [
    lambda s: s.water_content(-0.1),
    lambda s: s.relative_conductivity([0.1, -1.0]),
    lambda s: s.capillary_drive(-0.1, 1.0),
    lambda s: s.initial_profile(1.0, [-0.5]),
    lambda s: s.initial_profile(-1.0, [0.5]),
])
def test_negative_heads_and_depths_are_refused(call):
    with pytest.raises(ValueError):
        call(LOAM)

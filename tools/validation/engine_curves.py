"""The soil's curves as the reference solver needs them, taken from the
engine through the Python module, so that the reference and kolvat share
one definition of every curve.

Heads here are suctions h >= 0 (m), the height above the water table, as the
engine takes them; the solver's pressure heads psi <= 0 are h = -psi, and a
positive pressure is evaluated at h = 0 (saturated).
"""

from __future__ import annotations

from dataclasses import dataclass
from typing import Callable

import numpy as np

import kolvat

Curve = Callable[[np.ndarray], np.ndarray]


@dataclass(frozen=True)
class SoilCurves:
    """One soil's saturated values and its two curves, vectorised."""

    name: str
    saturated_conductivity: float  # ksat, m/s
    saturated_water_content: float  # ths, m3/m3
    air_entry_head: float  # |hae| (m): zsat = WTD - |hae|
    water_content: Curve  # theta(h), m3/m3
    relative_conductivity: Curve  # Kr(h) = K(h) / ksat


def soil_curves(soil: kolvat.Soil) -> SoilCurves:
    """The curves of a kolvat.Soil: the engine's own when the module has
    them, else the fallback below."""
    if hasattr(soil, "water_content") and hasattr(soil, "relative_conductivity"):
        water_content = lambda h: np.asarray(soil.water_content(h), dtype=float)
        relative_conductivity = lambda h: np.asarray(soil.relative_conductivity(h), dtype=float)
    else:
        water_content, relative_conductivity = _fallback_curves(soil)
    return SoilCurves(soil.name, soil.saturated_conductivity, soil.saturated_water_content,
                      _air_entry_head(soil), water_content, relative_conductivity)


def _air_entry_head(soil: kolvat.Soil) -> float:
    retention = soil.retention
    hae = getattr(retention, "air_entry_head", None)
    if hae is None:  # Brooks-Corey without its own: 1/alpha, as the reader takes it
        hae = 1.0 / retention.alpha
    return abs(hae)


# FALLBACK: the curves evaluated in numpy from the Soil's parameters, for as
# long as the module lacks Soil.water_content and Soil.relative_conductivity.
# It goes when the engine's functions are there.
def _fallback_curves(soil: kolvat.Soil):
    ths = soil.saturated_water_content
    retention, conductivity = soil.retention, soil.conductivity
    thr = retention.residual_water_content
    hae = _air_entry_head(soil)

    def water_content(h):
        h = np.abs(np.asarray(h, dtype=float))
        unsaturated = h > hae
        if isinstance(retention, kolvat.VanGenuchten):
            se = np.where(unsaturated, (1.0 + np.abs(retention.alpha * h) ** retention.n)
                          ** -retention.m, 1.0)
        else:
            with np.errstate(divide="ignore"):
                se = np.where(unsaturated, (retention.alpha * h) ** -retention.pore_size_index,
                              1.0)
        return thr + se * (ths - thr)

    def relative_conductivity(h):
        h = np.asarray(h, dtype=float)
        if isinstance(conductivity, kolvat.GardnerExponential):
            return np.exp(-conductivity.alpha * h)  # the signed head
        unsaturated = np.abs(h) > hae
        if isinstance(conductivity, kolvat.GardnerRational):
            with np.errstate(divide="ignore"):
                kr = 1.0 / (1.0 + (h / conductivity.head_scale) ** conductivity.exponent)
            return np.where(unsaturated, kr, 1.0)
        se = np.where(unsaturated, (water_content(h) - thr) / (ths - thr), 1.0)
        if isinstance(conductivity, kolvat.PowerLaw):
            return se ** conductivity.exponent
        m = conductivity.m
        return np.sqrt(se) * (1.0 - (1.0 - se ** (1.0 / m)) ** m) ** 2

    return water_content, relative_conductivity

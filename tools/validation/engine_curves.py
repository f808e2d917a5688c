"""The soil's curves as the reference solver needs them, taken from the
engine through the Python module, so that the reference and kolvat share
one definition of every curve.

Heads here are suctions h >= 0 (m), the height above the water table, as the
engine takes them; the solver's pressure heads psi <= 0 are h = -psi, and a
positive pressure is evaluated at h = 0 (saturated).
"""

from __future__ import annotations

from dataclasses import dataclass
from typing import Callable, Optional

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
    # (alpha 1/m, n, m) of a van Genuchten retention under Mualem's
    # conductivity with the same m; None for every other pair of curves.
    mualem: Optional[tuple] = None


def soil_curves(soil: kolvat.Soil) -> SoilCurves:
    """The curves of a kolvat.Soil, evaluated by the engine."""
    water_content = lambda h: np.asarray(soil.water_content(h), dtype=float)
    relative_conductivity = lambda h: np.asarray(soil.relative_conductivity(h), dtype=float)
    return SoilCurves(soil.name, soil.saturated_conductivity, soil.saturated_water_content,
                      _air_entry_head(soil), water_content, relative_conductivity,
                      _mualem_parameters(soil))


def _air_entry_head(soil: kolvat.Soil) -> float:
    retention = soil.retention
    hae = getattr(retention, "air_entry_head", None)
    if hae is None:  # Brooks-Corey without its own: 1/alpha, as the reader takes it
        hae = 1.0 / retention.alpha
    return abs(hae)


def _mualem_parameters(soil: kolvat.Soil) -> Optional[tuple]:
    retention, conductivity = soil.retention, soil.conductivity
    if retention.kind != "van_genuchten" or conductivity.kind != "mualem":
        return None
    if conductivity.m != retention.m:
        return None
    return (retention.alpha, retention.n, retention.m)

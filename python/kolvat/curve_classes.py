"""The curve kinds of a soil, one frozen dataclass a kind, with the names,
units and defaults of the engine's descriptions (a default left as None is
filled in by the engine when the curve is made).

Generated from the curve descriptions of src/soil by
python/tools/write_curve_classes.py: do not edit, run that script again.
"""

from __future__ import annotations

from dataclasses import dataclass
from typing import ClassVar, Optional

from .curve_base import Curve

__all__ = [
    "VanGenuchten", "BrooksCorey", "Mualem", "PowerLaw", "GardnerExponential",
    "GardnerRational",
]


@dataclass(frozen=True)
class VanGenuchten(Curve):
    """van Genuchten (1980) retention: Se = (1 + |alpha h|^n)^(-m).

    residual_water_content: thr, m3/m3; alpha: 1/m; n: -; m: -, default 1 - 1/n;
    air_entry_head: hae, m, default 0."""

    kind: ClassVar[str] = "van_genuchten"
    role: ClassVar[str] = "retention"
    residual_water_content: float
    alpha: float
    n: float
    m: Optional[float] = None
    air_entry_head: Optional[float] = None


@dataclass(frozen=True)
class BrooksCorey(Curve):
    """Brooks and Corey (1964) retention: Se = (alpha |h|)^(-lambda) above the
    air-entry head, theta = ths up to it.

    residual_water_content: thr, m3/m3; alpha: 1/m; pore_size_index: lambda, -;
    air_entry_head: hae, m, default 1/alpha."""

    kind: ClassVar[str] = "brooks_corey"
    role: ClassVar[str] = "retention"
    residual_water_content: float
    alpha: float
    pore_size_index: float
    air_entry_head: Optional[float] = None


@dataclass(frozen=True)
class Mualem(Curve):
    """Mualem (1976) conductivity: Kr = sqrt(Se) (1 - (1 - Se^(1/m))^m)^2.

    m: kpar, -."""

    kind: ClassVar[str] = "mualem"
    role: ClassVar[str] = "conductivity"
    m: float


@dataclass(frozen=True)
class PowerLaw(Curve):
    """the Brooks-Corey power law: Kr = Se^exponent.

    exponent: kpar, -."""

    kind: ClassVar[str] = "power_law"
    role: ClassVar[str] = "conductivity"
    exponent: float


@dataclass(frozen=True)
class GardnerExponential(Curve):
    """Gardner (1958) exponential conductivity: Kr = exp(-alpha h); no saturated
    zone.

    alpha: kpar, 1/m."""

    kind: ClassVar[str] = "gardner_exponential"
    role: ClassVar[str] = "conductivity"
    alpha: float


@dataclass(frozen=True)
class GardnerRational(Curve):
    """Gardner (1958) rational conductivity: Kr = 1 / (1 + (h /
    head_scale)^exponent) above the air-entry head.

    head_scale: hcg, m; exponent: kpar, -. The parameter file has no record for
    it: a soil read from a file has it only with the zeros the file does not
    set."""

    kind: ClassVar[str] = "gardner_rational"
    role: ClassVar[str] = "conductivity"
    head_scale: float
    exponent: float

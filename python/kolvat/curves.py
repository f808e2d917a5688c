"""The curves of a soil, one class a kind, with the names and units of the
engine's own parameter types.

Heads are lengths in m, passed as suction (a height above the water table);
water contents in m3/m3. A retention curve gives the water content theta(h),
a conductivity curve the relative conductivity Kr(h) = K(h) / Ks; the
conductivity curves on the effective saturation Se = (theta - thr) /
(ths - thr) take it from the soil's retention curve, and every curve that has
a saturated zone takes the retention curve's air-entry head.
"""

from __future__ import annotations

from dataclasses import dataclass, fields
from typing import Optional, Union

from .arguments import real


def _check_reals(curve: object) -> None:
    """Every field a real number, kept as a float (None where a field may be
    left to its default): a bool or a text is a mix-up, never a value."""
    for field in fields(curve):
        value = getattr(curve, field.name)
        if value is not None or field.default is not None:
            object.__setattr__(curve, field.name,
                               real(f"{type(curve).__name__}.{field.name}", value))


@dataclass(frozen=True)
class VanGenuchten:
    """van Genuchten (1980) retention: Se = (1 + |alpha h|^n)^(-m).

    residual_water_content: thr (m3/m3); alpha: 1/m; n: -; m: - (default
    1 - 1/n); air_entry_head: m, heads up to it count as saturated (0 for the
    classic curve; only a power-law conductivity record can set another)."""

    residual_water_content: float
    alpha: float
    n: float
    m: Optional[float] = None
    air_entry_head: float = 0.0

    def __post_init__(self) -> None:
        _check_reals(self)
        if self.m is None:
            object.__setattr__(self, "m", 1.0 - 1.0 / self.n)


@dataclass(frozen=True)
class BrooksCorey:
    """Brooks and Corey (1964) retention: Se = (alpha |h|)^(-lambda) above the
    air-entry head, theta = ths up to it.

    residual_water_content: thr (m3/m3); alpha: 1/m; pore_size_index: lambda
    (-); air_entry_head: m (default None: 1/alpha, as the parameter file
    takes it when the record leaves it out)."""

    residual_water_content: float
    alpha: float
    pore_size_index: float
    air_entry_head: Optional[float] = None

    def __post_init__(self) -> None:
        _check_reals(self)


@dataclass(frozen=True)
class Mualem:
    """Mualem (1976) conductivity: Kr = sqrt(Se) (1 - (1 - Se^(1/m))^m)^2;
    m: - (usually the van Genuchten m)."""

    m: float

    def __post_init__(self) -> None:
        _check_reals(self)


@dataclass(frozen=True)
class PowerLaw:
    """The Brooks-Corey power law: Kr = Se^exponent; exponent: - (often
    3 + 2 / lambda)."""

    exponent: float

    def __post_init__(self) -> None:
        _check_reals(self)


@dataclass(frozen=True)
class GardnerExponential:
    """Gardner (1958) exponential conductivity: Kr = exp(-alpha h); alpha:
    1/m. It has no saturated zone."""

    alpha: float

    def __post_init__(self) -> None:
        _check_reals(self)


@dataclass(frozen=True)
class GardnerRational:
    """Gardner (1958) rational conductivity: Kr = 1 / (1 + (h / head_scale)^exponent)
    above the air-entry head; head_scale: m; exponent: -. The parameter file
    has no record for it: a soil read from a file has it only with the zeros
    the file does not set."""

    head_scale: float
    exponent: float

    def __post_init__(self) -> None:
        _check_reals(self)


@dataclass(frozen=True)
class SaturatedRate:
    """The infiltration rate once the front has reached the saturated zone,
    with q = ksat / divisor: rule "water_table_depth" (0.02 * WTD * q),
    "saturated_conductivity" (ksat) or "fixed_fraction" (0.02 * q); capped
    by the rain when it rains. divisor: -."""

    rule: str = "water_table_depth"
    divisor: float = 1.0

    def __post_init__(self) -> None:
        if not isinstance(self.rule, str):
            raise TypeError(f"rule must be one of {', '.join(SATURATED_RATE_RULES)}, "
                            f"not {self.rule!r} ({type(self.rule).__name__})")
        object.__setattr__(self, "divisor", real("SaturatedRate.divisor", self.divisor))
        if self.rule not in SATURATED_RATE_RULES:
            raise ValueError(f"rule must be one of {', '.join(SATURATED_RATE_RULES)}, "
                             f"not {self.rule!r}")


SATURATED_RATE_RULES = ("water_table_depth", "saturated_conductivity", "fixed_fraction")

RetentionCurve = Union[VanGenuchten, BrooksCorey]
ConductivityCurve = Union[Mualem, PowerLaw, GardnerExponential, GardnerRational]

# The engine's names of the kinds, as the compiled module gives them.
_KINDS = {"van_genuchten": VanGenuchten, "brooks_corey": BrooksCorey, "mualem": Mualem,
          "power_law": PowerLaw, "gardner_exponential": GardnerExponential,
          "gardner_rational": GardnerRational}


def curve_from_engine(values: Optional[dict]):
    """The curve of the engine's {"curve": kind, parameters...}, or None."""
    if values is None:
        return None
    values = dict(values)
    return _KINDS[values.pop("curve")](**values)

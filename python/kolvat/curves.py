"""The curves of a soil, one class a kind (kolvat/curve_classes.py, made from
the engine's descriptions), and the saturated-phase rate.

Heads are lengths in m, passed as suction (a height above the water table);
water contents in m3/m3. A retention curve gives the water content theta(h),
a conductivity curve the relative conductivity Kr(h) = K(h) / Ks; the
conductivity curves on the effective saturation Se = (theta - thr) /
(ths - thr) take it from the soil's retention curve, and every curve that has
a saturated zone takes the retention curve's air-entry head.
"""

from __future__ import annotations

from dataclasses import dataclass
from typing import Optional, Union

from .arguments import real
from . import curve_classes
from .curve_base import Curve
from .curve_classes import *  # noqa: F401,F403  (one class a kind)
from .curve_classes import (BrooksCorey, GardnerExponential, GardnerRational, Mualem, PowerLaw,
                            VanGenuchten)

# Every kind's class, from the generated module.
CURVE_CLASSES = tuple(getattr(curve_classes, name) for name in curve_classes.__all__)

__all__ = ["CURVE_CLASSES", "ConductivityCurve", "Curve", "RetentionCurve", "SaturatedRate",
           "curve_from_engine", *curve_classes.__all__]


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

# The kinds of each role (a type for annotations).
RetentionCurve = Union[tuple(c for c in CURVE_CLASSES if c.role == "retention")]  # type: ignore
ConductivityCurve = Union[tuple(c for c in CURVE_CLASSES  # type: ignore
                                if c.role == "conductivity")]

# The engine's names of the kinds, as the compiled module gives them.
_KINDS = {kind.kind: kind for kind in CURVE_CLASSES}


def curve_from_engine(values: Optional[dict]) -> Optional[Curve]:
    """The curve of the engine's {"curve": kind, parameters...}, or None."""
    if values is None:
        return None
    values = dict(values)
    return _KINDS[values.pop("curve")](**values)

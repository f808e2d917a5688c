"""The unknown the reference's Newton iteration solves for at each node, and
the curves as functions of it.

Under Mualem's conductivity with a van Genuchten retention, Kr near
saturation is 1 - 2 (alpha h)^(n m) to first order: for n m < 1 (n < 2
when m = 1 - 1/n) its slope in the suction h is unbounded at h = 0, and for
n = 1.09 Kr is 0.6 at 1e-7 m of suction. In the pressure head the discrete
equations are then all but discontinuous there. In y = (alpha h)^(n m) the
same curves are smooth: with x = (alpha h)^n = y^(1/m),

    Se = (1 + x)^-m,   Kr = Se^(1/2) (1 - y (1 + x)^-m)^2,

so Kr(y) = (1 - y)^2 near y = 0 and theta(y) is flat there. The unknown is
y for a suction (y >= 0) and, at a positive pressure (y < 0), where the
curves are constant, minus the pressure head in units of PRESSURE_UNIT.
That unit matters: near y = 0+ a node's balance moves with y through Kr
alone (dKr/dy = -2), below it through the head alone, whose effect is the
conductance ksat / dz; in metres the second slope is some 10^3 times the
first and Newton overshoots the corner at y = 0 from either side, while in
units of 0.1 mm (a fifth of the finest spacing) the two are alike. Every
other soil keeps the suction itself, y = h (metres on both sides).

The values of the curves are the engine's (through the Python module)
wherever the engine resolves them. Where x < SWITCH the engine's Se has
rounded to within a few ulps of 1 and its Kr, computed from 1 - Se^(1/m),
has lost its digits: at x ~ 1e-16 it jumps to 1 (for n = 1.09 from 0.88).
There the closed form above, which has no cancellation, takes over; at the
switch it must agree with the engine within CONTINUITY, or the transform
refuses the soil, so that the two cannot drift apart.
"""

from __future__ import annotations

import numpy as np

from engine_curves import SoilCurves

PRESSURE_UNIT = 1e-4  # m of positive pressure head per unit of y
SWITCH = 1e-8  # x = (alpha h)^n below which the closed form gives Kr
CONTINUITY = 1e-7  # the largest difference of the two at the switch


class CurveMismatch(ValueError):
    """The closed form and the engine's curve disagree at the switch."""


class HeadTransform:
    """Maps the unknown y to the pressure head and gives the curves in y."""

    def __init__(self, curves: SoilCurves, power: bool = True) -> None:
        """power: the unknown (alpha h)^(n m) where Kr's slope at saturation
        is unbounded; otherwise the suction itself, with the closed form of
        Kr near saturation all the same."""
        self.curves = curves
        self.exponent = None  # n m, for the power transform
        self.unit = 1.0  # m of positive pressure a unit of y
        self.closed_form = False
        if curves.mualem is not None:
            alpha, n, m = curves.mualem
            self.alpha, self.n, self.m = alpha, n, m
            if n * m < 1.0:
                self.closed_form = True
                self._check_continuity()
                if power:
                    self.exponent = n * m
                    self.unit = PRESSURE_UNIT

    @property
    def transformed(self) -> bool:
        return self.exponent is not None

    def suction(self, y):
        """h >= 0 (m); 0 at a positive pressure."""
        y = np.maximum(y, 0.0)
        return y if self.exponent is None else y ** (1.0 / self.exponent) / self.alpha

    def pressure(self, y):
        """The pressure head psi (m)."""
        return -self.suction(y) - self.unit * np.minimum(y, 0.0)

    def of_pressure(self, psi):
        """The unknown of a pressure head."""
        psi = np.asarray(psi, dtype=float)
        h = np.maximum(-psi, 0.0)
        y = h if self.exponent is None else (self.alpha * h) ** self.exponent
        return np.where(psi > 0.0, -psi / self.unit, y)

    def pressure_slope(self, y):
        """d psi / d y, one-sided towards the drier side at y = 0."""
        y = np.asarray(y, dtype=float)
        if self.exponent is None:
            return -np.ones_like(y)
        unsaturated = np.maximum(y, 0.0)
        power = 1.0 / self.exponent
        slope = -power * unsaturated ** (power - 1.0) / self.alpha
        return np.where(y < 0.0, -self.unit, slope)

    def water_content(self, y):
        return self.curves.water_content(self.suction(y))

    def relative_conductivity(self, y):
        h = self.suction(y)
        kr = self.curves.relative_conductivity(h)
        if not self.closed_form:
            return kr
        x = (self.alpha * h) ** self.n
        return np.where(x < SWITCH, self._closed_form_kr(x ** self.m), kr)

    def _closed_form_kr(self, y):
        x = y ** (1.0 / self.m)
        shrink = (1.0 + x) ** -self.m
        return np.sqrt(shrink) * (1.0 - y * shrink) ** 2

    def _check_continuity(self) -> None:
        y = np.array([SWITCH ** self.m])
        engine = self.curves.relative_conductivity(y ** (1.0 / (self.n * self.m)) / self.alpha)
        difference = float(np.abs(engine - self._closed_form_kr(y))[0])
        if not difference <= CONTINUITY:
            raise CurveMismatch(
                f"{self.curves.name}: Kr near saturation differs from the engine's by "
                f"{difference:.3g} at (alpha h)^n = {SWITCH:g}")

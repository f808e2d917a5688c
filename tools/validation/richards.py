"""A one-dimensional Richards-equation reference for kolvat's column.

The column of kolvat's model: a uniform soil from the surface (depth 0) to
a water table at depth WTD, in hydrostatic equilibrium at the start
(suction WTD - s at depth s), a fixed head (psi = 0) at the water table, and
at the top the rain as a flux until the surface saturates, then a ponded
surface (psi = 0, no ponding depth) for as long as the soil takes more than
the rain; rain 0 is a surface ponded from the start.

The method, and why:
- Mixed form (Celia et al. 1990): each control volume's balance is written
  in the water contents, V (theta(psi) - theta_old) + dt (q_out - q_in) = 0,
  so that mass is conserved to the tolerance of the nonlinear solve, however
  sharp the front.
- Backward Euler in time with a full Newton iteration in each node's
  unknown (head_transform: the suction, or (alpha h)^(n m) where Kr's slope
  at saturation is unbounded) and a backtracking line search on the
  residual. Modified Picard stalls
  close to saturation when the van Genuchten n is below 2 (Kr falls to half
  within millimetres of suction, and its derivative is unbounded at h = 0);
  Newton with the conductivity's derivative in the Jacobian and a line
  search that only accepts steps that lower the residual converges there.
  The derivatives of the engine's curves are one-sided differences towards
  the drier side: an approximate Jacobian slows Newton at worst, while the
  residual, which decides convergence, is exact.
- Node-centred finite volumes on a grid refined at the surface (0.5 mm
  growing by 5 % a node to 5 mm), interface conductivities the arithmetic
  mean of the nodes' (CENTRAL) or the upstream node's (UPSTREAM, where
  the central scheme has no solution the iteration can find; _Column).
- Time steps adapted to the largest change of water content in a step and to
  the Newton iterations; a step that does not converge, or that overshoots,
  is repeated with half the step. The switch to ponding is found by halving
  the step until it is located to 1e-5 of the time.

Units are SI throughout: m, s, m/s, m3/m3.
"""

from __future__ import annotations

from dataclasses import dataclass, field
from typing import Optional, Sequence

import numpy as np
from scipy.linalg import solve_banded

from engine_curves import SoilCurves
from head_transform import HeadTransform

CENTRAL, UPSTREAM = "central", "upstream"  # the two schemes; see _Column


@dataclass(frozen=True)
class Tolerances:
    """What a step must meet. `tighter()` is the tolerance-convergence run."""

    theta_step: float = 0.02  # largest change of water content in a step
    mass: float = 1e-4  # sum |residual| per step, as a fraction of dt * ksat
    # the largest Newton update, of a pressure head (m) or of a relative
    # conductivity, at convergence
    head: float = 1e-5
    ponding_time: float = 1e-5  # the ponding time located to this fraction of itself
    # The surface counts as ponded once its unknown (head_transform) is
    # below this: a suction of 1e-6 m, or Kr within 2e-6 of 1 where the
    # unknown is (alpha h)^(n m).
    ponding_level: float = 1e-6

    def tighter(self) -> "Tolerances":
        return Tolerances(self.theta_step / 2, self.mass / 10, self.head / 10,
                          self.ponding_time / 10, self.ponding_level / 10)


@dataclass(frozen=True)
class Grid:
    """Node depths (m), 0 at the surface and WTD at the water table."""

    depth: np.ndarray

    @classmethod
    def surface_refined(cls, wtd: float, finest: float = 5e-4, coarsest: float = 5e-3,
                        growth: float = 1.05) -> "Grid":
        spacings = []
        total, dz = 0.0, finest
        while total < wtd:
            spacings.append(dz)
            total += dz
            dz = min(dz * growth, coarsest)
        spacings = np.array(spacings) * (wtd / total)  # the last node on the water table
        return cls(np.concatenate(([0.0], np.cumsum(spacings))))

    def halved(self) -> "Grid":
        """Every spacing split in two: the grid-convergence run."""
        middles = 0.5 * (self.depth[1:] + self.depth[:-1])
        depth = np.empty(2 * self.depth.size - 1)
        depth[0::2], depth[1::2] = self.depth, middles
        return Grid(depth)

    @property
    def spacing(self) -> np.ndarray:
        return np.diff(self.depth)

    @property
    def volume(self) -> np.ndarray:
        """Each node's control volume per unit area (m)."""
        dz = self.spacing
        volume = np.zeros(self.depth.size)
        volume[:-1] += dz / 2
        volume[1:] += dz / 2
        return volume


@dataclass
class RichardsResult:
    """A run of the reference: the values at the requested times and its
    own verification."""

    sample_times: np.ndarray  # s
    infiltration: np.ndarray  # F at the sample times (m)
    ponding_time: float  # s; NaN when the surface never ponds
    fill_times: dict  # {0.95: s, 0.99: s}: the initial deficit filled to that fraction
    mass_balance: float  # max |F - storage gain - outflow| / F at the sample times
    steps: int
    rejected: int
    iterations: int  # Newton iterations, rejected steps' included
    history_time: np.ndarray = field(repr=False)  # every step's time (s)
    history_infiltration: np.ndarray = field(repr=False)  # and F (m)
    final_depth: np.ndarray = field(repr=False)  # the node depths (m)
    final_head: np.ndarray = field(repr=False)  # and pressure heads (m) at the end


class StepFailure(RuntimeError):
    """The time step fell below its floor: the reference cannot go on."""


class _Column:
    """The discrete column in the unknowns y of a HeadTransform: residuals
    and their tridiagonal Jacobian, under one of two schemes.

    CENTRAL: the unknown is the suction, an interface conducts at the
    arithmetic mean of its nodes' Kr: second order in the grid spacing.
    UPSTREAM: the unknown is (alpha h)^(n m) where Kr's slope at saturation
    is unbounded, an interface conducts at the Kr of the node its water
    comes from (Forsyth, Wu and Pruess 1995): first order, but each node's
    balance then falls monotonically with its own unknown and rises with
    its neighbours', so the discrete equations have one solution and Newton
    finds it. Central weighting loses that for n near 1: below a ponded
    surface the arithmetic mean keeps at least ksat / 2 on the first face
    whatever the node beneath holds, and that node's balance folds back
    (no root near the iterate; Newton stalls)."""

    def __init__(self, curves: SoilCurves, grid: Grid, rain: float, scheme: str) -> None:
        self.upstream = scheme == UPSTREAM
        self.transform = HeadTransform(curves, power=self.upstream)
        self.rain = rain
        self.ksat = curves.saturated_conductivity
        self.dz, self.volume = grid.spacing, grid.volume

    def theta(self, y):
        return self.transform.water_content(y)

    def kr(self, y):
        return self.transform.relative_conductivity(y)

    def slopes(self, y, theta, kr):
        """d theta / dy and d Kr / dy: one-sided towards the drier side at
        a suction, and 0 at a positive pressure, where theta and Kr are
        constant. That one-sided choice matters: with the drier side's
        slope at positive pressures Newton cycles about psi = 0 once the
        column nears saturation."""
        dy = 1e-6 + 1e-4 * np.abs(y)
        drier = np.maximum(y, 0.0) + dy
        capacity = (self.theta(drier) - theta) / dy
        dkr = (self.kr(drier) - kr) / dy
        pressurised = y < 0.0
        capacity[pressurised] = 0.0
        dkr[pressurised] = 0.0
        return capacity, dkr

    def fluxes(self, psi, kr):
        """Downward Darcy fluxes at the interfaces (m/s), their conductances
        and gradients, and whether the upper node is upstream."""
        gradient = (psi[:-1] - psi[1:]) / self.dz + 1.0
        if self.upstream:
            from_above = gradient >= 0.0
            conductance = self.ksat * np.where(from_above, kr[:-1], kr[1:])
        else:
            from_above = None
            conductance = self.ksat * 0.5 * (kr[:-1] + kr[1:])
        return conductance * gradient, conductance, gradient, from_above

    def residual(self, y, theta_old, dt, ponded):
        """Each unknown node's balance (m of water over the step), with the
        pressure heads and relative conductivities it used. The last node
        is the water table; when ponded, the first is the surface."""
        psi, theta, kr = self.transform.pressure(y), self.theta(y), self.kr(y)
        q = self.fluxes(psi, kr)[0]
        inflow = np.concatenate(([self.rain], q))
        outflow = np.concatenate((q, [0.0]))
        r = self.volume * (theta - theta_old) + dt * (outflow - inflow)
        r[-1] = 0.0
        if ponded:
            r[0] = 0.0
        return r, psi, theta, kr

    def newton_step(self, y, psi, theta, kr, r, dt, ponded):
        """The Newton update of the unknowns from the residual r at y."""
        capacity, dkr = self.slopes(y, theta, kr)
        dpsi = self.transform.pressure_slope(y)
        _, conductance, gradient, from_above = self.fluxes(psi, kr)
        # q[i] (between nodes i and i+1) by y[i] and y[i+1]
        if from_above is None:
            weight_upper = weight_lower = 0.5
        else:
            weight_upper, weight_lower = from_above * 1.0, 1.0 - from_above
        dq_upper = weight_upper * self.ksat * dkr[:-1] * gradient + conductance / self.dz * dpsi[:-1]
        dq_lower = weight_lower * self.ksat * dkr[1:] * gradient - conductance / self.dz * dpsi[1:]
        n = y.size
        diagonal = self.volume * capacity
        diagonal[:-1] += dt * dq_upper
        diagonal[1:] -= dt * dq_lower
        above = np.zeros(n)  # dR[i] / dy[i+1], stored at i+1
        below = np.zeros(n)  # dR[i+1] / dy[i], stored at i
        above[1:] = dt * dq_lower
        below[:-1] = -dt * dq_upper
        fixed = [n - 1] + ([0] if ponded else [])
        for i in fixed:
            diagonal[i] = 1.0
            if i + 1 < n:
                above[i + 1] = 0.0
            if i > 0:
                below[i - 1] = 0.0
        bands = np.vstack((above, diagonal, below))
        return solve_banded((1, 1), bands, -r, check_finite=False)


def _solve_step(column, y, theta_old, dt, ponded, tolerances):
    """Backward Euler over dt: the unknowns at its end, or None when Newton
    does not converge; and the iterations it took."""
    y = y.copy()
    if ponded:
        y[0] = 0.0
    r, psi, theta, kr = column.residual(y, theta_old, dt, ponded)
    norm = np.linalg.norm(r)
    # The floor: 1e-12 m a step is 1e-8 m over 10^4 steps, far below any F
    # compared, and keeps Newton from chasing rounding in the curves.
    target = tolerances.mass * dt * column.ksat + 1e-12
    for iteration in range(1, 26):
        try:
            delta = column.newton_step(y, psi, theta, kr, r, dt, ponded)
        except np.linalg.LinAlgError:  # a singular Jacobian: the step fails
            return None, iteration
        if not np.all(np.isfinite(delta)):
            return None, iteration
        step = 1.0
        for _ in range(12):  # backtracking: accept a step that lowers |R|
            trial = y + step * delta
            r_trial, psi_trial, theta_trial, kr_trial = column.residual(
                trial, theta_old, dt, ponded)
            norm_trial = np.linalg.norm(r_trial)
            if norm_trial <= (1.0 - 1e-4 * step) * norm or norm_trial < 1e-300:
                break
            step *= 0.5
        moved = max(np.max(np.abs(psi_trial - psi)), np.max(np.abs(kr_trial - kr)))
        y, r, psi, theta, kr, norm = trial, r_trial, psi_trial, theta_trial, kr_trial, norm_trial
        if np.abs(r).sum() <= target and moved <= tolerances.head:
            return y, iteration
    return None, 25


def solve(curves: SoilCurves, wtd: float, rain: float, sample_times: Sequence[float],
          grid: Optional[Grid] = None, tolerances: Tolerances = Tolerances(),
          max_iterations: int = 10**9, scheme: str = CENTRAL) -> RichardsResult:
    """Infiltration into the column until the last sample time.

    rain: m/s, 0 for a surface ponded from the start; scheme: CENTRAL or
    UPSTREAM (see _Column). Returns F at each
    sample time with the ponding time, the fill times and the run's mass
    balance. Raises StepFailure when the time step collapses or the run
    needs more than `max_iterations` Newton iterations (a budget counted,
    not timed, so that a run fails or not alike on every machine)."""
    iterations_used = 0
    grid = grid or Grid.surface_refined(wtd)
    column = _Column(curves, grid, rain, scheme)
    samples = np.sort(np.asarray(sample_times, dtype=float))
    t_end = samples[-1]
    y = column.transform.of_pressure(-(wtd - grid.depth))  # hydrostatic
    y[-1] = 0.0
    theta = column.theta(y)
    storage0 = float(np.dot(column.volume, theta))
    deficit = float(np.dot(column.volume, curves.saturated_water_content - theta))
    ponded = rain == 0.0
    tp = 0.0 if ponded else np.nan
    t, infiltrated, outflow = 0.0, 0.0, 0.0
    dt = 1e-3
    # A step below 1e-7 of the time means the solve is stuck (the ponding
    # time is located to 1e-5 of it, 1e-6 under the tighter tolerances).
    dt_floor = 1e-7
    f_at, balance = [], []
    fill = {0.95: np.nan, 0.99: np.nan}
    history_t, history_f = [0.0], [0.0]
    previous_gain = 0.0
    steps = rejected = 0
    next_sample = 0
    while next_sample < samples.size:
        if iterations_used > max_iterations:
            raise StepFailure(f"over its budget of {max_iterations} Newton iterations")
        dt = min(dt, samples[next_sample] - t, t_end / 20)
        if dt < dt_floor * max(t, 1.0):
            raise StepFailure(f"the time step fell to {dt:.3g} s at t = {t:.6g} s")
        new_y, iterations = _solve_step(column, y, theta, dt, ponded, tolerances)
        iterations_used += iterations
        if new_y is None:
            rejected += 1
            dt *= 0.5
            continue
        new_theta = column.theta(new_y)
        first = 1 if ponded else 0  # a fixed surface's jump is no step error
        change = np.max(np.abs(new_theta - theta)[first:-1])
        if change > 2 * tolerances.theta_step and dt > 1e-3:
            rejected += 1
            dt *= 0.5
            continue
        q = column.fluxes(column.transform.pressure(new_y), column.kr(new_y))[0]
        if not ponded and new_y[0] < tolerances.ponding_level:  # the surface has saturated
            rejected += 1
            if dt > tolerances.ponding_time * max(t, 1.0):
                dt *= 0.5
            else:
                ponded, tp = True, t
            continue
        if ponded:
            top = column.volume[0] * (new_theta[0] - theta[0]) + dt * q[0]
            if rain > 0.0 and top > rain * dt * 1.01:  # takes clearly more than the rain
                ponded = False
                rejected += 1
                continue
        else:
            top = rain * dt
        t += dt
        infiltrated += top
        outflow += dt * q[-1]
        y, theta = new_y, new_theta
        steps += 1
        history_t.append(t)
        history_f.append(infiltrated)
        gain = float(np.dot(column.volume, theta)) - storage0
        for fraction in fill:  # interpolated within the step
            if np.isnan(fill[fraction]) and gain >= fraction * deficit:
                share = (fraction * deficit - previous_gain) / (gain - previous_gain)
                fill[fraction] = t - dt + share * dt
        previous_gain = gain
        if t >= samples[next_sample] * (1.0 - 1e-12):
            f_at.append(infiltrated)
            balance.append(abs(infiltrated - gain - outflow) / max(infiltrated, 1e-300))
            next_sample += 1
        growth = tolerances.theta_step / max(change, 1e-12)
        if iterations > 12:
            growth = min(growth, 0.7)
        dt *= float(np.clip(growth, 0.5, 1.5))
    return RichardsResult(samples, np.array(f_at), tp, fill, max(balance), steps, rejected,
                          iterations_used,
                          np.array(history_t), np.array(history_f), grid.depth,
                          column.transform.pressure(y))

"""The cases of the validation and one case's reference, verified.

Every shipped soil at water tables of 1, 2 and 5 m under rain 0 (ponded
from the start), 0.5 ksat and 2 ksat. The sample times are fractions of
kolvat's tw under the fixed 20-point rule (0.1, 0.25, 0.5, 1 and 2 tw),
stored with the reference, so that the reference numbers depend on nothing
but the soil, the column and these times.

A reference is verified when its mass balance is within MASS_BALANCE_LIMIT
and F and tp change by at most CHANGE_LIMIT on halving every grid spacing
and on tightening every tolerance of the solver.
"""

from __future__ import annotations

import math
import time
from dataclasses import dataclass
from typing import Dict, List

import numpy as np

import kolvat

import richards
from engine_curves import soil_curves

WATER_TABLES = (1.0, 2.0, 5.0)  # m
RAIN_FRACTIONS = (0.0, 0.5, 2.0)  # of ksat
SAMPLE_FRACTIONS = (0.1, 0.25, 0.5, 1.0, 2.0)  # of kolvat's tw
MASS_BALANCE_LIMIT = 1e-4
CHANGE_LIMIT = 0.01
# Newton-iteration budgets of one solve, so that a case takes about a
# minute on one core (some 0.5 ms an iteration on 1000 nodes): the base
# run, then each of the two verification runs.
BASE_BUDGET = 30_000
CHECK_BUDGET = 30_000
# How closely a regenerated reference must repeat the stored one (relative).
# The solve is deterministic, but another LAPACK or curves that differ in a
# last bit may flip one adaptive decision (a rejected step, the step that
# locates ponding to 1e-5): far below the 1 % of the verification.
REGENERATION_TOLERANCE = 1e-4


def sample_label(fraction: float) -> str:
    return f"{fraction:g}tw"


@dataclass(frozen=True)
class Case:
    soil: str
    wtd: float  # m
    rain_fraction: float  # of ksat

    @property
    def key(self) -> str:
        return f"{self.soil} {self.wtd:g} m {self.rain_fraction:g} ksat"


def all_cases() -> List[Case]:
    return [Case(soil, wtd, fraction) for soil in sorted(kolvat.Soil.examples())
            for wtd in WATER_TABLES for fraction in RAIN_FRACTIONS]


def rain_of(case: Case) -> float:
    return case.rain_fraction * kolvat.Soil.example(case.soil).saturated_conductivity


def fixed_rule_tw(case: Case) -> float:
    """kolvat's tw under the fixed 20-point rule: the clock of the samples."""
    return kolvat.run(kolvat.Soil.example(case.soil), case.wtd, rain_of(case)).summary["tw_s"]


def _relative_change(a: float, b: float) -> float:
    if math.isnan(a) and math.isnan(b):
        return 0.0
    if a == b:
        return 0.0
    return abs(b / a - 1.0) if a != 0.0 else math.inf


def _largest_change(base: richards.RichardsResult, other: richards.RichardsResult) -> float:
    changes = [_relative_change(a, b) for a, b in zip(base.infiltration, other.infiltration)]
    changes.append(_relative_change(base.ponding_time, other.ponding_time))
    return max(changes)


def solve_case(case: Case, tw: float, grid_halvings: int = 0,
               tolerances: richards.Tolerances = richards.Tolerances(),
               budget: int = BASE_BUDGET):
    curves = soil_curves(kolvat.Soil.example(case.soil))
    grid = richards.Grid.surface_refined(case.wtd)
    for _ in range(grid_halvings):
        grid = grid.halved()
    times = [fraction * tw for fraction in SAMPLE_FRACTIONS]
    return richards.solve(curves, case.wtd, rain_of(case), times, grid, tolerances,
                          max_iterations=budget)


def reference_row(case: Case, verify: bool = True) -> Dict[str, object]:
    """The stored row of one case: the reference's F at the sample times,
    its tp and fill times, and its verification figures."""
    started = time.perf_counter()
    tw = fixed_rule_tw(case)
    row: Dict[str, object] = {"soil": case.soil, "wtd_m": case.wtd,
                              "rain_ksat": case.rain_fraction, "rain_m_s": rain_of(case),
                              "tw_fixed_s": tw}
    try:
        base = solve_case(case, tw)
    except richards.StepFailure as failure:
        row.update(_empty_numbers(), status=f"failed: {failure}",
                   seconds=time.perf_counter() - started)
        return row
    row["tp_s"] = base.ponding_time
    for fraction, value in zip(SAMPLE_FRACTIONS, base.infiltration):
        row[f"F_{sample_label(fraction)}_m"] = value
    row["fill95_s"], row["fill99_s"] = base.fill_times[0.95], base.fill_times[0.99]
    row["mass_balance"] = base.mass_balance
    row["steps"] = base.steps
    status = "verified"
    if verify:
        changes = []
        for halvings, tolerances in ((1, richards.Tolerances()),
                                     (0, richards.Tolerances().tighter())):
            try:
                changes.append(_largest_change(
                    base, solve_case(case, tw, halvings, tolerances, CHECK_BUDGET)))
            except richards.StepFailure:
                changes.append(math.nan)
        row["grid_change"], row["tolerance_change"] = changes
        unmet = []
        if not base.mass_balance <= MASS_BALANCE_LIMIT:
            unmet.append("mass balance")
        for name, change in zip(("grid", "tolerance"), changes):
            if math.isnan(change):
                unmet.append(f"{name} run did not finish")
            elif change > CHANGE_LIMIT:
                unmet.append(f"{name} change {100 * change:.2g} %")
        if unmet:
            status = "not verified: " + ", ".join(unmet)
    else:
        row["grid_change"] = row["tolerance_change"] = math.nan
        status = "unchecked"
    row["status"] = status
    row["seconds"] = time.perf_counter() - started
    return row


def _empty_numbers() -> Dict[str, float]:
    numbers = {"tp_s": math.nan, "fill95_s": math.nan, "fill99_s": math.nan,
               "mass_balance": math.nan, "steps": 0, "grid_change": math.nan,
               "tolerance_change": math.nan}
    numbers.update({f"F_{sample_label(f)}_m": math.nan for f in SAMPLE_FRACTIONS})
    return numbers


REFERENCE_COLUMNS = (["soil", "wtd_m", "rain_ksat", "rain_m_s", "tw_fixed_s", "tp_s"] +
                     [f"F_{sample_label(f)}_m" for f in SAMPLE_FRACTIONS] +
                     ["fill95_s", "fill99_s", "mass_balance", "grid_change",
                      "tolerance_change", "steps", "status", "seconds"])

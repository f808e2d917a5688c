"""The cases of the validation and one case's reference, verified.

Every shipped soil at water tables of 1, 2 and 5 m under rain 0 (ponded
from the start), 0.5 ksat and 2 ksat. The sample times are fractions of
kolvat's tw under the fixed 20-point rule (0.1, 0.25, 0.5, 1 and 2 tw),
stored with the reference, so that the reference numbers depend on nothing
but the soil, the column and these times.

A reference is verified when its mass balance is within MASS_BALANCE_LIMIT
and F and tp change by at most CHANGE_LIMIT on halving every grid spacing
and on tightening every tolerance of the solver; its F alone is verified
when tp is what changes more.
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
# Newton-iteration budgets of one solve (some 0.4 ms an iteration on 1000
# nodes, 0.7 ms on the halved grid's 2000): the base run, then each of the
# two verification runs. The sharp fronts of the coarse soils at 5 m take
# the most, some 40 000 in the base run and twice that on the halved grid;
# a budget well above what any case needs keeps a regeneration from
# turning a case that finishes into one that does not.
BASE_BUDGET = 80_000
CHECK_BUDGET = 160_000
# How closely a regenerated reference must repeat the stored one (relative).
# The solve is deterministic, but another LAPACK or curves that differ in a
# last bit may flip one adaptive decision (a rejected step, the step that
# locates ponding to 1e-5): far below the 1 % of the verification.
REGENERATION_TOLERANCE = 1e-4
# How closely a verified regeneration must repeat each check's change
# (absolute): a change is the ratio of two numbers each repeated within
# REGENERATION_TOLERANCE. A status may differ only where a stored change
# lies within this of CHANGE_LIMIT.
STATUS_MARGIN = 2 * REGENERATION_TOLERANCE
# The schemes of the Richards solver in the order they are tried: the
# central scheme, second order, for every case whose three runs it
# finishes; the upstream scheme, first order but with one solution Newton
# finds, for the rest (van Genuchten-Mualem soils with n near 1 under a
# ponded surface).
SCHEMES = (richards.CENTRAL, richards.UPSTREAM)
# The finest spacing at the surface (m), growing by 5 % a node to 5 mm:
# the upstream scheme, first order, needs the finer start for F early on
# (0.5 mm gives 1.3 % on halving for clay at 0.1 tw, 0.1 mm 0.5 %).
GRID_FINEST = {richards.CENTRAL: 5e-4, richards.UPSTREAM: 1e-4}
# The two checks of a reference: every grid spacing halved, every
# tolerance tightened (richards.Tolerances.tighter).
CHECKS = ("grid", "tolerance")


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
    if math.isnan(a) or math.isnan(b):  # ponds in one run only
        return math.inf
    if a == b:
        return 0.0
    return abs(b / a - 1.0) if a != 0.0 else math.inf


def _largest_changes(base: richards.RichardsResult, other: richards.RichardsResult):
    """The largest relative change of F over the sample times, and tp's."""
    f_change = max(_relative_change(a, b) for a, b in zip(base.infiltration, other.infiltration))
    return f_change, _relative_change(base.ponding_time, other.ponding_time)


def solve_case(case: Case, tw: float, grid_halvings: int = 0,
               tolerances: richards.Tolerances = richards.Tolerances(),
               budget: int = BASE_BUDGET, scheme: str = richards.CENTRAL):
    curves = soil_curves(kolvat.Soil.example(case.soil))
    grid = richards.Grid.surface_refined(case.wtd, GRID_FINEST[scheme])
    for _ in range(grid_halvings):
        grid = grid.halved()
    times = [fraction * tw for fraction in SAMPLE_FRACTIONS]
    return richards.solve(curves, case.wtd, rain_of(case), times, grid, tolerances,
                          max_iterations=budget, scheme=scheme)


def _checked_solve(case: Case, tw: float, scheme: str, verify: bool):
    """The base run of a scheme (StepFailure when it does not finish) and
    the changes of F and tp on the halved grid and under the tighter
    tolerances, {"grid": (F, tp), "tolerance": (F, tp)} (NaN for a run
    that did not finish, or when not verifying)."""
    base = solve_case(case, tw, scheme=scheme)
    changes = {check: (math.nan, math.nan) for check in CHECKS}
    if verify:
        for check, (halvings, tolerances) in zip(CHECKS, ((1, richards.Tolerances()),
                                                          (0, richards.Tolerances().tighter()))):
            try:
                changes[check] = _largest_changes(
                    base, solve_case(case, tw, halvings, tolerances, CHECK_BUDGET, scheme))
            except richards.StepFailure:
                pass
    return base, changes


def _first_sound(case: Case, tw: float, schemes, verify: bool):
    """The first scheme whose three runs all finish, else the first whose
    base run does; (scheme, base, changes), or (None, failures, None)."""
    fallback, failures = None, []
    for scheme in schemes:
        try:
            base, changes = _checked_solve(case, tw, scheme, verify)
        except richards.StepFailure as failure:
            failures.append(f"{scheme}: {failure}")
            continue
        if not verify or not any(math.isnan(c[0]) for c in changes.values()):
            return scheme, base, changes
        fallback = fallback or (scheme, base, changes)
    return fallback or (None, failures, None)


def reference_row(case: Case, verify: bool = True,
                  schemes=SCHEMES) -> Dict[str, object]:
    """The stored row of one case: the reference's F at the sample times,
    its tp and fill times, and its verification figures, under the first
    of `schemes` that gives them (see SCHEMES)."""
    started = time.perf_counter()
    tw = fixed_rule_tw(case)
    row: Dict[str, object] = {"soil": case.soil, "wtd_m": case.wtd,
                              "rain_ksat": case.rain_fraction, "rain_m_s": rain_of(case),
                              "tw_fixed_s": tw}
    scheme, base, changes = _first_sound(case, tw, schemes, verify)
    if scheme is None:
        row.update(_empty_numbers(), scheme="", status="failed: " + "; ".join(base),
                   seconds=time.perf_counter() - started)
        return row
    row["scheme"] = scheme
    row["tp_s"] = base.ponding_time
    for fraction, value in zip(SAMPLE_FRACTIONS, base.infiltration):
        row[f"F_{sample_label(fraction)}_m"] = value
    row["fill95_s"], row["fill99_s"] = base.fill_times[0.95], base.fill_times[0.99]
    row["mass_balance"] = base.mass_balance
    row["steps"] = base.steps
    for check in CHECKS:
        row[f"{check}_change"], row[f"tp_{check}_change"] = changes[check]
    row["status"] = status_of(row) if verify else "unchecked"
    row["seconds"] = time.perf_counter() - started
    return row


def status_of(row) -> str:
    """'verified' (F and tp), 'F verified; tp: ' and what tp did not meet,
    or 'not verified: ' and what F did not meet, from a row's figures."""
    unmet, tp_unmet = [], []
    if not row["mass_balance"] <= MASS_BALANCE_LIMIT:
        unmet.append("mass balance")
    for check in CHECKS:
        change, tp_change = row[f"{check}_change"], row[f"tp_{check}_change"]
        if math.isnan(change):
            unmet.append(f"{check} run did not finish")
            continue
        if change > CHANGE_LIMIT:
            unmet.append(f"{check} change {100 * change:.2g} %")
        if tp_change > CHANGE_LIMIT:
            tp_unmet.append(f"{check} change {100 * tp_change:.2g} %")
    if unmet:
        return "not verified: " + ", ".join(unmet)
    return "F verified; tp: " + ", ".join(tp_unmet) if tp_unmet else "verified"


def _empty_numbers() -> Dict[str, float]:
    numbers = {"tp_s": math.nan, "fill95_s": math.nan, "fill99_s": math.nan,
               "mass_balance": math.nan, "steps": 0, "grid_change": math.nan,
               "tolerance_change": math.nan, "tp_grid_change": math.nan,
               "tp_tolerance_change": math.nan}
    numbers.update({f"F_{sample_label(f)}_m": math.nan for f in SAMPLE_FRACTIONS})
    return numbers


REFERENCE_COLUMNS = (["soil", "wtd_m", "rain_ksat", "rain_m_s", "tw_fixed_s", "tp_s"] +
                     [f"F_{sample_label(f)}_m" for f in SAMPLE_FRACTIONS] +
                     ["fill95_s", "fill99_s", "mass_balance", "grid_change",
                      "tolerance_change", "tp_grid_change", "tp_tolerance_change", "steps",
                      "scheme", "status", "seconds"])

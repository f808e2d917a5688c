"""How accurate the model is for a shipped soil: kolvat against a
Richards-equation reference, as stored with the package (the tables of
docs/validation.md).

    from kolvat import validation
    validation.summary("loam")["line"]     # one line of the measured accuracy
    for case in validation.cases("loam"):  # one dict a water table and rain
        case["wtd_m"], case["rain_ksat"], case["F_1tw_error"], case["reference_status"]

Errors are kolvat / reference - 1 (NaN where undefined, as tp without
ponding). A case whose reference is not verified keeps its numbers, with
`reference_status` saying what failed: "verified" (F and tp), "F verified;
tp: ..." (F alone), "not verified: ..." or "failed: ...". The summary's F
figures count the cases whose F is verified, its tp figures those whose tp
is too. Reading the tables needs no compiled engine.
"""

from __future__ import annotations

import csv
import math
from importlib import resources
from typing import Dict, List, Optional

from . import example_soils

DATA = "validation_data"
WITHIN = 0.05
_UP_TO_TW = ("0.1tw", "0.25tw", "0.5tw", "1tw")
_TEXT_FIELDS = ("soil", "status", "numerics", "scheme")


def _table(name: str) -> List[Dict[str, object]]:
    text = (resources.files(__package__) / DATA / name).read_text(encoding="utf-8")
    rows = list(csv.DictReader(text.splitlines()))
    for row in rows:
        for key, value in row.items():
            if key not in _TEXT_FIELDS:
                row[key] = float(value)
    return rows


def soils() -> List[str]:
    """The soils with stored numbers, in alphabetical order."""
    return sorted({row["soil"] for row in _table("reference.csv")})


def _check(soil: str) -> None:
    if not isinstance(soil, str):
        raise TypeError(f"a soil's name is a str, not {soil!r} ({type(soil).__name__})")
    if soil not in soils():
        example_soils.parameter_file(soil)  # raises ValueError naming the closest ones
        raise ValueError(f"no stored validation for the soil {soil!r}")


def cases(soil: str) -> List[Dict[str, object]]:
    """Every stored case of a shipped soil: the reference's values under
    `reference_...` (tp_s, F_<t>_m at 0.1, 0.25, 0.5, 1 and 2 tw, the fill
    times, mass_balance, grid_change and tolerance_change of F,
    tp_grid_change and tp_tolerance_change, the scheme, status), kolvat's
    under their own names (tp_s, tw_s, F_<t>_m, and at 2 tw under each
    saturated-phase rule) with the numerics used, and the relative errors
    (`..._error`)."""
    _check(soil)
    return [case for case in joined(_table("reference.csv"), _table("comparison.csv"))
            if case["soil"] == soil]


def joined(reference_rows, comparison_rows) -> List[Dict[str, object]]:
    """The rows of the two stored tables, one dict a case, in the
    reference's order (as `cases` gives them)."""
    model = {(r["soil"], r["wtd_m"], r["rain_ksat"]): r for r in comparison_rows}
    out = []
    for reference in reference_rows:
        key = (reference["soil"], reference["wtd_m"], reference["rain_ksat"])
        case = {"soil": key[0], "wtd_m": key[1], "rain_ksat": key[2],
                "rain_m_s": reference["rain_m_s"]}
        for name, value in reference.items():
            if name not in case:
                case[f"reference_{name}"] = value
        case.update({k: v for k, v in model.get(key, {}).items() if k not in case})
        out.append(case)
    return out


def _span(values) -> Optional[List[float]]:
    values = [v for v in values if not math.isnan(v)]
    return [min(values), max(values)] if values else None


def summary(soil: str) -> Dict[str, object]:
    """A soil's figures over its verified cases where the surface ponds
    (below ksat both models take all the rain until tw): the range of F's
    relative error up to tw and of tp's, whether F is within 5 %
    throughout, the counts of cases, and the one line the page shows."""
    return summarize(cases(soil))


def f_verified(case) -> bool:
    """Whether the reference's F of the case is verified."""
    status = case["reference_status"]
    return status == "verified" or status.startswith("F verified")


def tp_verified(case) -> bool:
    """Whether the reference's tp (and F) of the case is verified."""
    return case["reference_status"] == "verified"


def summarize(soil_cases: List[Dict[str, object]]) -> Dict[str, object]:
    """The figures of `summary` over the given cases of one soil; its
    counts are of the cases whose F is verified."""
    verified = [c for c in soil_cases if f_verified(c)]
    # Rain below ksat never ponds: both take all of it until tw, F is exact
    # there and says nothing of the front, so the figures are the ponding cases'.
    ponding = [c for c in verified if ponds(c)]
    f_span = _span([c[f"F_{s}_error"] for c in ponding for s in _UP_TO_TW])
    tp_span = _span([c["tp_error"] for c in ponding if c["rain_ksat"] > 0 and tp_verified(c)])
    figures = {"cases": len(soil_cases), "verified_cases": len(verified),
               "ponding_cases": sum(1 for c in soil_cases if ponds(c)),
               "verified_ponding_cases": len(ponding),
               "F_error": f_span, "tp_error": tp_span,
               "within_5_percent": f_span is not None and max(map(abs, f_span)) <= WITHIN}
    figures["line"] = _line(figures)
    return figures


def ponds(case) -> bool:
    """Whether the surface ponds in the case: rain 0 (ponded from the
    start) or above ksat."""
    return case["rain_ksat"] == 0 or case["rain_ksat"] > 1


def _line(figures) -> str:
    if figures["F_error"] is None:
        return ("No verified Richards-equation reference of a ponding case for this soil "
                "(see docs/validation.md).")
    low, high = (100 * v for v in figures["F_error"])
    line = (f"Against a Richards-equation reference (water table 1 to 5 m, ponded or rain "
            f"2 ksat): F {low:+.0f} to {high:+.0f} % up to tw")
    if figures["tp_error"] is not None:
        a, b = (100 * v for v in figures["tp_error"])
        line += f", tp {a:+.0f} to {b:+.0f} %"
    return line + "."

#!/usr/bin/env python3
"""kolvat against the stored reference: writes tools/validation/comparison.csv.

    PYTHONPATH=build/dev/python python3 tools/validation/compare.py

kolvat runs with its converged numerics when kolvat.run takes
numerics="converged", else with the fixed 20-point rule; the table's
`numerics` column says which. F is taken at the reference's own sample
times; after tw (at 2 tw) under each saturated-phase rule.
"""

from __future__ import annotations

import csv
import inspect
import math
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

import kolvat  # noqa: E402

import reference_cases as rc  # noqa: E402
from generate_reference import read_table  # noqa: E402

COMPARISON = HERE / "comparison.csv"
# The saturated-phase rules by their code in record 5 of the parameter file.
SATURATED_RULES = {"water_table_depth": 1, "saturated_conductivity": 2, "fixed_fraction": 3}
F_LABELS = [rc.sample_label(f) for f in rc.SAMPLE_FRACTIONS]


def numerics_used() -> str:
    return "converged" if "numerics" in inspect.signature(kolvat.run).parameters else "fixed"


def _run(soil, wtd, rain, **options):
    if numerics_used() == "converged":
        options["numerics"] = "converged"
    return kolvat.run(soil, wtd, rain, **options)


def with_saturated_rule(soil: kolvat.Soil, code: int) -> kolvat.Soil:
    """The soil with record 5's rule code replaced (its divisor kept)."""
    lines = soil.to_text().splitlines()
    fields = lines[4].split()
    lines[4] = " ".join([str(code)] + fields[1:])
    return kolvat.Soil.from_text("\n".join(lines) + "\n", soil.name)


def relative_error(model: float, reference: float) -> float:
    if math.isnan(model) or math.isnan(reference) or reference == 0.0:
        return math.nan
    return model / reference - 1.0


def comparison_row(reference: dict) -> dict:
    soil = kolvat.Soil.example(reference["soil"])
    wtd, rain = reference["wtd_m"], reference["rain_m_s"]
    summary = _run(soil, wtd, rain).summary
    times = [f * reference["tw_fixed_s"] for f in rc.SAMPLE_FRACTIONS]
    infiltration = _run(soil, wtd, rain, times=times).rows["F_m"]
    row = {"soil": reference["soil"], "wtd_m": wtd, "rain_ksat": reference["rain_ksat"],
           "numerics": numerics_used(), "tp_s": summary["tp_s"], "tw_s": summary["tw_s"]}
    for label, value in zip(F_LABELS, infiltration):
        row[f"F_{label}_m"] = float(value)
    for rule, code in SATURATED_RULES.items():
        after = _run(with_saturated_rule(soil, code), wtd, rain, times=[times[-1]])
        row[f"F_{F_LABELS[-1]}_{rule}_m"] = float(after.rows["F_m"][0])
    row["tp_error"] = relative_error(row["tp_s"], reference["tp_s"])
    for label in F_LABELS:
        row[f"F_{label}_error"] = relative_error(row[f"F_{label}_m"], reference[f"F_{label}_m"])
    for rule in SATURATED_RULES:
        row[f"F_{F_LABELS[-1]}_{rule}_error"] = relative_error(
            row[f"F_{F_LABELS[-1]}_{rule}_m"], reference[f"F_{F_LABELS[-1]}_m"])
    return row


COMPARISON_COLUMNS = (
    ["soil", "wtd_m", "rain_ksat", "numerics", "tp_s", "tw_s"] +
    [f"F_{label}_m" for label in F_LABELS] +
    [f"F_{F_LABELS[-1]}_{rule}_m" for rule in SATURATED_RULES] +
    ["tp_error"] + [f"F_{label}_error" for label in F_LABELS] +
    [f"F_{F_LABELS[-1]}_{rule}_error" for rule in SATURATED_RULES])


def main() -> int:
    rows = [comparison_row(reference) for reference in read_table(HERE / "reference.csv")]
    with open(COMPARISON, "w", newline="", encoding="utf-8") as out:
        writer = csv.DictWriter(out, fieldnames=COMPARISON_COLUMNS, lineterminator="\n")
        writer.writeheader()
        for row in rows:
            writer.writerow({k: (repr(v) if isinstance(v, float) else v) for k, v in row.items()})
    return 0


if __name__ == "__main__":
    sys.exit(main())

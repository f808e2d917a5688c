#!/usr/bin/env python3
"""The pictures of docs/validation.md: F(t) and the rate of kolvat against
the Richards-equation reference for a few representative cases, as
docs/images/validation-SOIL-WTDm-RAINksat.png.

    PYTHONPATH=build/dev/python python3 tools/validation/draw_figures.py
"""

from __future__ import annotations

import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

import matplotlib  # noqa: E402

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

import kolvat  # noqa: E402

import reference_cases as rc  # noqa: E402
import richards  # noqa: E402
from compare import _run  # noqa: E402
from generate_reference import read_table  # noqa: E402

IMAGES = HERE.parent.parent / "docs" / "images"
# A soil where the sharp front holds, a coarse one, two van Genuchten
# soils with n < 2 where it does not, ponded and under rain, and the clay
# with n = 1.09.
CASES = [rc.Case("brooks-corey-loam", 2.0, 2.0), rc.Case("sand", 2.0, 2.0),
         rc.Case("silt-loam", 1.0, 0.0), rc.Case("loam", 1.0, 2.0),
         rc.Case("clay", 2.0, 0.0)]


def image_name(case: rc.Case) -> str:
    return f"validation-{case.soil}-{case.wtd:g}m-{case.rain_fraction:g}ksat.png"


def stored_scheme(case: rc.Case) -> str:
    """The scheme the case's reference is stored with."""
    for row in read_table(HERE / "reference.csv"):
        if (row["soil"], row["wtd_m"], row["rain_ksat"]) == (case.soil, case.wtd,
                                                             case.rain_fraction):
            return row["scheme"] or richards.CENTRAL
    return richards.CENTRAL


def draw(case: rc.Case) -> Path:
    tw = rc.fixed_rule_tw(case)
    reference = rc.solve_case(case, tw, scheme=stored_scheme(case))
    model = _run(kolvat.Soil.example(case.soil), case.wtd, rc.rain_of(case))
    figure, ax = plt.subplots(figsize=(6.4, 3.6), dpi=100)
    ax.plot(reference.history_time / 3600, reference.history_infiltration * 100,
            label="Richards equation (reference)", color="black")
    ax.plot(model.rows["time_s"] / 3600, model.rows["F_m"] * 100, "--",
            label="kolvat", color="tab:blue")
    for t, style, name in ((reference.ponding_time, "black", "tp reference"),
                           (model.summary["tp_s"], "tab:blue", "tp kolvat")):
        if np.isfinite(t) and t > 0:
            ax.axvline(t / 3600, color=style, linestyle=":", linewidth=1)
    ax.axvline(model.summary["tw_s"] / 3600, color="tab:blue", linestyle="-.", linewidth=1,
               label="tw kolvat")
    ax.set_xlim(0, 2 * tw / 3600)
    ax.set_xlabel("time (h)")
    ax.set_ylabel("cumulative infiltration F (cm)")
    ax.set_title(f"{case.soil}, water table {case.wtd:g} m, "
                 f"rain {'0 (ponded)' if case.rain_fraction == 0 else f'{case.rain_fraction:g} ksat'}")
    ax.legend(loc="upper left", fontsize=8)
    figure.tight_layout()
    IMAGES.mkdir(parents=True, exist_ok=True)
    path = IMAGES / image_name(case)
    figure.savefig(path, metadata={"Software": None})
    plt.close(figure)
    return path


def main() -> int:
    for case in CASES:
        try:
            print(draw(case))
        except richards.StepFailure as failure:
            print(f"{case.key}: no picture, the reference failed: {failure}", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""The fixed 20-point rule's relative error against the converged solution
of the same equations, for docs/accuracy.md: a Markdown table of the
largest |relative error| of tp, tw and F(tw) (= cumfw) of every shipped soil
over the water tables 0.3 to 9.5 m and the rains 0, 0.3, 3 and 30 ksat, and
the picture docs/images/tp-sawtooth.png of the Brooks-Corey loam's tp
against the water table (rain 5e-6 m/s) by both numerics.

    PYTHONPATH=build/dev/python python3 tools/accuracy/fixed_rule_error.py

The table goes to standard output; --no-picture skips the picture.
"""
import argparse
import pathlib
import sys
import warnings

import numpy as np

import kolvat

ROOT = pathlib.Path(__file__).resolve().parents[2]
WATER_TABLES = [0.3, 0.5, 1.0, 1.5, 2.0, 3.0, 5.0, 7.5, 9.5]
RAIN_FACTORS = [0.0, 0.3, 3.0, 30.0]
PICTURE = ROOT / "docs" / "images" / "tp-sawtooth.png"


def shipped_soils():
    return sorted(p.parent.name for p in (ROOT / "examples").glob("*/kolvat.iso"))


def largest(values):
    values = np.abs(np.asarray(values, dtype=float))
    values = values[np.isfinite(values)]
    return values.max() if values.size else float("nan")


def table():
    lines = ["| soil | tp | tw | F(tw) |", "|---|---|---|---|"]
    for name in shipped_soils():
        soil = kolvat.Soil.example(name)
        ksat = soil_ksat(name)
        rains = [f * ksat for f in RAIN_FACTORS]
        both = kolvat.sweep(soil, wtd=WATER_TABLES, rain=rains, numerics="both")
        runs = both.runs
        ponded = np.isin(runs["ponding"], ["during_rain"]) & (runs["tp_s"] > 0)
        cells = [largest(runs["rel_diff_tp_s"][ponded]), largest(runs["rel_diff_tw_s"]),
                 largest(runs["rel_diff_cumfw_m"])]
        lines.append(f"| {name} | " + " | ".join(f"{c:.1e}" for c in cells) + " |")
    return "\n".join(lines)


def soil_ksat(name):
    first = (ROOT / "examples" / name / "kolvat.iso").read_text().split()[0]
    return float(first)


def picture():
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    depths = np.round(np.arange(2.0, 9.951, 0.05), 2)
    soil = kolvat.Soil.example("brooks-corey-loam")
    fixed = kolvat.sweep(soil, wtd=depths, rain=5e-6, setim=1.0)
    converged = kolvat.sweep(soil, wtd=depths, rain=5e-6, setim=1.0, numerics="converged")
    fig, ax = plt.subplots(figsize=(7, 3.6), dpi=110)
    ax.plot(depths, fixed.runs["tp_s"] / 3600.0, lw=1.2, label="fixed 20-point rule (kolvat)")
    ax.plot(depths, converged.runs["tp_s"] / 3600.0, lw=1.6, color="black",
            label="converged, tolerance 1e-10")
    ax.set_xlabel("water-table depth (m)")
    ax.set_ylabel("time to ponding tp (h)")
    ax.set_title("brooks-corey-loam, rain 5e-6 m/s", fontsize=10)
    ax.grid(alpha=0.3)
    ax.legend(fontsize=9)
    fig.tight_layout()
    fig.savefig(PICTURE, metadata={"Software": None})
    falls = int(np.sum(np.diff(fixed.runs["tp_s"]) < 0))
    worst = largest(fixed.runs["tp_s"] / converged.runs["tp_s"] - 1.0)
    return falls, len(depths) - 1, worst


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--no-picture", action="store_true")
    args = parser.parse_args()
    print(table())
    if not args.no_picture:
        falls, steps, worst = picture()
        print(f"\nfixed tp falls at {falls} of {steps} steps; largest |relative error| "
              f"{worst:.3e}; {PICTURE.relative_to(ROOT)}")


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Draws docs/images/storm-example.png: the worked example of docs/storms.md
(the shipped loam, water table at 1.5 m, under the storm below), its rows
asked for every minute so that the ponded stretches are drawn as curves.

    PYTHONPATH=build/dev/python /usr/bin/python3 python/tools/draw_storm_example.py [OUT.png]

docs/images/regenerate.sh runs it with the README's picture.
"""

import sys
from pathlib import Path

import matplotlib

matplotlib.use("Agg")

import numpy as np  # noqa: E402

import kolvat  # noqa: E402

SOURCE = Path(__file__).resolve().parents[2]
OUT = SOURCE / "docs" / "images" / "storm-example.png"

# The worked example: steps of start time (min) and rain (mm/h).
SOIL = "loam"
WTD = 1.5  # m
STARTS_MIN = [0, 30, 60, 90, 150, 180]
RAINS_MM_H = [6, 30, 12, 0, 24, 0]
DEPRESSION_STORAGE = 0.002  # m
END_H = 5.0
EVERY_S = 60.0


def example_run() -> "kolvat.StormRun":
    storm = kolvat.Storm(STARTS_MIN, RAINS_MM_H, rain_unit="mm/h", time_unit="min",
                         name="two bursts")
    times = np.arange(0.0, END_H * 3600.0 + EVERY_S / 2, EVERY_S)
    return kolvat.run(kolvat.Soil.example(SOIL), WTD, storm, times=times,
                      depression_storage=DEPRESSION_STORAGE, end=END_H * 3600.0)


def main(argv) -> int:
    out = Path(argv[1]) if len(argv) > 1 else OUT
    run = example_run()
    if run.status != "ok":
        raise SystemExit(f"draw_storm_example.py: the run ended early: {run.message}")
    axes = kolvat.plot(run)
    # Fixed metadata, so that the same run draws the same bytes.
    axes.figure.savefig(out, dpi=110, metadata={"Software": None})
    print(f"wrote {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

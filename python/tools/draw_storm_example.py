#!/usr/bin/env python3
"""Draws docs/images/storm-example.png: the worked example of docs/storms.md
(the shipped loam, water table at 1.5 m, depression storage 2 mm, under two
bursts: 40 mm/h for 30 minutes, 60 minutes dry, 60 mm/h for 30 minutes,
then dry to 4 h). Its rows are asked for every minute while the front
moves (while it rains or the surface is ponded, as a first run at the
storm's events alone tells), so that F, f and z are drawn as curves; in a
dry spell with no water on the surface nothing moves, and the events'
rows draw it.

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
STARTS_MIN = [0, 30, 90, 120]
RAINS_MM_H = [40, 0, 60, 0]
DEPRESSION_STORAGE = 0.002  # m
END_H = 4.0
EVERY_S = 60.0


def example_run() -> "kolvat.StormRun":
    storm = kolvat.Storm(STARTS_MIN, RAINS_MM_H, rain_unit="mm/h", time_unit="min",
                         name="two bursts")
    soil = kolvat.Soil.example(SOIL)
    options = dict(depression_storage=DEPRESSION_STORAGE, end=END_H * 3600.0)
    events = kolvat.run(soil, WTD, storm, **options)
    every = np.arange(0.0, END_H * 3600.0 + EVERY_S / 2, EVERY_S)
    ponded = np.zeros(len(every), dtype=bool)
    for interval in events.ponding:
        end = interval.end_s if np.isfinite(interval.end_s) else np.inf
        ponded |= (every >= interval.start_s) & (every <= end)
    moving = every[(storm.rain_at(every) > 0.0) | ponded]
    return kolvat.run(soil, WTD, storm, times=moving, **options)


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

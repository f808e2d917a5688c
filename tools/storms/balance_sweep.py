#!/usr/bin/env python3
"""Storm runs of every shipped soil through kolvat-batch, checked row by row.

Every shipped soil x water tables of 0.3 to 5 m x nine storms (a block, a
triangle, two bursts with a dry spell, six random storms of 40 steps drawn
from a fixed seed) x depression storages of 0, 2 and 20 mm, by both
numerics. For each numerics it prints the runs that did not end ok, the
exact water-balance residual of every row (cum_rain - F - storage -
cum_runoff, in units in the last place of cum_rain, computed in exact
rational arithmetic from the files' shortest round-trip numbers), and the
rows where F, the runoff or the front depth fall. docs/storms.md quotes its
figures.

usage: balance_sweep.py BUILD_DIR WORK_DIR
"""
import random
import subprocess
import sys
from fractions import Fraction
from pathlib import Path

import numpy as np
import pandas as pd

ROOT = Path(__file__).resolve().parents[2]


def write_storms(folder: Path) -> list[Path]:
    folder.mkdir(parents=True, exist_ok=True)
    storms = {
        "block": "time_s,rain_mm_h\n0,30\n1800,0\n",
        "bursts": "time_s,rain_m_s\n0,2e-5\n900,0\n3600,3e-5\n4500,0\n",
        "triangle": "time_s,rain_in_h\n0,0.5\n600,1.5\n1200,2.5\n1800,1.5\n2400,0.5\n3000,0\n",
    }
    draw = random.Random(7)
    for k in range(6):
        t, lines = 0, ["time_s,rain_mm_h"]
        for _ in range(40):
            lines.append(f"{t},{draw.choice([0, 0, 1, 5, 10, 20, 40, 80, 150])}")
            t += draw.choice([60, 300, 600, 1800])
        lines.append(f"{t},0")
        storms[f"random{k}"] = "\n".join(lines) + "\n"
    paths = []
    for name, text in storms.items():
        path = folder / f"{name}.csv"
        path.write_text(text)
        paths.append(path)
    return paths


def ulps_off(rows: pd.DataFrame) -> np.ndarray:
    off = []
    for rain, F, storage, runoff in zip(rows.cum_rain_m, rows.F_m, rows.storage_m,
                                        rows.cum_runoff_m):
        residual = Fraction(rain) - Fraction(F) - Fraction(storage) - Fraction(runoff)
        off.append(abs(float(residual)) / np.spacing(rain) if rain else 0.0)
    return np.array(off)


def main() -> int:
    build, work = Path(sys.argv[1]).resolve(), Path(sys.argv[2]).resolve()
    batch = build / "src/batch/kolvat-batch"
    soils = sorted(str(p.parent) for p in (ROOT / "examples").glob("*/kolvat.iso"))
    manifest = work / "manifest.csv"
    subprocess.run([batch, "grid", "--soil", *soils, "--wtd", "0.3,0.5,0.8,1,2,5", "--storm",
                    *map(str, write_storms(work / "storms")), "--depression-storage",
                    "0,0.002,0.02", "-o", manifest], check=True)
    for numerics in ["fixed", "converged"]:
        out = work / f"out-{numerics}"
        subprocess.run(["rm", "-rf", out], check=True)
        subprocess.run([batch, "run", manifest, "--out", out, "--numerics", numerics,
                        "--on-bracket", "stop"], check=False)
        runs = pd.read_csv(out / "runs.csv", float_precision="round_trip")
        rows = pd.read_csv(out / "storm_rows.csv", float_precision="round_trip")
        by_run = rows.groupby("id")
        off = ulps_off(rows)
        print(f"{numerics}: {len(runs)} runs, {(runs.status != 'ok').sum()} not ok, "
              f"{len(rows)} rows")
        print(f"  balance residual (units in the last place of cum_rain): median "
              f"{np.median(off):.3g}, 99 % {np.percentile(off, 99):.3g}, max {off.max():.3g}")
        print(f"  rows where F falls: {(by_run.F_m.diff() < 0).sum()}, the runoff: "
              f"{(by_run.cum_runoff_m.diff() < 0).sum()}, z: {(by_run.z_m.diff() < 0).sum()}; "
              f"storage below 0: {(rows.storage_m < 0).sum()}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

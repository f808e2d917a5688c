#!/usr/bin/env python3
"""Writes seeded random soils for comparing two builds over more than the
shipped examples: one folder per soil, each with its kolvat.iso, under DIR.

    python3 bench/random_soils.py DIR [COUNT] [SEED]

The soils cover each curve pair of the parameter file (van Genuchten with
Mualem, Brooks-Corey with its conductivity, van Genuchten with Gardner's)
over wide ranges: ksat 1e-7 to 1e-4 m/s, alpha 0.5 to 15 1/m, n 1.05 to 3,
lambda 0.1 to 1, residual and saturated contents 0.01 to 0.12 and 0.33 to
0.55, suction heads 0.03 to 0.4 m. Then, e.g.:

    bench/compare_outputs.sh OLD/kolvat_internal_values NEW/kolvat_internal_values DIR
"""
import random
import sys
from pathlib import Path


def soil_text(r):
    ksat = 10 ** r.uniform(-7, -4)
    suction = r.uniform(0.03, 0.4)
    ths = r.uniform(0.33, 0.55)
    thr = r.uniform(0.01, 0.12)
    kind = r.randrange(3)
    lines = [f"{ksat!r} {suction!r} {ths!r} {thr!r} 0.0 0.0", "1.5"]
    if kind == 1:
        lam = r.uniform(0.1, 1.0)
        alpha = r.uniform(0.5, 15.0)
        hb = 1.0 / alpha
        lines.append(f"2 {thr!r} {alpha!r} {lam!r} {hb!r}")
        lines.append(f"2 {3.0 + 2.0 / lam!r} {alpha!r} {hb!r}")
    else:
        alpha = r.uniform(0.5, 15.0)
        n = r.uniform(1.05, 3.0)
        m = 1.0 - 1.0 / n
        lines.append(f"1 {thr!r} {alpha!r} {n!r} {m!r}")
        lines.append(f"1 {m!r}" if kind == 0 else f"3 {r.uniform(0.5, 15.0)!r}")
    lines.append("1 1.0")
    return "\n".join(lines) + "\n"


def main():
    if len(sys.argv) not in (2, 3, 4):
        sys.exit(__doc__)
    out = Path(sys.argv[1])
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 40
    r = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 2027)
    for i in range(count):
        folder = out / f"random-{i:03d}"
        folder.mkdir(parents=True, exist_ok=True)
        (folder / "kolvat.iso").write_text(soil_text(r))


if __name__ == "__main__":
    main()

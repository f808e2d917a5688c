#!/usr/bin/env python3
"""An independent solution of the model's equations at 30 digits (mpmath).

For every shipped soil (examples/*/kolvat.iso) at the water tables 0.3, 1,
2, 5 and 9.5 m and the rains 0, 0.3 ksat, ksat (all of it infiltrates, up to
the edge of ponding) and 3 ksat, it solves the wetting front's equations

    F(z)  = integral over s in [0, z] of ths - theta(W - s)
    Sf(z) = integral over h in [0, W - z] of Kr(h)
    fc(z) = ksat (1 + Sf(z) / z)
    T(z)  = integral over s in [0, z] of (ths - theta(W - s)) / fc(s)

with mpmath's tanh-sinh quadrature split at the curves' kink (the air-entry
head), the milestones tp, to, tw and cumfw as the report defines them, and
rows at single times (a twentieth, a half and nineteen twentieths of tw, and
past tw). The curves are the mathematical ones, not their double-precision
formulas. The output is a tab-separated table that tests/infiltration reads
(converged_reference.tsv); rerun with -j N to use N processes.
"""
import argparse
import bisect
import multiprocessing
import pathlib
import sys

import mpmath as mp

ROOT = pathlib.Path(__file__).resolve().parents[2]
WATER_TABLES = ["0.3", "1", "2", "5", "9.5"]
RAIN_FACTORS = ["0", "0.3", "1", "3"]
TIME_FRACTIONS = ["0.05", "0.5", "0.95", "1.05"]
DIGITS = 30
GRID = 24  # intervals of T along [0, zsat]


def number(text):
    """A parameter as the runs read it: the double nearest its decimal."""
    return mp.mpf(float(text))


def soil_of(path):
    """The soil of a parameter file with its curve records (types 1 to 3)."""
    lines = [line.replace(",", " ").split() for line in path.read_text().splitlines()]
    ksat, _psif, ths = (number(v) for v in lines[0][:3])
    retention = lines[2]
    conductivity = lines[3]
    soil = {"ksat": ksat, "ths": ths, "retention": int(retention[0]),
            "conductivity": int(conductivity[0]), "hae": mp.mpf(0)}
    soil["thr"], soil["alpha"], soil["n"] = (number(v) for v in retention[1:4])
    if soil["retention"] == 1:
        soil["m"] = number(retention[4])
    else:
        soil["hae"] = number(retention[4]) if len(retention) > 4 else 1 / soil["alpha"]
    soil["kpar"] = number(conductivity[1])
    if soil["conductivity"] == 2:
        hcg = number(conductivity[2])
        soil["hae"] = number(conductivity[3]) if len(conductivity) > 3 else 1 / hcg
    soil["hae"] = abs(soil["hae"])
    return soil


def theta(soil, h):
    h = abs(h)
    if soil["retention"] == 1:
        se = 1 if h <= soil["hae"] else (1 + abs(soil["alpha"] * h) ** soil["n"]) ** (-soil["m"])
        return soil["thr"] + se * (soil["ths"] - soil["thr"])
    if h <= soil["hae"]:
        return soil["ths"]
    se = (soil["alpha"] * h) ** (-soil["n"])
    return soil["thr"] + se * (soil["ths"] - soil["thr"])


def kr(soil, h):
    kind = soil["conductivity"]
    if kind == 3:
        return mp.exp(-soil["kpar"] * h)
    if abs(h) <= soil["hae"]:
        return mp.mpf(1)
    se = (theta(soil, h) - soil["thr"]) / (soil["ths"] - soil["thr"])
    if kind == 2:
        return se ** soil["kpar"]
    m = soil["kpar"]
    return mp.sqrt(se) * (1 - (1 - se ** (1 / m)) ** m) ** 2


class Column:
    def __init__(self, soil, wtd):
        self.soil = soil
        self.W = mp.mpf(wtd)
        self.zsat = self.W - soil["hae"]
        self.ksat = soil["ksat"]
        self.ths = soil["ths"]
        self._drive = {}
        self._known = []
        # T on a grid of depths, each interval integrated once.
        self.grid = [self.zsat * i / GRID for i in range(GRID + 1)] if self.zsat > 0 else []
        self.grid_times = [mp.mpf(0)]
        for a, b in zip(self.grid, self.grid[1:]):
            self.grid_times.append(self.grid_times[-1] + mp.quad(self.time_per_advance, [a, b]))

    def heads(self, a, b):
        """[a, b] with the kink between them."""
        hae = self.soil["hae"]
        return [a, hae, b] if a < hae < b else [a, b]

    def drive(self, z):  # Sf(z)
        """Sf(z), from the nearest depth already known: the integral of Kr
        over the heads between the two, so that the many depths of T's
        quadrature each cost a short integral."""
        z = mp.mpf(z)
        if z in self._drive:
            return self._drive[z]
        if not self._known:
            value = mp.quad(lambda h: kr(self.soil, h), self.heads(0, self.W))
            self._known.append(mp.mpf(0))
            self._drive[mp.mpf(0)] = value
            if z == 0:
                return value
        i = bisect.bisect_left(self._known, z)
        near = min(self._known[max(i - 1, 0):i + 1], key=lambda k: abs(k - z))
        a, b = self.W - near, self.W - z
        if a < b:
            part = mp.quad(lambda h: kr(self.soil, h), self.heads(a, b))
        else:
            part = -mp.quad(lambda h: kr(self.soil, h), self.heads(b, a))
        value = self._drive[near] + part
        self._drive[z] = value
        bisect.insort(self._known, z)
        return value

    def deficit(self, s):
        return self.ths - theta(self.soil, self.W - s)

    def capacity(self, z):
        return self.ksat + (self.drive(z) / z) * self.ksat

    def infiltration(self, z):
        return mp.quad(self.deficit, [0, min(z, self.zsat)]) if z > 0 else mp.mpf(0)

    def time_per_advance(self, s):
        return self.deficit(s) / self.capacity(s) if s > 0 else mp.mpf(0)

    def ponded_time(self, z):
        z = min(mp.mpf(z), self.zsat)
        if z <= 0:
            return mp.mpf(0)
        i = min(int(z / self.zsat * GRID), GRID - 1)
        while self.grid[i] > z:
            i -= 1
        return self.grid_times[i] + mp.quad(self.time_per_advance, [self.grid[i], z])

    def root(self, f, df, lo, hi):
        """The root of an increasing f on [lo, hi]: bisection to 1e-6 of the
        bracket, then Newton steps."""
        lo, hi = mp.mpf(lo), mp.mpf(hi)
        width = hi - lo
        while hi - lo > width * mp.mpf("1e-6"):
            mid = (lo + hi) / 2
            if f(mid) < 0:
                lo = mid
            else:
                hi = mid
        return mp.findroot(f, (lo + hi) / 2, df=df, solver="newton", tol=mp.mpf(10) ** (-2 * DIGITS + 4))

    def ponding_depth(self, rain):
        ex = rain - self.ksat
        return self.root(lambda z: z * ex - self.ksat * self.drive(z),
                         lambda z: ex + self.ksat * kr(self.soil, self.W - z), 0, self.W)

    def depth_for_infiltration(self, F):
        if F >= self.infiltration(self.zsat):
            return self.zsat
        return self.root(lambda z: self.infiltration(z) - F, self.deficit, 0, self.zsat)

    def depth_for_ponded_time(self, T):
        if T >= self.grid_times[-1]:
            return self.zsat
        i = bisect.bisect_right(self.grid_times, T) - 1
        a, b = self.grid[i], self.grid[i + 1]
        ta, tb = self.grid_times[i], self.grid_times[i + 1]
        z = a + (b - a) * (T - ta) / (tb - ta)
        for _ in range(40):
            z_next = z - (ta + mp.quad(self.time_per_advance, [a, z]) - T) / self.time_per_advance(z)
            z_next = min(max(z_next, a), b)
            if abs(z_next - z) <= z * mp.mpf(10) ** (-DIGITS + 2):
                return z_next
            z = z_next
        raise RuntimeError("no convergence of the ponded depth")


def saturated_rate(column, rain):
    # The rule of the shipped option records: isat 1, xsat 1.
    f = (column.W * mp.mpf("0.02")) * column.ksat
    return min(f, rain) if rain > 0 else f


def solve_case(args):
    name, wtd, factor = args
    mp.mp.dps = DIGITS
    soil = soil_of(ROOT / "examples" / name / "kolvat.iso")
    column = Column(soil, wtd)
    rain_double = float(mp.mpf(factor) * soil["ksat"])  # the rain the runs are given
    rain = mp.mpf(rain_double)
    if column.zsat <= 0:
        return []
    tp = to = mp.mpf(0)
    cumfw = column.infiltration(column.zsat)
    if rain == 0:
        tw = column.ponded_time(column.zsat)
    elif rain > column.ksat:
        zp = column.ponding_depth(rain)
        tp = column.infiltration(zp) / rain
        to = column.ponded_time(zp)
        tw = (tp - to) + column.ponded_time(column.zsat)
    else:
        tw = cumfw / rain
    rows = []
    for fraction in TIME_FRACTIONS:
        t = mp.mpf(float(mp.mpf(fraction) * tw))  # a double, as a run is given it
        limited = tp >= t or (0 < rain <= column.ksat and tw > t)
        if limited:
            phase, F, f = "A", t * rain, rain
            z = column.depth_for_infiltration(F)
        elif t - tw <= mp.mpf("-1e-5"):
            phase = "B"
            z = column.depth_for_ponded_time((t - tp) + to)
            F, f = column.infiltration(z), column.capacity(z)
        else:
            phase, f, z = "C", saturated_rate(column, rain), column.zsat
            F = (t - tw) * f + cumfw
        rows.append((t, phase, F, f, z))
    out = []
    head = f"{name}\t{wtd}\t{rain_double!r}"
    s = lambda x: mp.nstr(x, 25)
    out.append(f"{head}\tmilestones\t{s(tp)}\t{s(to)}\t{s(column.zsat)}\t{s(tw)}\t{s(cumfw)}")
    for t, phase, F, f, z in rows:
        out.append(f"{head}\trow\t{float(t)!r}\t{phase}\t{s(F)}\t{s(f)}\t{s(z)}")
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("-j", type=int, default=1, help="processes")
    parser.add_argument("--soils", nargs="*", help="only these soils")
    parser.add_argument("-o", default=str(ROOT / "tests/infiltration/converged_reference.tsv"))
    args = parser.parse_args()
    soils = args.soils or sorted(p.parent.name for p in (ROOT / "examples").glob("*/kolvat.iso"))
    cases = [(s, w, r) for s in soils for w in WATER_TABLES for r in RAIN_FACTORS]
    with multiprocessing.Pool(args.j) as pool:
        results = pool.map(solve_case, cases, chunksize=1)
    lines = ["# soil\twtd_m\train_m_s\tkind\tvalues: milestones tp to zsat tw cumfw, "
             "or row time phase F f z (SI units; mpmath at 30 digits, "
             "tools/reference/converged_reference.py)"]
    for result in results:
        lines.extend(result)
    pathlib.Path(args.o).write_text("\n".join(lines) + "\n")


if __name__ == "__main__":
    sys.exit(main())

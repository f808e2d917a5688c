#!/usr/bin/env python3
"""Regenerates tools/validation/reference.csv: the Richards-equation
reference of every case, with its verification.

    PYTHONPATH=build/dev/python python3 tools/validation/generate_reference.py [--jobs 4]

--soil NAME (repeatable) limits the cases; --no-verify skips the grid and
tolerance runs; --check FILE compares the result with a stored table
instead of writing it: F and tp within REGENERATION_TOLERANCE and, unless
--no-verify, the changes of the checks within STATUS_MARGIN and the same
kind of status (verified, F verified, not verified, failed). Progress goes to
standard error, one line a case.
"""

from __future__ import annotations

import argparse
import csv
import math
import multiprocessing
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

import reference_cases as rc  # noqa: E402

DEFAULT_OUTPUT = HERE / "reference.csv"


def _row(job):
    case, verify, schemes = job
    return rc.reference_row(case, verify, schemes)


def write_table(rows, path: Path) -> None:
    with open(path, "w", newline="", encoding="utf-8") as out:
        writer = csv.DictWriter(out, fieldnames=rc.REFERENCE_COLUMNS, lineterminator="\n")
        writer.writeheader()
        for row in rows:
            writer.writerow({k: (repr(v) if isinstance(v, float) else v) for k, v in row.items()})


def read_table(path: Path):
    with open(path, encoding="utf-8") as table:
        rows = list(csv.DictReader(table))
    for row in rows:
        for key, value in row.items():
            if key not in ("soil", "status", "scheme"):
                row[key] = float(value)
    return rows


def compare(rows, stored_path: Path) -> list:
    """The differences beyond the tolerance between rows and a stored table."""
    stored = {(r["soil"], r["wtd_m"], r["rain_ksat"]): r for r in read_table(stored_path)}
    problems = []
    numbers = ["tp_s"] + [f"F_{rc.sample_label(f)}_m" for f in rc.SAMPLE_FRACTIONS]
    for row in rows:
        old = stored.get((row["soil"], row["wtd_m"], row["rain_ksat"]))
        if old is None:
            problems.append(f"{row['soil']} {row['wtd_m']} {row['rain_ksat']}: not stored")
            continue
        for key in numbers:
            a, b = old[key], row[key]
            if math.isnan(a) and math.isnan(b):
                continue
            if not abs(b - a) <= rc.REGENERATION_TOLERANCE * abs(a):
                problems.append(f"{_label(row)} {key}: stored {a!r}, now {b!r}")
        if row["status"] != "unchecked":
            problems += _status_problems(old, row)
    return problems


def _label(row) -> str:
    return f"{row['soil']} {row['wtd_m']:g} m {row['rain_ksat']:g} ksat"


def _status_problems(old, row) -> list:
    """A verified regeneration repeats each check's changes within
    STATUS_MARGIN and the kind of each status, unless a stored change lies
    within STATUS_MARGIN of CHANGE_LIMIT (a borderline case)."""
    problems = []
    changes = [f"{p}{check}_change" for check in rc.CHECKS for p in ("", "tp_")]
    for key in changes:
        a, b = old[key], row[key]
        if (math.isnan(a) and math.isnan(b)) or a == b:
            continue
        if not abs(b - a) <= rc.STATUS_MARGIN:
            problems.append(f"{_label(row)} {key}: stored {a!r}, now {b!r}")
    borderline = any(abs(old[key] - rc.CHANGE_LIMIT) <= rc.STATUS_MARGIN for key in changes)
    kind = lambda status: status.split(":")[0]
    if kind(old["status"]) != kind(row["status"]) and not borderline:
        problems.append(f"{_label(row)}: stored {old['status']!r}, now {row['status']!r}")
    return problems


def main(argv=None) -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--jobs", type=int, default=4, help="processes, at most 4")
    parser.add_argument("--soil", action="append", help="only this soil (repeatable)")
    parser.add_argument("--no-verify", action="store_true")
    parser.add_argument("--output", type=Path, default=DEFAULT_OUTPUT)
    parser.add_argument("--check", type=Path, help="compare with this stored table")
    args = parser.parse_args(argv)
    jobs = max(1, min(args.jobs, 4))
    cases = [c for c in rc.all_cases() if not args.soil or c.soil in args.soil]
    started = time.monotonic()
    rows = {}
    # A check repeats each stored case under the scheme it was stored with.
    stored_schemes = {}
    if args.check:
        stored_schemes = {(r["soil"], r["wtd_m"], r["rain_ksat"]): r["scheme"]
                          for r in read_table(args.check)}
    with multiprocessing.get_context("spawn").Pool(jobs) as pool:
        work = []
        for case in cases:
            scheme = stored_schemes.get((case.soil, case.wtd, case.rain_fraction))
            work.append((case, not args.no_verify, (scheme,) if scheme else rc.SCHEMES))
        for done, row in enumerate(pool.imap_unordered(_row, work), 1):
            rows[(row["soil"], row["wtd_m"], row["rain_ksat"])] = row
            print(f"[{done}/{len(cases)}] {row['soil']} {row['wtd_m']:g} m "
                  f"{row['rain_ksat']:g} ksat: {row['status']} ({row['seconds']:.0f} s, "
                  f"{time.monotonic() - started:.0f} s in all)", file=sys.stderr, flush=True)
    ordered = [rows[(c.soil, c.wtd, c.rain_fraction)] for c in cases]
    if args.check:
        problems = compare(ordered, args.check)
        for problem in problems:
            print(problem, file=sys.stderr)
        return 1 if problems else 0
    write_table(ordered, args.output)
    return 0


if __name__ == "__main__":
    sys.exit(main())

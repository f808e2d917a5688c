#!/usr/bin/env python3
"""Writes the files made from the engine's result schema
(src/sweep/result_schema.cpp): the package's kolvat/result_columns.py and
docs/result-columns.md.

    PYTHONPATH=build/dev/python python3 python/tools/write_result_columns.py
    PYTHONPATH=build/dev/python python3 python/tools/write_result_columns.py --check

The compiled module kolvat/_kolvat of the build on PYTHONPATH gives the
schema; it is loaded alone, so that the package around it need not import.
With --check nothing is written, and the exit status is 1 when a file
differs.
"""

import json
import sys
import textwrap
from pathlib import Path

from built_engine import built_engine

SOURCE = Path(__file__).resolve().parents[2]
PYTHON_MODULE = SOURCE / "python" / "kolvat" / "result_columns.py"
DOCUMENT = SOURCE / "docs" / "result-columns.md"
NOTE = ("Generated from src/sweep/result_schema.cpp by python/tools/write_result_columns.py: "
        "do not edit, run that script again.")


def python_module(schema) -> str:
    quoted = json.dumps

    def names(columns):
        listed = ", ".join(quoted(c[0]) for c in columns) + ","
        return "(\n" + textwrap.indent(textwrap.fill(listed, 92), "    ") + "\n)"

    def info(columns):
        lines = [f"    {quoted(c[0])}: ({quoted(c[1])}, {quoted(c[2])}, {quoted(c[3])}),"
                 for c in columns]
        return "{\n" + "\n".join(lines) + "\n}"

    def units(listed):
        return "{" + ", ".join(f"{quoted(name)}: {factor!r}" for name, factor in listed) + "}"

    return f'''"""The columns of a sweep's results, by the engine's result schema: the
batch tool's runs.csv and rows.csv and the tables of kolvat.sweep, in their
order, with each column's unit, meaning and type (text, integer, real or
letter); and the units the report and the pictures show.

{textwrap.fill(NOTE, 76)}
"""

RUN_COLUMNS = {names(schema["runs"])}
ROW_COLUMNS = {names(schema["rows"])}

# A storm run's own columns, after RUN_COLUMNS wherever storms are run, and
# the columns of its rows (a batch folder's storm_rows.csv).
STORM_RUN_COLUMNS = {names(schema["storm_runs"])}
STORM_ROW_COLUMNS = {names(schema["storm_rows"])}

# The runs table's columns by their role: what a run was asked for, and the
# milestones of its solution (Run.summary).
INPUT_COLUMNS = {names([(n,) for n in schema["inputs"]])}
MILESTONE_COLUMNS = {names([(n,) for n in schema["milestones"]])}

# name: (unit, meaning, type)
RUN_COLUMN_INFO = {info(schema["runs"])}
ROW_COLUMN_INFO = {info(schema["rows"])}
STORM_RUN_COLUMN_INFO = {info(schema["storm_runs"])}
STORM_ROW_COLUMN_INFO = {info(schema["storm_rows"])}

# The units rain and times may be given in: how many of each rain unit make
# one m/s, how many s each time unit is (the sweep layer's unit conversions).
RAIN_UNITS = {units(schema["rain_units"])}
TIME_UNITS = {units(schema["time_units"])}

# The report's units: time in h, depths and F in cm, rates in cm/h.
SECONDS_PER_HOUR = {schema["seconds_per_hour"]!r}
CM_PER_M = {schema["cm_per_m"]!r}
CM_H_PER_M_S = {schema["cm_per_h_per_m_per_s"]!r}
'''


def document(schema) -> str:
    def table(columns):
        rows = ["| Column | Unit | Meaning |", "|---|---|---|"]
        rows += [f"| `{name}` | {unit} | {meaning} |" for name, unit, meaning, _ in columns]
        return "\n".join(rows)

    def words(names):
        quoted = [f"`{name}`" for name in names]
        return ", ".join(quoted[:-1]) + " and " + quoted[-1]

    def header(columns):
        return ",".join(c[0] for c in columns)

    return f"""# The result columns

A batch folder's `runs.csv` and `rows.csv` and the two tables of
`kolvat.sweep` have these columns, in this order. Values are in SI units, as
the names say; in the files, numbers are in the shortest form that reads back
to the same double, and a value a run does not have is an empty field (NaN
in Python).

## `runs.csv`: one line a run

    {header(schema["runs"])}

{table(schema["runs"])}

The run's inputs are {words(schema["inputs"])}; its milestones, the values of
`Run.summary` in Python, are {words(schema["milestones"])}. A manifest's own
columns after its first five follow in `runs.csv`, copied unchanged.

`ponding` is the case the model decides from the soil and the rain before it
solves the column. `tp_s` and `to_s` exist only where the surface ponds: with
a rain of 0 the surface is ponded from the start, so ponding begins at 0 and
the ponded solution needs no shift (both 0); a rain above the saturated
conductivity ponds at `tp_s` (0 when at once), the ponded solution shifted by
`to_s`. A rain at or below the saturated conductivity never ponds, and a water
table at the surface leaves no unsaturated zone to pond above: both fields are
then empty (NaN in Python), where the report prints 0.

## `rows.csv`: one line a solution row

    {header(schema["rows"])}

{table(schema["rows"])}

## Storm runs

A batch whose manifest has a `storm` column (`kolvat-batch grid --storm`)
writes these columns in `runs.csv` after the ones above and before the
manifest's own, and the rows of its storm runs to `storm_rows.csv`. A storm
run's `rain_m_s`, `setim_s`, `ponding`, `tp_s` and `to_s` are empty, and its
`zsat_m`, `tw_s` and `cumfw_m` are those of its front; a run of constant rain
leaves the storm columns empty and has no storm rows. A batch without storms
keeps the columns above, and writes no `storm_rows.csv`.

    {header(schema["storm_runs"])}

{table(schema["storm_runs"])}

### `storm_rows.csv`: one line a storm row

A storm run's state at each of its events (the start, each step, each
ponding start and end, the depression storage filling, tw, each time of
`--times`, the end): the cumulative values at that time, the rates from
that time on.

    {header(schema["storm_rows"])}

{table(schema["storm_rows"])}

<!-- {NOTE} -->
"""


def main(argv) -> int:
    schema = built_engine().result_schema()
    files = {PYTHON_MODULE: python_module(schema), DOCUMENT: document(schema)}
    differ = [path for path, text in files.items()
              if not path.exists() or path.read_text() != text]
    if "--check" in argv:
        for path in differ:
            print(f"{path.relative_to(SOURCE)} differs from the schema; run {sys.argv[0]}",
                  file=sys.stderr)
        return 1 if differ else 0
    for path in differ:
        path.write_text(files[path])
        print(f"wrote {path.relative_to(SOURCE)}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

"""The two tables of a sweep, in the layout of the batch tool's files.

runs: one line a run; rows: one line a solution row; their columns, units
and meanings are those of the engine's result schema (kolvat.result_columns,
docs/result-columns.md). Each run's line begins with its inputs (soil: the
soil's name; wtd_m, rain_m_s, setim_s, NaN for a table run or given times)
and holds its ponding case ("from_start", "during_rain", "never",
"saturated"); tp_s and to_s are NaN where the surface never ponds ("never",
"saturated"), where the report prints 0. A run that failed to read its
parameter file has status "read_error", its diagnostic number as code, its
diagnostic as message, NaN milestones and no rows; `code` is 1 for a run that did not
converge and 0 otherwise. `warnings` joins a run's warning lines with "; ";
`curves` is "read", "off_by_water_table" (a water table outside [0, 10) m
switched the file's curves off) or "none" (no water-table record).
"""

from __future__ import annotations

from typing import Dict, Mapping, NamedTuple, Tuple, Union

import numpy as np

from .result_columns import (ROW_COLUMN_INFO, ROW_COLUMNS, RUN_COLUMN_INFO,  # noqa: F401
                             RUN_COLUMNS, STORM_ROW_COLUMN_INFO, STORM_RUN_COLUMN_INFO)

# The columns of a storm sweep's ponding intervals, after the run's id: the
# interval's number in its run, then its values (s and m).
PONDING_COLUMN_INFO = {
    "id": ("", "the run's id", "text"),
    "interval": ("", "the interval's number in its run, from 1", "integer"),
    "start_s": ("s", "when the surface ponded", "real"),
    "end_s": ("s", "when the surface storage was gone; empty when ponded at the run's end",
              "real"),
    "F_start_m": ("m", "cumulative infiltration at the start", "real"),
    "F_end_m": ("m", "cumulative infiltration at the end", "real"),
    "runoff_m": ("m", "the runoff during the interval", "real"),
    "shift_time_s": ("s", "the ponded solution's clock shift at the start (to)", "real"),
}
PONDING_COLUMNS = tuple(PONDING_COLUMN_INFO)

# A column's type by its name; a name means the same in every table.
_TYPES = {name: info[2] for name, info in {
    **RUN_COLUMN_INFO, **ROW_COLUMN_INFO, **STORM_RUN_COLUMN_INFO, **STORM_ROW_COLUMN_INFO,
    **PONDING_COLUMN_INFO}.items()}
_DTYPES = {"text": str, "integer": np.int64, "real": np.float64, "letter": "<U1"}

Table = Dict[str, np.ndarray]


def column_array(name: str, values) -> np.ndarray:
    """A column as a numpy array of its type: text, int64, float64 or one
    letter; whole numbers of which some are missing (NaN) stay float64."""
    kind = _TYPES[name]
    if kind == "integer" and isinstance(values, np.ndarray) and values.dtype.kind == "f":
        return values.astype(np.float64, copy=False)
    return np.asarray(values, dtype=_DTYPES[kind])


def table_from_columns(names, columns: Mapping[str, object]) -> Table:
    return {name: column_array(name, columns[name]) for name in names}


def table_from_engine(names, columns: Mapping[str, object]) -> Table:
    """A table from the compiled module's columns: letters come as bytes, and
    a text column of the rows as (its texts once a run, the count of rows of
    each run)."""
    table = {}
    for name in names:
        values = columns[name]
        if _TYPES[name] == "letter":
            values = np.frombuffer(values, dtype="S1").astype("<U1")
        elif isinstance(values, tuple):
            texts, counts = values
            values = np.repeat(np.asarray(texts, dtype=str), counts)
        table[name] = column_array(name, values)
    return table


def has_pandas() -> bool:
    try:
        import pandas  # noqa: F401
    except ImportError:
        return False
    return True


class SweepResult(NamedTuple):
    """The two tables of a sweep, each a dict of numpy arrays by column
    name (whether or not pandas is installed): `runs`, one element a run,
    and `rows`, one element a solution row. It is a pair, so that
    `runs, rows = kolvat.sweep(...)` unpacks it."""

    runs: Table
    rows: Table

    def to_pandas(self) -> Tuple[object, object]:
        """The two tables as pandas DataFrames, columns in the files' order."""
        return as_frames(self.runs, self.rows, pandas=True)

    def rows_with_inputs(self):
        """The rows, each with its run's inputs (soil, wtd_m, rain_m_s,
        setim_s, and the typed-unit columns) and ponding case after its id:
        a DataFrame when the tables are, else a dict of numpy arrays."""
        from .sweep_views import rows_with_inputs

        return rows_with_inputs(self.runs, self.rows)

    def to_xarray(self):
        """The runs over the sweep's axes as an xarray Dataset (Debian
        python3-xarray): dimensions soil, wtd, rain (and setim), each in
        the unit it was given in, and `row` for the rows' values. Raises
        ValueError when the runs do not form a grid (a sweep of cases)."""
        from .sweep_views import to_xarray

        return to_xarray(self.runs, self.rows)

    def __repr__(self) -> str:
        """A few lines (runs by status, each input's values), not the tables."""
        from .sweep_views import summary

        return summary(self.runs, self.rows)


def as_frames(runs: Table, rows: Table, pandas: Union[bool, None] = None
              ) -> Tuple[object, object]:
    """The two tables as DataFrames when pandas is wanted (None: when it is
    installed), else as the dicts of arrays."""
    if pandas is None:
        pandas = has_pandas()
    if not pandas:
        return runs, rows
    import pandas as pd

    # In the tables' own order: the schema's, then a batch manifest's own columns.
    return pd.DataFrame(dict(runs)), pd.DataFrame(dict(rows))

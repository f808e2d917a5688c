"""The two tables of a sweep, in the layout of the batch tool's files.

runs: id, status, code, message, tp_s, to_s, zsat_m, tw_s, cumfw_m, warnings
rows: id, row, phase, time_s, F_m, f_m_s, z_m

One line per run and one per table row, in run order; SI units as the column
names say. A run that failed to read its parameter file has status
"read_error", its diagnostic number as code, its diagnostic as message, NaN
milestones and no rows; `code` is 1 for a run that did not converge and 0
otherwise. `warnings` joins a run's warning lines with "; ".
"""

from __future__ import annotations

from typing import Dict, Mapping, Tuple, Union

import numpy as np

RUN_COLUMNS = ("id", "status", "code", "message", "tp_s", "to_s", "zsat_m",
               "tw_s", "cumfw_m", "warnings")
ROW_COLUMNS = ("id", "row", "phase", "time_s", "F_m", "f_m_s", "z_m")
_INTEGER_COLUMNS = {"code", "row"}
_TEXT_COLUMNS = {"id", "status", "message", "warnings", "phase"}

Table = Dict[str, np.ndarray]


def column_array(name: str, values) -> np.ndarray:
    """A column as a numpy array of its type: text, int64 or float64."""
    if name in _TEXT_COLUMNS:
        return np.asarray(values, dtype=str)
    if name in _INTEGER_COLUMNS:
        return np.asarray(values, dtype=np.int64)
    return np.asarray(values, dtype=np.float64)


def table_from_columns(names, columns: Mapping[str, object]) -> Table:
    return {name: column_array(name, columns[name]) for name in names}


def has_pandas() -> bool:
    try:
        import pandas  # noqa: F401
    except ImportError:
        return False
    return True


def as_frames(runs: Table, rows: Table, pandas: Union[bool, None] = None
              ) -> Tuple[object, object]:
    """The two tables as DataFrames when pandas is wanted (None: when it is
    installed), else as the dicts of arrays."""
    if pandas is None:
        pandas = has_pandas()
    if not pandas:
        return runs, rows
    import pandas as pd

    return (pd.DataFrame({name: runs[name] for name in RUN_COLUMNS}),
            pd.DataFrame({name: rows[name] for name in ROW_COLUMNS}))

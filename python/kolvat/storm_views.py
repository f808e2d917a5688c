"""A sweep over storms as labelled arrays: xarray over soil, wtd_m and
storm (and depression_storage_m, when it varies)."""

from __future__ import annotations

import numpy as np

from .storm_result import EVENT, TIME

AXES = ("soil", "wtd_m", "storm")
REQUESTED = "requested"


def _frame(table):
    import pandas as pd

    return table if hasattr(table, "merge") else pd.DataFrame(dict(table))


def _requested_times_shared(rows) -> bool:
    """Whether every run has rows at the times asked for, the same times."""
    asked = rows[rows[EVENT] == REQUESTED]
    if asked.empty:
        return False
    times = asked.groupby("id")[TIME].apply(tuple)
    return times.nunique() == 1 and len(times) == rows["id"].nunique() and \
        not asked.duplicated(["id", TIME]).any()


def to_xarray(result):
    """The runs' values over (soil, wtd_m, storm), the rows' over them and
    time_s (the rows at the times asked for, when every run has them) or
    row (each run's rows by number, NaN past its last)."""
    import xarray as xr

    runs, rows = (_frame(table) for table in result.to_pandas())
    axes = list(AXES) + (["depression_storage_m"]
                         if runs["depression_storage_m"].nunique() > 1 else [])
    size = int(np.prod([runs[a].nunique() for a in axes]))
    if size != len(runs) or runs.duplicated(axes).any():
        raise ValueError(f"the {len(runs)} runs do not form a grid over "
                         f"{', '.join(axes)} ({size} points): use .to_pandas()")
    grid = runs.set_index(axes).to_xarray()
    joined = rows.merge(runs[["id"] + axes], on="id", how="left")
    if _requested_times_shared(rows):
        joined = joined[joined[EVENT] == REQUESTED]
        along = [TIME]
    else:
        joined["row"] = joined.groupby("id").cumcount() + 1
        along = ["row"]
    values = joined.drop(columns=["id"]).set_index(axes + along).to_xarray()
    return xr.merge([grid, values])

"""Views of a sweep's two tables: a short summary, the rows joined with
their run's inputs, and the runs as labelled arrays over the sweep's axes.

Each works on the tables as a sweep gives them, dicts of numpy arrays or
pandas DataFrames alike.
"""

from __future__ import annotations

from collections import Counter
from typing import List, Sequence

import numpy as np

from .result_columns import INPUT_COLUMNS
from .run_result import ROW_KEYS, SUMMARY_KEYS, TIME, TW, Run, given_times

# Shown in a summary: the first few of what a sweep holds.
_SHOWN = 4
# The runs a picture of a sweep's tables draws without being told which:
# as many as its colours tell apart.
MOST_RUNS_DRAWN = 10


def _column(table, name: str) -> np.ndarray:
    return np.asarray(table[name])


def _names(table) -> List[str]:
    return list(table.columns) if hasattr(table, "columns") else list(table)


def _few(values: Sequence[object]) -> str:
    shown = ", ".join(map(str, values[:_SHOWN]))
    return shown + (f", ... ({len(values)})" if len(values) > _SHOWN else "")


def input_columns(runs) -> List[str]:
    """The runs table's input columns, those typed in another unit among
    them (rain_mm_h after rain_m_s), in the table's order."""
    names = _names(runs)
    first, last = names.index(INPUT_COLUMNS[0]), names.index(INPUT_COLUMNS[-1])
    return names[first:last + 1]


def summary(runs, rows) -> str:
    """A few lines: how many runs and rows, the runs by status, and the
    values of each input."""
    statuses = Counter(map(str, _column(runs, "status")))
    lines = [f"SweepResult: {len(_column(runs, 'id'))} runs ("
             + ", ".join(f"{count} {status}" for status, count in statuses.most_common())
             + f"), {len(_column(rows, 'id'))} rows"]
    for name in input_columns(runs):
        values = _column(runs, name)
        if values.dtype.kind == "f":
            values = values[~np.isnan(values)]
        distinct = list(dict.fromkeys(values.tolist()))
        if distinct:
            lines.append(f"  {name}: {_few(distinct)}")
    failed = [(i, m) for i, s, m in zip(_column(runs, "id"), _column(runs, "status"),
                                        _column(runs, "message")) if s != "ok"]
    for run_id, message in failed[:_SHOWN // 2]:
        lines.append(f"  not ok: {run_id}: {message}")
    warned = [(i, w) for i, w in zip(_column(runs, "id"), _column(runs, "warnings")) if w]
    if warned:
        run_id, text = warned[0]
        shown = text if len(text) <= 100 else text[:97] + "..."
        lines.append(f"  {len(warned)} run(s) with warnings, the first {run_id}: {shown}")
    lines.append("  .runs, .rows; .to_pandas(), .rows_with_inputs(), .to_xarray()")
    return "\n".join(lines)


def rows_with_inputs(runs, rows):
    """The rows with their run's inputs and ponding case after the id, in
    the type of the tables (DataFrame or dict of arrays)."""
    added = input_columns(runs) + ["ponding"]
    if hasattr(rows, "merge"):
        return rows.merge(runs[["id"] + added], on="id", how="left", validate="many_to_one")
    position = {run_id: k for k, run_id in enumerate(_column(runs, "id"))}
    at = np.array([position[run_id] for run_id in _column(rows, "id")], dtype=np.intp)
    joined = {"id": rows["id"]}
    joined.update({name: _column(runs, name)[at] for name in added})
    joined.update({name: values for name, values in rows.items() if name != "id"})
    return joined


def _axes(runs) -> List[str]:
    """The inputs that vary, as the grid's dimensions: the soil, then each
    number in the unit it was typed in (else SI); constant inputs are
    left to coordinates."""
    inputs = input_columns(runs)
    chosen = []
    for quantity in ("soil", "wtd", "rain", "setim"):
        named = [n for n in inputs if n == quantity or n.startswith(quantity + "_")]
        typed = [n for n in named if n not in INPUT_COLUMNS]
        column = (typed or named)[0]
        values = _column(runs, column)
        if values.dtype.kind == "f" and np.isnan(values).all():
            continue
        chosen.append(column)
    return chosen


def to_xarray(runs, rows):
    """An xarray Dataset over the sweep's axes (soil, wtd, rain and setim,
    each in the unit it was given in): the runs' columns as variables over
    them, and the rows' (time_s, F_m, f_m_s, z_m, phase) over them and
    `row`, the row's number in its run. Raises ValueError when the runs do
    not form a grid (cases, or an interrupted sweep's part)."""
    import pandas as pd
    import xarray as xr

    runs_frame = runs if hasattr(runs, "merge") else pd.DataFrame(dict(runs))
    rows_frame = rows if hasattr(rows, "merge") else pd.DataFrame(dict(rows))
    axes = _axes(runs_frame)
    size = int(np.prod([runs_frame[a].nunique(dropna=False) for a in axes]))
    if size != len(runs_frame) or runs_frame.duplicated(axes).any():
        raise ValueError(f"the {len(runs_frame)} runs do not form a grid over "
                         f"{', '.join(axes)} ({size} points): use .to_pandas()")
    grid = runs_frame.set_index(axes).to_xarray()
    joined = rows_frame.merge(runs_frame[["id"] + axes], on="id", how="left")
    values = joined.drop(columns=["id"]).set_index(axes + ["row"]).to_xarray()
    return xr.merge([grid, values.rename({name: name for name in values.data_vars})])


def refuse_unknown_ids(wanted: Sequence[str], listed: Sequence[str]) -> None:
    """Raises ValueError for ids not listed, naming the nearest."""
    import difflib

    unknown = [i for i in wanted if i not in listed]
    if unknown:
        close = [c for u in unknown for c in difflib.get_close_matches(str(u), listed, n=2)]
        raise ValueError(f"no run with id {', '.join(map(str, unknown))}"
                         + (f"; did you mean {', '.join(close)}?" if close else ""))


class _Line:
    """One line of a table: its values by column, None where it has none."""

    def __init__(self, table, k: int) -> None:
        self._table, self._names, self._k = table, set(_names(table)), k

    def text(self, name: str):
        return str(_column(self._table, name)[self._k]) if name in self._names else None

    def real(self, name: str):
        if name not in self._names:
            return None
        value = float(_column(self._table, name)[self._k])
        return None if np.isnan(value) else value


def runs_of(runs, rows, ids=None) -> List[Run]:
    """The runs of the tables as Run values, for pictures: those of `ids`
    in their order (default: every run with rows). `runs` may be None when
    the rows carry their inputs (rows_with_inputs), which then give soil,
    wtd and rain; the milestones come from the runs table only."""
    row_ids = _column(rows, "id")
    with_rows = list(dict.fromkeys(row_ids.tolist()))
    listed = _column(runs, "id").tolist() if runs is not None else with_rows
    if ids is None and len(with_rows) > MOST_RUNS_DRAWN:
        raise ValueError(f"the tables hold {len(with_rows)} runs with rows, more than the "
                         f"{MOST_RUNS_DRAWN} one picture tells apart: name them with ids= "
                         f"(such as {', '.join(with_rows[:2])})")
    wanted = with_rows if ids is None else list(ids)
    refuse_unknown_ids(wanted, listed)
    made = []
    for run_id in wanted:
        mine = row_ids == run_id
        values = {name: _column(rows, name)[mine] for name in ROW_KEYS}
        if runs is not None:
            line = _Line(runs, listed.index(run_id))
            summary = {name: line.real(name) for name in SUMMARY_KEYS}
            summary = {name: np.nan if v is None else v for name, v in summary.items()}
        else:
            line, summary = _Line(rows, int(np.flatnonzero(mine)[0])), {}
        setim = line.real("setim_s")
        made.append(Run(status=line.text("status") or "ok", summary=summary, warnings=[],
                        rows=values, wtd=line.real("wtd_m"), rain=line.real("rain_m_s"),
                        setim=setim, soil=line.text("soil"), ponding=line.text("ponding"),
                        times=None if setim is not None else given_times(values[TIME],
                                                                           summary.get(TW)),
                        label=str(run_id)))
    return made

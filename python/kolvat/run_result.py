"""`Run`: the values of one run, whatever produced them.

The engine, a report read back from text and a batch folder all give a `Run`,
so that plotting and tables treat them alike. Every value is in SI units:
times in s, depths and cumulative infiltration in m, rates in m/s.
"""

from __future__ import annotations

from typing import Dict, List, Mapping, Optional, Sequence

import numpy as np

from .result_columns import MILESTONE_COLUMNS, ROW_COLUMN_INFO

# The keys of `Run.rows` are the rows table's columns of values (the id and
# the row number are the run's own), those of `Run.summary` the milestone
# columns of the runs table: the names of the files, unit and all.
ROW_KEYS = tuple(name for name, (_, _, kind) in ROW_COLUMN_INFO.items()
                 if kind in ("real", "letter"))
SUMMARY_KEYS = MILESTONE_COLUMNS
# Each by its role, in the schema's order, for the code that draws and reads.
PHASE, TIME, F, RATE, DEPTH = ROW_KEYS
TP, TO, ZSAT, TW, CUMFW = SUMMARY_KEYS
PHASES = {"A": "rain-limited", "B": "ponded", "C": "saturated"}
STATUSES = ("ok", "no_bracket", "not_converged")


def empty_rows() -> Dict[str, np.ndarray]:
    rows = {name: np.empty(0, dtype=float) for name in ROW_KEYS}
    rows[PHASE] = np.empty(0, dtype="<U1")
    return rows


class Run:
    """One run of the column model.

    Attributes:
        status: "ok", "no_bracket" (a root search met ends that do not
            bracket a root and the run stopped there) or "not_converged".
        summary: dict of the milestones, named as in runs.csv: tp_s (time
            to ponding), to_s (shift time), zsat_m (depth of the saturated
            zone), tw_s (time the front reaches zsat), cumfw_m (cumulative
            infiltration at tw). tp_s and to_s are NaN where the surface
            never ponds (the ponding case "never" or "saturated"; the
            report prints 0 there). Empty when the run ended before its
            summary.
        warnings: the parameter warning lines, as printed.
        rows: dict of numpy arrays, one element per row, named as in
            rows.csv: phase ("A" rain-limited, "B" ponded, "C" saturated),
            time_s, F_m (cumulative infiltration), f_m_s (infiltration
            rate) and z_m (wetting-front depth).
        wtd: water-table depth (m) the run was made with, or None if unknown.
        rain: rainfall intensity (m/s), or None if unknown.
        setim: the one time (s) of a single-time run, None for a table run.
        times: the given times (s) of a run at given times (one row each,
            as the single-time run at it gives), None otherwise.
        soil: the name of the soil the run was made with, or None if unknown.
        ponding: the ponding case, as runs.csv names it: "from_start" (rain
            0), "during_rain", "never" or "saturated" (the water table at
            the surface); None if unknown.
        label: a short name for legends (the soil's name or a batch id).
        message: why the run ended early (the missing bracket or the
            non-convergence, as the batch tool words it); empty when ok.
        numerics: "fixed" (the 20-point rule of the executable's report) or
            "converged" (the model's equations to a relative tolerance).
        error_estimate: a converged run's relative error estimate (the
            largest of its milestones' and rows'), None for the fixed rule.
        converged, relative_difference: for a run made with
            numerics="both", the converged run, and the fixed values'
            relative differences from it: (fixed - converged) / converged
            for tp_s, to_s, tw_s, cumfw_m and the rows' F_m, f_m_s, z_m (the
            converged rows taken at the fixed rows' times); None otherwise.
    """

    def __init__(self, *, status: str, summary: Mapping[str, float],
                 warnings: Sequence[str], rows: Mapping[str, np.ndarray],
                 wtd: Optional[float] = None, rain: Optional[float] = None,
                 setim: Optional[float] = None, times: Optional[Sequence[float]] = None,
                 soil: Optional[str] = None, ponding: Optional[str] = None,
                 label: str = "", report: Optional[str] = None, message: str = "") -> None:
        self.status = status
        self.summary: Dict[str, float] = dict(summary)
        self.warnings: List[str] = list(warnings)
        self.rows: Dict[str, np.ndarray] = dict(rows)
        self.wtd = wtd
        self.rain = rain
        self.setim = setim
        self.times = None if times is None else [float(t) for t in times]
        self.soil = soil
        self.ponding = ponding
        self.label = label
        self.message = message
        self._report = report
        self.numerics = "fixed"
        self.error_estimate: Optional[float] = None
        self.converged: Optional["Run"] = None
        self.relative_difference: Optional[Dict[str, object]] = None

    def report(self) -> str:
        """The report as the kolvat executable prints it to standard output."""
        if self._report is None:
            raise ValueError(f"no report is kept for run {self.label!r}")
        return self._report

    def to_pandas(self):
        """The rows as a pandas DataFrame, its columns those of `rows` (SI)."""
        import pandas as pd

        return pd.DataFrame({name: self.rows[name] for name in ROW_KEYS})

    def __repr__(self) -> str:
        parts = [f"status={self.status!r}"]
        if self.label:
            parts.insert(0, f"label={self.label!r}")
        if self.wtd is not None:
            parts.append(f"wtd={self.wtd!r}")
        if self.rain is not None:
            parts.append(f"rain={self.rain!r}")
        parts.append(f"rows={len(self.rows[TIME])}")
        return f"Run({', '.join(parts)})"


def given_times(times: np.ndarray, tw: Optional[float]) -> Optional[List[float]]:
    """The rows' times (s) when they are not those of a table whose front
    reaches zsat at tw, as in a run at given times (a batch's --times, a
    sweep's times=); None for a table, or when the engine that tells is not
    built."""
    if len(times) < 2 or tw is None or not np.isfinite(tw):
        return None
    try:
        from . import _kolvat
    except ImportError:
        return None
    if np.array_equal(_kolvat.table_times(tw, len(times)), times):
        return None
    return [float(t) for t in times]

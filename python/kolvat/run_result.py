"""`Run`: the values of one run, whatever produced them.

The engine, a report read back from text and a batch folder all give a `Run`,
so that plotting and tables treat them alike. Every value is in SI units:
times in s, depths and cumulative infiltration in m, rates in m/s.
"""

from __future__ import annotations

from typing import Dict, List, Mapping, Optional, Sequence

import numpy as np

# The names of `Run.rows` and `Run.summary`, and the result columns they
# hold (whose names carry the unit).
ROW_KEYS = {"time": "time_s", "F": "F_m", "f": "f_m_s", "z": "z_m"}
SUMMARY_KEYS = {"tp": "tp_s", "to": "to_s", "zsat": "zsat_m", "tw": "tw_s", "cumfw": "cumfw_m"}
ROW_COLUMNS = tuple(ROW_KEYS)
PHASES = {"A": "rain-limited", "B": "ponded", "C": "saturated"}
STATUSES = ("ok", "no_bracket", "not_converged")


def empty_rows() -> Dict[str, np.ndarray]:
    rows = {name: np.empty(0, dtype=float) for name in ROW_COLUMNS}
    rows["phase"] = np.empty(0, dtype="<U1")
    return rows


class Run:
    """One run of the column model.

    Attributes:
        status: "ok", "no_bracket" (a root search met ends that do not
            bracket a root and the run stopped there) or "not_converged".
        summary: dict of the milestones: tp (s, time to ponding), to (s,
            shift time), zsat (m, depth of the saturated zone), tw (s, time
            the front reaches zsat), cumfw (m, cumulative infiltration at tw).
            Empty when the run ended before its summary.
        warnings: the parameter warning lines, as printed.
        rows: dict of numpy arrays, one element per table row: time (s),
            F (m, cumulative infiltration), f (m/s, infiltration rate),
            z (m, wetting-front depth) and phase ("A" rain-limited,
            "B" ponded, "C" saturated).
        wtd: water-table depth (m) the run was made with, or None if unknown.
        rain: rainfall intensity (m/s), or None if unknown.
        setim: the one time (s) of a single-time run, None for a table run.
        soil: the name of the soil the run was made with, or None if unknown.
        label: a short name for legends (the soil's name or a batch id).
        message: why the run ended early (the missing bracket or the
            non-convergence, as the batch tool words it); empty when ok.
    """

    def __init__(self, *, status: str, summary: Mapping[str, float],
                 warnings: Sequence[str], rows: Mapping[str, np.ndarray],
                 wtd: Optional[float] = None, rain: Optional[float] = None,
                 setim: Optional[float] = None, soil: Optional[str] = None,
                 label: str = "", report: Optional[str] = None, message: str = "") -> None:
        self.status = status
        self.summary: Dict[str, float] = dict(summary)
        self.warnings: List[str] = list(warnings)
        self.rows: Dict[str, np.ndarray] = dict(rows)
        self.wtd = wtd
        self.rain = rain
        self.setim = setim
        self.soil = soil
        self.label = label
        self.message = message
        self._report = report

    def report(self) -> str:
        """The report as the kolvat executable prints it to standard output."""
        if self._report is None:
            raise ValueError(f"no report is kept for run {self.label!r}")
        return self._report

    def to_pandas(self):
        """The rows as a pandas DataFrame (columns time, F, f, z, phase; SI)."""
        import pandas as pd

        return pd.DataFrame({name: self.rows[name]
                             for name in ROW_COLUMNS + ("phase",)})

    def __repr__(self) -> str:
        parts = [f"status={self.status!r}"]
        if self.label:
            parts.insert(0, f"label={self.label!r}")
        if self.wtd is not None:
            parts.append(f"wtd={self.wtd!r}")
        if self.rain is not None:
            parts.append(f"rain={self.rain!r}")
        parts.append(f"rows={len(self.rows['time'])}")
        return f"Run({', '.join(parts)})"

"""`StormRun`: the values of one run under a storm.

Rows stand at the storm's own events (its start, each step, each ponding
start and end, the surface storage filling, tw, the run's end) and at the
times asked for. A row holds the state at its time (F, z, the surface
storage and the cumulative sums, all continuous) and the rates of the
interval that starts there. Every value is in SI units; at every row the
water balance closes: cum_rain = F + storage + cum_runoff, to rounding.
"""

from __future__ import annotations

from typing import Dict, List, Mapping, NamedTuple, Optional, Sequence

import numpy as np

from . import result_columns

# The storm rows' columns of the result schema, id and row number aside.
_FALLBACK_STORM_ROWS = ("time_s", "event", "phase", "rain_m_s", "f_m_s", "F_m", "storage_m",
                        "runoff_m_s", "cum_runoff_m", "cum_rain_m", "z_m", "error_estimate")
STORM_ROW_KEYS = tuple(name for name in getattr(result_columns, "STORM_ROW_COLUMNS",
                                                _FALLBACK_STORM_ROWS)
                       if name not in ("id", "row"))
# Each by its role, for the code that draws and checks.
(TIME, EVENT, PHASE, RAIN, RATE, F, STORAGE, RUNOFF, CUM_RUNOFF, CUM_RAIN, DEPTH,
 ERROR) = STORM_ROW_KEYS
TEXT_KEYS = (EVENT, PHASE)

# Why a row is in the run's rows, as the event column names it.
EVENTS = {
    "start": "the run's start, t = 0",
    "step": "a step's rain begins",
    "ponding_start": "the rain exceeds the infiltration capacity",
    "ponding_end": "the surface storage is gone",
    "storage_full": "the surface storage reaches the depression storage",
    "front_at_zsat": "the front reaches zsat (tw)",
    "requested": "a time asked for",
    "end": "the run's end",
}


class PondingInterval(NamedTuple):
    """One time the surface was ponded, in s and m: from start_s to end_s
    (NaN when still ponded at the run's end), F at both ends, the runoff
    between them, and the ponded solution's clock shift at its start
    (shift_time_s, the documented `to`: while ponded, the ponded time of
    the front is (t - start_s) + shift_time_s)."""

    start_s: float
    end_s: float
    F_start_m: float
    F_end_m: float
    runoff_m: float
    shift_time_s: float = float("nan")


class StormTotals(NamedTuple):
    """The run's water at its end (m): the rain fallen, what infiltrated,
    ran off, and is held on the surface; rain_m = infiltration_m +
    runoff_m + storage_m to rounding."""

    rain_m: float
    infiltration_m: float
    runoff_m: float
    storage_m: float


class StormRun:
    """One run of the column model under a storm.

    Attributes:
        status: "ok", "no_bracket" (a search met ends that do not bracket
            a root) or "not_converged"; in a sweep also "read_error" or
            "not_solved" (equations the converged numerics could not
            solve to the tolerance). A run that stopped has no rows.
        code: kolvat's exit status for such a run (0 when ok).
        rows: dict of numpy arrays, one element a row, by the storm rows'
            columns of the result schema: time_s, event (why the row is
            there: kolvat.storm_result.EVENTS), phase ("A" rain-limited, "B"
            ponded, "C" saturated: the front at zsat), rain_m_s, f_m_s
            (infiltration rate), F_m (cumulative infiltration), storage_m
            (surface storage), runoff_m_s, cum_runoff_m, cum_rain_m, z_m
            (front depth) and error_estimate (relative; 0 under the fixed
            rule).
        ponding: the ponding intervals, a list of PondingInterval.
        totals: StormTotals at the run's end.
        zsat: depth to the top of the saturated zone (m); tw: the time the
            front reaches it (s, NaN when not within the run); cumfw: F at
            zsat (m).
        storm: the kolvat.Storm; soil: the soil's name; wtd: the water
            table (m); depression_storage: the surface water (m) held
            before any runs off.
        times: the times asked for (s), None when none were.
        warnings: the parameter warning lines, as printed.
        numerics, error_estimate: as for kolvat.Run.
        message: why the run ended early; empty when ok.
        label: a short name for legends.
    """

    def __init__(self, *, status: str, rows: Mapping[str, np.ndarray],
                 ponding: Sequence[Sequence[float]], totals: Sequence[float], zsat: float,
                 tw: float, cumfw: float, storm, soil: Optional[str] = None,
                 wtd: Optional[float] = None, depression_storage: float = 0.0,
                 times: Optional[Sequence[float]] = None, warnings: Sequence[str] = (),
                 numerics: str = "fixed", error_estimate: Optional[float] = None,
                 message: str = "", label: str = "", code: int = 0) -> None:
        self.status = status
        self.code = code
        self.rows: Dict[str, np.ndarray] = {name: np.asarray(rows[name]) for name in STORM_ROW_KEYS}
        self.ponding: List[PondingInterval] = [PondingInterval(*map(float, p)) for p in ponding]
        self.totals = StormTotals(*map(float, totals))
        self.zsat, self.tw, self.cumfw = float(zsat), float(tw), float(cumfw)
        self.storm = storm
        self.soil = soil
        self.wtd = wtd
        self.depression_storage = float(depression_storage)
        self.times = None if times is None else [float(t) for t in times]
        self.warnings = list(warnings)
        self.numerics = numerics
        self.error_estimate = error_estimate
        self.message = message
        self.label = label or (soil or "")

    @property
    def summary(self) -> Dict[str, float]:
        """What a storm run's line of the runs table holds, by its
        columns: the number of ponding intervals, the first ponding time
        (NaN when it never ponds), the run's end, the totals, and zsat_m,
        tw_s, cumfw_m."""
        first = self.ponding[0].start_s if self.ponding else np.nan
        ran = len(self.rows[TIME]) > 0
        end = float(self.rows[TIME][-1]) if ran else np.nan
        return {"ponding_intervals": len(self.ponding) if ran else np.nan,
                "first_ponding_s": first,
                "end_s": end, "total_rain_m": self.totals.rain_m,
                "total_F_m": self.totals.infiltration_m,
                "total_runoff_m": self.totals.runoff_m, "end_storage_m": self.totals.storage_m,
                "zsat_m": self.zsat, "tw_s": self.tw, "cumfw_m": self.cumfw}

    def to_pandas(self):
        """The rows as a pandas DataFrame, in the schema's columns (SI).
        With a storm made from a Series on a DatetimeIndex, `.clock()`
        gives the rows' times as Timestamps."""
        import pandas as pd

        return pd.DataFrame({name: self.rows[name] for name in STORM_ROW_KEYS})

    def ponding_to_pandas(self):
        """The ponding intervals as a pandas DataFrame, one line each."""
        import pandas as pd

        return pd.DataFrame(self.ponding, columns=PondingInterval._fields)

    def clock(self):
        """The rows' times as pandas Timestamps from the storm's origin (the
        first time of the Series it was made from); ValueError for a storm
        without one."""
        import pandas as pd

        if getattr(self.storm, "origin", None) is None:
            raise ValueError("the storm has no origin: it was not made from a Series on a "
                             "DatetimeIndex")
        return pd.to_timedelta(self.rows[TIME], unit="s") + self.storm.origin

    def __repr__(self) -> str:
        parts = [f"status={self.status!r}", f"rows={len(self.rows[TIME])}",
                 f"ponding_intervals={len(self.ponding)}"]
        if self.label:
            parts.insert(0, f"label={self.label!r}")
        return f"StormRun({', '.join(parts)})"

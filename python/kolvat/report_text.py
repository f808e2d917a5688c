"""Reading kolvat's report back into a `Run`.

The report prints the summary with 15 significant digits and the table in
hours and centimetres with 4 decimals, so the values read back carry that
rounding. The report does not print the phase of a row, nor the rows' exact
times: the engine gives both from the milestones, as a run decides them
(rain-limited up to tp, or up to tw when the rain never ponds the surface;
saturated from tw on; ponded in between; the table's times at steps of tw).
"""

from __future__ import annotations

import math
import sys
from typing import Dict, List, Optional

import numpy as np

from .result_columns import CM_H_PER_M_S, CM_PER_M, SECONDS_PER_HOUR
from .run_result import CUMFW, DEPTH, F, PHASE, RATE, TIME, TO, TP, TW, ZSAT, Run, empty_rows

M_PER_CM = 1.0 / CM_PER_M
M_S_PER_CM_H = 1.0 / CM_H_PER_M_S

_ROW_FIELD = 12
_ROW_FIELDS = 4

_SUMMARY_LABELS = {
    "Time to ponding, tp(s,h)=": TP,
    "Shift time, to(s,h)=": TO,
    "Depth to water table saturation (m)=": ZSAT,
    "Time to reach WT, tw(s,h)=": TW,
    "Cum. infiltration at tw(m,cm)=": CUMFW,
}
_WATER_TABLE = "Water table depth at (m):"
_RAINFALL = "Rainfall intensity (m/s)="
_AT_SURFACE = "Water Table at the surface!!"
_PONDED_FROM_START = "Initial ponding at surface"
_TABLE_HEADER = "time(h)"
_NOT_CONVERGED = "ERROR: The solution did not converge"
_NO_BRACKET = "root must be bracketed in NRSOL1"
_PAUSE_PROMPT = "PAUSE prompt> "
_WARNING_STARTS = ("warning:", "!! Missing code")


class ReportFormatError(ValueError):
    """The text is not a kolvat report (or not one this reader knows)."""


def _real(text: str) -> float:
    """A rendered value; a field of asterisks did not fit and reads as NaN."""
    text = text.strip()
    if text and set(text) == {"*"}:
        return math.nan
    return float(text)


def _row_values(line: str) -> Optional[List[float]]:
    if len(line.rstrip()) != _ROW_FIELD * _ROW_FIELDS:
        return None
    fields = [line[i * _ROW_FIELD:(i + 1) * _ROW_FIELD]
              for i in range(_ROW_FIELDS)]
    try:
        return [_real(field) for field in fields]
    except ValueError:
        return None


class _Parsed:
    def __init__(self) -> None:
        self.wtd: Optional[float] = None
        self.rain: Optional[float] = None
        self.case: Optional[str] = None
        self.summary: Dict[str, float] = {}
        self.warnings: List[str] = []
        self.rows: List[List[float]] = []
        self.in_table = False
        self.not_converged = False
        self.bracket_at_row: Optional[int] = None

    def line(self, line: str) -> None:
        # A pause's prompt has no line end: what follows it (the next row
        # after an answered pause, or the hint of a background pause)
        # shares its line.
        if line.startswith(_PAUSE_PROMPT):
            line = line[len(_PAUSE_PROMPT):]
        text = line.strip()
        if self.in_table:
            values = _row_values(line)
            if values is not None:
                self.rows.append(values)
                return
        if not text:
            return
        if text.startswith(_WATER_TABLE):
            self.wtd = float(text[len(_WATER_TABLE):])
        elif text.startswith(_RAINFALL):
            self.rain = float(text[len(_RAINFALL):])
        elif text in (_AT_SURFACE, _PONDED_FROM_START):
            self.case = text
        elif text.startswith(_WARNING_STARTS):
            self.warnings.append(text)
        elif text.startswith(_TABLE_HEADER):
            self.in_table = True
        elif text.startswith(_NOT_CONVERGED):
            self.not_converged = True
        elif text.startswith(_NO_BRACKET):
            self.bracket_at_row = len(self.rows)
        else:
            self._summary_line(text)

    def cut_short(self, text: str, table: bool) -> Optional[str]:
        """How a report that ended its run normally is incomplete, or None.
        A run that stopped at a missing bracket or did not converge ends
        where its report says so."""
        if not (text.endswith("\n") or text.endswith(_PAUSE_PROMPT)):
            return "its last line is not whole"
        if self.not_converged or self.bracket_at_row is not None:
            return None
        missing = [label for label, key in _SUMMARY_LABELS.items() if key not in self.summary]
        if missing:
            return f"it has no '{missing[0].rstrip('=')}' line"
        if not self.in_table:
            return "it has no table"
        expected = len(_engine().table_times(self.summary[TW], sys.maxsize)) if table else 1
        if len(self.rows) != expected:
            return f"it has {len(self.rows)} of its {expected} rows"
        return None

    def _summary_line(self, text: str) -> None:
        for label, key in _SUMMARY_LABELS.items():
            if text.startswith(label):
                # The first value is in SI (s or m); the second repeats it
                # in h or cm.
                self.summary[key] = float(text[len(label):].split()[0])
                return


def _rain_limited_until_tw(parsed: _Parsed, f_cm_h: np.ndarray) -> bool:
    """Whether the rain never ponds the surface: the rows before tw then
    take all of it. (A surface that ponds at once also has tp = 0, but its
    rate is the capacity, below the rain.)"""
    if parsed.case is not None or not parsed.rain or not len(f_cm_h):
        return False
    if parsed.summary.get(TP, 0.0) != 0.0:
        return False
    return round(parsed.rain / M_S_PER_CM_H, 4) == f_cm_h[0]


def _engine():
    from . import _kolvat

    return _kolvat


def _row_times(parsed: _Parsed, printed: np.ndarray, table: bool) -> np.ndarray:
    """Row times (s). A table's rows lie at the engine's steps of tw, which
    the printed tw gives more precisely than the 4 decimals of hours do; a
    single-time row only has its printed time."""
    tw = parsed.summary.get(TW)
    if not table or tw is None:
        return printed * SECONDS_PER_HOUR
    return _engine().table_times(tw, len(printed))


def _phases(parsed: _Parsed, time: np.ndarray, f_cm_h: np.ndarray) -> np.ndarray:
    letters = _engine().phases(time, parsed.summary.get(TP, 0.0),
                               parsed.summary.get(TW, math.inf),
                               _rain_limited_until_tw(parsed, f_cm_h))
    return np.frombuffer(letters, dtype="S1").astype("<U1")


def read_report(text: str, label: str = "", setim: Optional[float] = None,
                partial: bool = False) -> Run:
    """Reads the standard output of one kolvat run.

    `setim` (s), when given, marks a single-time run; otherwise a report of
    one row is taken as one and a report of more rows as a table.
    Raises ReportFormatError when the text holds no rainfall line, and
    when the report is cut short (a file torn by a crash or a full disk):
    its last line not whole, a summary line or the table missing, rows
    missing from its table (unless the run stopped at a missing bracket or
    did not converge, as the report then says). `partial=True` reads what
    there is.
    """
    parsed = _Parsed()
    for line in text.splitlines():
        parsed.line(line)
    if parsed.rain is None:
        raise ReportFormatError("no 'Rainfall intensity' line: not a kolvat report")
    table = setim is None and len(parsed.rows) != 1
    if not partial:
        problem = parsed.cut_short(text, table)
        if problem is not None:
            raise ReportFormatError(f"the report is cut short: {problem}")
    rows = empty_rows()
    if parsed.rows:
        values = np.array(parsed.rows, dtype=float)
        rows[TIME] = _row_times(parsed, values[:, 0], table)
        rows[F] = values[:, 1] * M_PER_CM
        rows[RATE] = values[:, 2] * M_S_PER_CM_H
        rows[DEPTH] = values[:, 3] * M_PER_CM
        rows[PHASE] = _phases(parsed, rows[TIME], values[:, 2])
        if not table and setim is None:
            setim = float(rows[TIME][0])
    status = "ok"
    if parsed.not_converged:
        status = "not_converged"
    elif parsed.bracket_at_row is not None and parsed.bracket_at_row == len(parsed.rows):
        status = "no_bracket"
    return Run(status=status, summary=parsed.summary, warnings=parsed.warnings,
               rows=rows, wtd=parsed.wtd, rain=parsed.rain, setim=setim,
               label=label, report=text)

"""Rains and times as the caller typed them, kept beside their SI values.

A rain of 2 mm/h is 5.555555555555556e-07 m/s, which times 3.6e6 is
1.9999999999999998: a filter on the typed 2 would find nothing in the SI
column. So a sweep given rain_unit or time_unit keeps the typed values, the
very doubles given, in a column in that unit beside the SI one: rain_mm_h
after rain_m_s, setim_h after setim_s in the runs table, and time_h after
time_s in the rows of runs at given times. The SI columns are unchanged.
"""

from __future__ import annotations

import math
from typing import Dict, Iterable, List, Optional, Tuple

import numpy as np

from .result_columns import RAIN_UNITS, TIME_UNITS
from .units import rain_in_si, time_in_si


def column_in_unit(quantity: str, unit: str) -> str:
    """The name of a column of `quantity` in `unit`: rain_mm_h, setim_min."""
    return f"{quantity}_{unit.replace('/', '_')}"


class TypedInputs:
    """The typed values of a sweep's rains and times, by their SI values."""

    def __init__(self, rain_unit: str = "m/s", time_unit: str = "s") -> None:
        rain_in_si(0.0, rain_unit)  # an unknown unit raises here
        time_in_si(0.0, time_unit)
        self.rain_unit = rain_unit
        self.time_unit = time_unit
        self._rains: Dict[float, float] = {}
        self._setims: Dict[float, float] = {}
        self._times: Dict[float, float] = {}

    @staticmethod
    def _kept(kept: Dict[float, float], typed: Iterable[float], si: List[float]) -> List[float]:
        for given, value in zip(typed, si):
            kept.setdefault(value, given)
        return si

    def rains(self, typed: List[float]) -> List[float]:
        return self._kept(self._rains, typed, rain_in_si(typed, self.rain_unit))

    def setims(self, typed: List[float]) -> List[float]:
        return self._kept(self._setims, typed, time_in_si(typed, self.time_unit))

    def times(self, typed: List[float]) -> List[float]:
        return self._kept(self._times, typed, time_in_si(typed, self.time_unit))

    def rain_id_unit(self) -> str:
        """The rain's unit as an id shows it: none for m/s."""
        return "" if RAIN_UNITS[self.rain_unit] == 1.0 else self.rain_unit

    def time_id_unit(self) -> str:
        """The time's unit as an id shows it: none for s."""
        return "" if TIME_UNITS[self.time_unit] == 1.0 else self.time_unit

    def case_as_typed(self, rain: float, setim: Optional[float]) -> Tuple[float, Optional[float]]:
        """A case's rain and setim (SI) as they were typed."""
        return (self._rains.get(rain, rain),
                None if setim is None else self._setims.get(setim, setim))

    def rain_values(self) -> List[Tuple[float, float]]:
        """(rain m/s, as typed) of each rain given."""
        return list(self._rains.items())

    def added_to(self, runs: dict, rows: dict) -> Tuple[dict, dict]:
        """The tables with a column in the typed unit after each SI column
        whose values were typed in another unit."""
        if self.rain_unit != "m/s":
            runs = _with_column(runs, "rain_m_s", column_in_unit("rain", self.rain_unit),
                                self._rains)
        if self.time_unit != "s":
            if self._setims:
                runs = _with_column(runs, "setim_s", column_in_unit("setim", self.time_unit),
                                    self._setims)
            if self._times:
                rows = _with_column(rows, "time_s", column_in_unit("time", self.time_unit),
                                    self._times)
        return runs, rows


def _typed(kept: Dict[float, float], value: float) -> float:
    if math.isnan(value):
        return math.nan
    return kept.get(float(value), math.nan)


def _with_column(table: dict, after: str, name: str, kept: Dict[float, float]) -> dict:
    values = np.array([_typed(kept, v) for v in table[after]], dtype=np.float64)
    made: dict = {}
    for column, array in table.items():
        made[column] = array
        if column == after:
            made[name] = values
    return made


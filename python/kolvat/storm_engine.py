"""Runs under storms in this process: `kolvat.run(soil, wtd, storm)` and
`kolvat.sweep(..., rain=[storm, ...])` come here.

A storm run is the engine's: the soil read and checked as for a
constant-rain run, the column under the storm by the numerics asked for,
its rows at the storm's events and at the times asked for. It has no
report: the report is that of a constant rain.
"""

from __future__ import annotations

import math
import numbers
from typing import List, Optional

import numpy as np

from .arguments import axis_values
from .input_checks import check_axis, warn_of_rain, warn_of_water_table
from .storm import Storm, typed_text
from .storm_result import STORM_ROW_KEYS, TEXT_KEYS, StormRun
from .units import time_in_si


def _engine():
    from . import _kolvat

    return _kolvat


def storm_of(rain, rain_unit: str, time_unit: str) -> Optional[Storm]:
    """The storm a run's rain names: a Storm as it is, a pandas Series made
    one (Storm.from_series, in rain_unit and, for a numeric index,
    time_unit); None for a constant rain."""
    if isinstance(rain, Storm):
        if rain_unit != "m/s":
            raise ValueError(f"rain_unit={rain_unit!r} with a Storm: a Storm holds its rain in "
                             "m/s; give the unit when making it (Storm(..., rain_unit=...))")
        return rain
    if type(rain).__name__ == "Series" and hasattr(rain, "index"):
        index_unit = None if time_unit == "s" else time_unit
        return Storm.from_series(rain, rain_unit=rain_unit, time_unit=index_unit)
    return None


def is_storm(rain) -> bool:
    return isinstance(rain, Storm) or (type(rain).__name__ == "Series" and hasattr(rain, "index"))


def depression_storage_of(value) -> float:
    """A depression storage (m): a real number the engine's rule takes (finite,
    at least 0)."""
    if not isinstance(value, numbers.Real) or isinstance(value, bool):
        raise TypeError(f"depression_storage must be a real number (m), not {value!r}")
    value = float(value)
    _refuse_options(value, [], math.nan, {"depression_storage": f"{typed_text(value)} m"})
    return value


def _refuse_options(depression_storage: float, times: List[float], end: float, shown) -> None:
    """ValueError with the engine's rule for options a storm run cannot
    take, naming the value as given (`shown`, by option)."""
    problem = _engine().storm_options_problem(depression_storage, times, end)
    if problem is not None:
        option, value, rule = problem
        given = shown(value) if callable(shown) else shown[option]
        raise ValueError(f"{option.replace('output_', '')} {given}: {rule}")


class StormRequest:
    """What every run of a storm run or sweep shares: the times asked for
    and the run's end (s), the numerics, and whether a row stands at each
    step's start (step_rows)."""

    def __init__(self, *, times, time_unit: str, end, numerics: str, tolerance: float,
                 search_on: bool, step_rows: bool = True) -> None:
        if numerics == "both":
            raise ValueError("numerics='both' compares the rows of two runs at the same "
                             "times, and a storm run's rows stand at its own events: make "
                             "the 'fixed' and the 'converged' runs apart")
        typed = [] if times is None else axis_values("times", times)
        self.times: List[float] = [float(t) for t in np.ravel(time_in_si(typed, time_unit))]
        self.end = math.nan if end is None else float(time_in_si(
            axis_values("end", end)[0], time_unit))
        typed_by_si = dict(zip(self.times, typed))
        if end is not None:
            typed_by_si[self.end] = axis_values("end", end)[0]
        _refuse_options(0.0, self.times, self.end,
                        lambda value: f"{typed_text(typed_by_si.get(value, value))} {time_unit}")
        self.numerics = numerics
        self.tolerance = float(tolerance)
        self.search_on = search_on
        if not isinstance(step_rows, bool):
            raise TypeError(f"step_rows must be True or False, not {step_rows!r}")
        self.step_rows = step_rows

    def run(self, soil, wtd: float, storm: Storm, depression_storage: float) -> dict:
        """The engine's storm run, the GIL released while it runs."""
        return _engine().run_storm(soil.to_bytes(), wtd, storm.starts, storm.rains,
                                   depression_storage, self.times, self.end, self.search_on,
                                   self.numerics, self.tolerance, self.step_rows)


def water_table(wtd) -> float:
    """A storm run's one water-table depth (m), a number or its text."""
    (value,) = axis_values("wtd", wtd)
    check_axis("wtd", [value])
    return value


def warn_of_storm(soil, storm: Storm, wtd: float, stacklevel: int) -> None:
    """The input checks' warnings of a storm run: the water table, and the
    storm's wettest and lightest rains beyond the plausible (a dry step
    rains 0, which is no finding); `stacklevel` counts from the caller."""
    warn_of_water_table(soil.to_bytes(), wtd, False, stacklevel=stacklevel + 1)
    raining = storm.rains[storm.rains > 0.0]
    for rain in {float(raining.max()), float(raining.min())} if len(raining) else ():
        warn_of_rain(soil.to_bytes(), rain, "m/s", rain, stacklevel=stacklevel + 1)


def storm_run_of(made: dict, *, storm: Storm, soil, wtd: float, request: StormRequest,
                 depression_storage: float, label: str = "", alone: bool = True) -> StormRun:
    """A StormRun from the engine's dict. A run made alone raises for a run
    that failed: ParameterFileError for a soil that does not read,
    RuntimeError naming the cause for equations not solved; a run of a
    sweep keeps its status and message, and ends only itself."""
    from .errors import ParameterFileError

    if made["status"] == "invalid_soil":  # options that cannot run: a soil runs anyway
        raise ValueError(made["message"])
    if alone and made["status"] == "read_error":
        raise ParameterFileError(made["code"], made["message"])
    if alone and made["status"] not in ("ok", "no_bracket", "not_converged"):
        raise RuntimeError(f"the storm run of {soil.name} failed: {made['message']}")
    if "rows" not in made:  # a run that stopped keeps no rows
        made = dict(made, rows=rows_from_engine({}), ponding=[], totals=(math.nan,) * 4,
                    zsat=math.nan, tw=math.nan, cumfw=math.nan)
    else:
        made = dict(made, rows=rows_from_engine(made["rows"]))
    return StormRun(status=made["status"], rows=made["rows"],
                    ponding=made["ponding"], totals=made["totals"], zsat=made["zsat"],
                    tw=made["tw"], cumfw=made["cumfw"], storm=storm, soil=soil.name, wtd=wtd,
                    depression_storage=depression_storage,
                    times=request.times or None, warnings=made["warnings"],
                    numerics=made["numerics"], error_estimate=made["error_estimate"],
                    message=made["message"], label=label or soil.name, code=made["code"])


def rows_from_engine(columns) -> dict:
    """The rows' columns as numpy arrays: texts as str, the rest float64."""
    rows = {}
    for name in STORM_ROW_KEYS:
        values = columns.get(name, b"" if name == "phase" else [])
        if isinstance(values, bytes):  # one letter a row
            rows[name] = np.frombuffer(values, dtype="S1").astype("<U1")
        elif name in TEXT_KEYS:
            rows[name] = np.asarray(values, dtype=str)
        else:
            rows[name] = np.asarray(values, dtype=np.float64)
    return rows


def run_storm(soil, wtd: float, storm: Storm, request: StormRequest,
              depression_storage: float) -> StormRun:
    """One storm run of a checked soil and water table (kolvat.run's, once
    it has seen a storm)."""
    warn_of_storm(soil, storm, wtd, stacklevel=4)  # at kolvat.run's caller
    made = request.run(soil, wtd, storm, depression_storage)
    return storm_run_of(made, storm=storm, soil=soil, wtd=wtd, request=request,
                        depression_storage=depression_storage)

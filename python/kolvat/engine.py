"""Runs of the column model in this process: `run` and `sweep`.

Every run is the run the kolvat executable makes with the same soil and
numbers: the same reader, the same warnings, the same doubles, and (for
`run`) the same report, byte for byte. Values are in SI units.
"""

from __future__ import annotations

import os
from typing import Iterable, Optional, Sequence, Tuple, Union

import numpy as np

from .errors import ParameterFileError
from .input_checks import check_numbers, warn_of_water_table
from .run_result import ROW_KEYS, Run, SUMMARY_KEYS, empty_rows
from .soil import Soil
from .tables import ROW_COLUMNS, RUN_COLUMNS, as_frames, table_from_engine

Number = Union[float, int, str]
_ON_BRACKET = {"stop": False, "continue": True}


def _engine():
    from . import _kolvat

    return _kolvat


def _search_on(on_bracket: str) -> bool:
    try:
        return _ON_BRACKET[on_bracket]
    except KeyError:
        raise ValueError(f"on_bracket must be 'stop' or 'continue', not {on_bracket!r}") from None


def _numbers(wtd: Number, rain: Number, setim: Optional[Number]):
    """The three numbers; texts are read as the command line reads them
    (so "1.5D+2" and "1.5-3" are numbers), floats are taken as they are."""
    values = [wtd, rain] + ([] if setim is None else [setim])
    if not any(isinstance(v, str) for v in values):
        return float(wtd), float(rain), None if setim is None else float(setim)
    texts = [v if isinstance(v, str) else repr(float(v)) for v in values]
    return _engine().read_arguments(texts)


def _rows(columns) -> dict:
    table = table_from_engine(ROW_COLUMNS, columns)
    rows = empty_rows()
    for key, column in ROW_KEYS.items():
        rows[key] = table[column]
    rows["phase"] = table["phase"]
    return rows


def _soil(soil: Union[Soil, str, os.PathLike]) -> Soil:
    return soil if isinstance(soil, Soil) else Soil.from_file(soil)


def run(soil: Union[Soil, str, os.PathLike], wtd: Number, rain: Number,
        setim: Optional[Number] = None, on_bracket: str = "stop") -> Run:
    """One run: `kolvat WTD RAIN [SETIM]` in the soil's folder.

    soil: a Soil, or the path of a parameter file (or of its folder).
    wtd: water-table depth (m); rain: rainfall intensity (m/s), 0 for a
    surface ponded from the start; setim: one time (s) for a single-time
    run, None for the table of 210 rows. Numbers given as text are read as
    the command line reads them.
    on_bracket: at a search whose ends do not bracket a root, "stop" ends
    the run there (status "no_bracket", the rows so far kept), "continue"
    searches on as after an answered pause.
    Raises ParameterFileError when the parameter file does not read,
    ArgumentError when a number given as text does not, and ValueError for
    a NaN or infinite number or a negative rain or setim; warns
    (kolvat.InputWarning) of a water table at or below 10 m, at which the
    soil runs without its curves.
    """
    search_on = _search_on(on_bracket)
    # The numbers first, then the parameter file, as the executable reads them.
    wtd, rain, setim = _numbers(wtd, rain, setim)
    check_numbers(wtd, rain, setim)
    soil = _soil(soil)  # a path is read and checked as Soil.from_file does
    warn_of_water_table(soil.to_bytes(), wtd, setim is not None)
    result = _engine().run(soil.to_bytes(), wtd, rain, setim, search_on)
    if result["status"] == "read_error":
        raise ParameterFileError(result["code"], result["message"])
    if result["status"] not in ("ok", "no_bracket", "not_converged"):
        raise RuntimeError(f"the run of {soil.name} failed: {result['message']}")
    milestones = result["milestones"]
    summary = {} if milestones is None else dict(zip(SUMMARY_KEYS, milestones))
    return Run(status=result["status"], summary=summary, warnings=result["warnings"],
               rows=_rows(result["rows"]), wtd=wtd, rain=rain, setim=setim,
               label=soil.name, report=result["report"].decode("latin-1"), message=result["message"])


def _values(name: str, values: Iterable[float]) -> list:
    values = [float(v) for v in np.atleast_1d(np.asarray(values, dtype=float))]
    if not values:
        raise ValueError(f"{name} needs at least one value")
    return values


def sweep(soils: Sequence[Union[Soil, str, os.PathLike]], wtd: Iterable[float],
          rain: Iterable[float], setim: Optional[Iterable[float]] = None,
          jobs: Optional[int] = None, on_bracket: str = "stop",
          pandas: Optional[bool] = None) -> Tuple[object, object]:
    """The runs of every soil at every water-table depth (m), rain (m/s)
    and, when given, time (s), on `jobs` threads (default: all hardware
    threads) with the GIL released.

    Returns (runs, rows) in the layout of the batch tool's runs.csv and
    rows.csv, in product order (soil, then wtd, then rain, then setim):
    DataFrames when pandas is installed (or `pandas=True`), else dicts of
    numpy arrays. Ids are SOIL_wWTD_rRAIN[_tSETIM]. A soil whose parameter
    file does not read gives runs with status "read_error"; a run that does
    not converge ends only itself. A NaN or infinite value, a negative rain
    or setim raise ValueError before any run; a water table at or below
    10 m warns as in `run`. Ctrl-C stops the sweep: no new run
    starts, and KeyboardInterrupt is raised once the runs under way end.
    """
    soils = [_soil(s) for s in soils]
    if not soils:
        raise ValueError("soils needs at least one soil")
    names = [s.name for s in soils]
    if len(set(names)) != len(names):
        raise ValueError(f"soil names must differ, for the ids: {names}")
    if jobs is not None and jobs < 1:
        raise ValueError("jobs must be at least 1")
    setims = None if setim is None else _values("setim", setim)
    wtds, rains = _values("wtd", wtd), _values("rain", rain)
    for w in wtds:
        check_numbers(w, 0.0, None)
    for r in rains:
        check_numbers(0.0, r, None)
    for t in setims or []:
        check_numbers(0.0, 0.0, t)
    for s in soils:
        for w in wtds:
            warn_of_water_table(s.to_bytes(), w, setims is not None)
    runs, rows = _engine().sweep([(s.to_bytes(), s.name) for s in soils],
                                 wtds, rains, setims,
                                 jobs or 0, _search_on(on_bracket))
    return as_frames(table_from_engine(RUN_COLUMNS, runs), table_from_engine(ROW_COLUMNS, rows),
                     pandas)

"""Runs of the column model in this process: `run` and `sweep`.

Every run is the run the kolvat executable makes with the same soil and
numbers: the same reader, the same warnings, the same doubles, and (for
`run`) the same report, byte for byte. Values are in SI units.
"""

from __future__ import annotations

import os
from typing import Iterable, Optional, Sequence, Tuple, Union

from .arguments import Number, axis_values, count, run_numbers
from .cluster import sweep_on
from .errors import ParameterFileError
from .progress import SweepProgress
from .input_checks import check_numbers, warn_of_water_table
from .run_result import ROW_KEYS, Run, SUMMARY_KEYS, empty_rows
from .soil import Soil
from .tables import ROW_COLUMNS, RUN_COLUMNS, as_frames, table_from_engine

_ON_BRACKET = {"stop": False, "continue": True}


def _engine():
    from . import _kolvat

    return _kolvat


def _search_on(on_bracket: str) -> bool:
    try:
        return _ON_BRACKET[on_bracket]
    except KeyError:
        raise ValueError(f"on_bracket must be 'stop' or 'continue', not {on_bracket!r}") from None


def _rows(columns) -> dict:
    table = table_from_engine(ROW_COLUMNS, columns)
    rows = empty_rows()
    for key, column in ROW_KEYS.items():
        rows[key] = table[column]
    rows["phase"] = table["phase"]
    return rows


# A soil named as in a batch manifest: example:NAME is a shipped soil.
EXAMPLE_PREFIX = "example:"


def _soil(soil: Union[Soil, str, os.PathLike]) -> Soil:
    if isinstance(soil, Soil):
        return soil
    if isinstance(soil, str) and soil.startswith(EXAMPLE_PREFIX):
        return Soil.example(soil[len(EXAMPLE_PREFIX):])
    return Soil.from_file(soil)


def run(soil: Union[Soil, str, os.PathLike], wtd: Number, rain: Number,
        setim: Optional[Number] = None, on_bracket: str = "stop") -> Run:
    """One run: `kolvat WTD RAIN [SETIM]` in the soil's folder.

    soil: a Soil, the path of a parameter file (or of its folder), or
    "example:NAME" for a shipped soil (Soil.example).
    wtd: water-table depth (m); rain: rainfall intensity (m/s), 0 for a
    surface ponded from the start; setim: one time (s) for a single-time
    run, None for the table of 210 rows. Numbers given as text are read as
    the command line reads them.
    on_bracket: at a search whose ends do not bracket a root, "stop" ends
    the run there (status "no_bracket", the rows so far kept), "continue"
    searches on as after an answered pause.
    Raises ParameterFileError when the parameter file does not read,
    ArgumentError when a number given as text does not, ValueError for a
    text that is not one number ("1,2") and TypeError for what is neither
    a number nor a text, and ValueError for a NaN or infinite number or a
    negative rain or setim; warns (kolvat.InputWarning) of a water table at
    or below 10 m, at which the soil runs without its curves.
    """
    search_on = _search_on(on_bracket)
    # The numbers first, then the parameter file, as the executable reads them.
    wtd, rain, setim = run_numbers(wtd, rain, setim)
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
               soil=soil.name, label=soil.name, report=result["report"].decode("latin-1"),
               message=result["message"])


def sweep(soils: Union[Soil, str, os.PathLike, Sequence[Union[Soil, str, os.PathLike]]],
          wtd: Union[Number, Iterable[Number]], rain: Union[Number, Iterable[Number]],
          setim: Optional[Union[Number, Iterable[Number]]] = None,
          jobs: Optional[int] = None, on_bracket: str = "stop",
          pandas: Optional[bool] = None, client=None,
          progress: Optional[bool] = None) -> Tuple[object, object]:
    """The runs of every soil at every water-table depth (m), rain (m/s)
    and, when given, time (s), on `jobs` threads (default: all hardware
    threads) with the GIL released.

    Returns (runs, rows) in the layout of the batch tool's runs.csv and
    rows.csv, in product order (soil, then wtd, then rain, then setim):
    DataFrames when pandas is installed (or `pandas=True`), else dicts of
    numpy arrays. Ids are SOIL_wWTD_rRAIN[_tSETIM], one a run: soil names
    alike once made safe for ids ("a b", "a_b") or a value given twice
    raise ValueError. Each value is a real number or the text of one, as
    for `run`. A soil whose parameter file does not read gives runs with
    status "read_error"; a run that does not converge ends only itself. A
    NaN or infinite value, a negative rain or setim raise ValueError before
    any run; a water table at or below 10 m warns as in `run`. Ctrl-C stops
    the sweep: no new run
    starts, and KeyboardInterrupt is raised once the runs under way end.

    client: a Dask distributed Client; the sweep is then cut into parts of
    consecutive runs made on its workers (each part on `jobs` threads,
    default 1, beside the worker's other threads), with the same tables.
    progress: a progress bar on standard error or in a notebook (tqdm):
    None shows it for a long sweep at a terminal or in a notebook, True
    always, False never.
    """
    if isinstance(soils, (Soil, str, os.PathLike)):
        soils = [soils]
    soils = [_soil(s) for s in soils]
    if not soils:
        raise ValueError("soils needs at least one soil")
    wtds, rains = axis_values("wtd", wtd), axis_values("rain", rain)
    setims = None if setim is None else axis_values("setim", setim)
    threads = 0 if jobs is None else count("jobs", jobs)
    search_on = _search_on(on_bracket)
    repeated = _engine().duplicate_id([s.name for s in soils], wtds, rains, setims or [])
    if repeated is not None:
        raise ValueError(f"every run needs its own id: {repeated}")
    for w in wtds:
        check_numbers(w, 0.0, None)
    for r in rains:
        check_numbers(0.0, r, None)
    for t in setims or []:
        check_numbers(0.0, 0.0, t)
    for s in soils:
        for w in wtds:
            warn_of_water_table(s.to_bytes(), w, setims is not None)
    plan = ([(s.to_bytes(), s.name) for s in soils], wtds, rains, setims)
    total = len(soils) * len(wtds) * len(rains) * (1 if setims is None else len(setims))
    with SweepProgress(total, progress) as shown:
        if client is not None:
            tables = sweep_on(client, plan, total, threads or 1, search_on, shown)
        else:
            runs, rows = _engine().sweep(*plan, threads, search_on, progress=shown.done)
            tables = table_from_engine(RUN_COLUMNS, runs), table_from_engine(ROW_COLUMNS, rows)
    return as_frames(*tables, pandas)

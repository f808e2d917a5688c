"""Runs of the column model in this process: `run` and `sweep`.

Every run is the run the kolvat executable makes with the same soil and
numbers: the same reader, the same warnings, the same doubles, and (for
`run`) the same report, byte for byte. Values are in SI units.
"""

from __future__ import annotations

import os
from typing import Iterable, List, Optional, Sequence, Union

import numpy as np

from .arguments import Number, axis_values, count, run_numbers
from .cases import paired_cases
from .cluster import sweep_on
from . import example_soils
from .errors import ParameterFileError
from .progress import SweepProgress
from .input_checks import check_axis, check_numbers, warn_of_rain, warn_of_water_table
from .run_result import ROW_KEYS, Run, SUMMARY_KEYS
from .soil import Soil
from .storm_engine import (StormRequest, depression_storage_of, is_storm, run_storm, storm_of,
                           water_table)
from .storm_result import StormRun
from .sweep_interrupted import SweepInterrupted
from .units import rain_in_si, time_in_si
from .typed_inputs import TypedInputs
from .tables import ROW_COLUMNS, RUN_COLUMNS, SweepResult, table_from_engine

# The converged numerics' relative tolerance: its default and its range.
DEFAULT_TOLERANCE = 1e-10
MIN_TOLERANCE = 1e-14
MAX_TOLERANCE = 1e-3
# What numerics="both" compares, and the prefix of its columns.
_COMPARED_MILESTONES = ("tp_s", "to_s", "tw_s", "cumfw_m")
_COMPARED_ROWS = ("F_m", "f_m_s", "z_m")
DIFFERENCE_PREFIX = "rel_diff_"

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
    return {key: table[key] for key in ROW_KEYS}


# A soil named as in a batch manifest: example:NAME is a shipped soil.
EXAMPLE_PREFIX = "example:"


def _soil(soil: Union[Soil, str, os.PathLike], where: str = "soil") -> Soil:
    """A Soil from what a caller names (`where` says which, in errors). A
    missing file named like a shipped soil ("loam") suggests example:NAME."""
    if isinstance(soil, Soil):
        return soil
    if not isinstance(soil, (str, os.PathLike)):
        raise TypeError(f"{where} must be a Soil, a path or 'example:NAME', "
                        f"not {soil!r} ({type(soil).__name__})")
    if isinstance(soil, str) and soil.startswith(EXAMPLE_PREFIX):
        return Soil.example(soil[len(EXAMPLE_PREFIX):])
    try:
        return Soil.from_file(soil)
    except ParameterFileError as error:
        hint = _shipped_soil_hint(soil) if error.status == FILE_NOT_FOUND else ""
        if not hint:
            raise
        suggested = ParameterFileError(error.status, error.diagnostic, error.record,
                                       error.column, error.text)
        suggested.args = (error.diagnostic + hint,)
        raise suggested from None


def _soils(soils) -> List[Soil]:
    """A sweep's soils: one or a sequence, each named as `_soil` takes it."""
    if isinstance(soils, (Soil, str, os.PathLike)):
        soils = [soils]
    soils = [_soil(s, f"soil {k}") for k, s in enumerate(soils, 1)]
    if not soils:
        raise ValueError("soils needs at least one soil")
    return soils


# The diagnostic number of a missing parameter file.
FILE_NOT_FOUND = 29


def _shipped_soil_hint(soil: Union[str, os.PathLike]) -> str:
    """"; did you mean example:NAME?" when the path does not exist and its
    last name (or its folder's, for a kolvat.iso) is a shipped soil's: the
    engine's hint, the batch tool's, over the package's shipped soils."""
    hint = _engine().shipped_soil_hint(os.fsdecode(soil), [example_soils.folder()])
    return f"; {hint}" if hint else ""


def run(soil: Union[Soil, str, os.PathLike], wtd: Number, rain: Number,
        setim: Optional[Number] = None, on_bracket: str = "stop", *,
        times: Optional[Iterable[Number]] = None, rain_unit: str = "m/s",
        time_unit: str = "s", numerics: str = "fixed",
        tolerance: float = DEFAULT_TOLERANCE, depression_storage: float = 0.0,
        end: Optional[Number] = None, step_rows: bool = True) -> Union[Run, StormRun]:
    """One run: `kolvat WTD RAIN [SETIM]` in the soil's folder, or the run
    under a storm when `rain` is a kolvat.Storm.

    soil: a Soil, the path of a parameter file (or of its folder), or
    "example:NAME" for a shipped soil (Soil.example).
    wtd: water-table depth (m); rain: rainfall intensity (m/s), 0 for a
    surface ponded from the start; setim: one time (s) for a single-time
    run, None for the table of 210 rows. Numbers given as text are read as
    the command line reads them.
    times: instead of the table, the rows at these times (s), in their
    order, each the row `kolvat WTD RAIN T` gives, from one preparation of
    the run; such a run has no report. Not with setim.
    rain_unit: the unit rain is given in ("m/s", "cm/h", "mm/h", ...: the
    engine's table, kolvat.result_columns.RAIN_UNITS); time_unit: that of
    setim and times ("s", "h", ...: TIME_UNITS). kolvat.units converts; the
    run's values stay in SI.
    on_bracket: at a search whose ends do not bracket a root, "stop" ends
    the run there (status "no_bracket", the rows so far kept), "continue"
    searches on as after an answered pause.
    numerics: "fixed", the 20-point rule of the executable's report (the
    default); "converged", the model's equations solved to the relative
    `tolerance` (1e-14 to 1e-3; the run's error_estimate bounds its error,
    and equations that cannot be solved to it raise RuntimeError naming
    the cause); "both", the fixed run with the converged one and their
    relative differences (Run.converged, Run.relative_difference).
    Raises ParameterFileError when the parameter file does not read,
    ArgumentError when a number given as text does not, ValueError for a
    text that is not one number ("1,2") and TypeError for what is neither
    a number nor a text, and ValueError for a NaN or infinite number, one
    beyond the doubles, or a negative rain or setim; warns
    (kolvat.InputWarning, in its categories) of a water table at or below
    10 m, at which the soil runs without its curves (WaterTableWarning),
    and of a rain above 1e-3 m/s or below 1e-12 m/s
    (ImplausibleInputWarning, naming the value as typed when rain_unit is
    not m/s). A path that does not exist but names a shipped soil ("loam")
    raises ParameterFileError suggesting "example:loam".

    A storm: `rain` a kolvat.Storm (or a pandas Series, made one by
    Storm.from_series in rain_unit) gives a StormRun, its rows at the
    storm's events (each step, each ponding start and end, tw, the end)
    and at `times` (ascending, in time_unit), to `end` (in time_unit;
    default the later of the last step's start and the last time asked
    for). depression_storage (m, default 0) is the surface water held
    before any runs off. numerics "fixed" or "converged" as above; a storm
    run takes no setim (its rows are at times=) and has no report.
    step_rows=False leaves out the row at each step's start (a long storm's
    run then costs a search per ponding, not per step, as kolvat-batch
    run --no-step-rows). depression_storage, end and step_rows are a storm
    run's only.
    """
    check_numerics(numerics, tolerance)
    if is_storm(rain):
        if setim is not None:
            raise ValueError("a storm run takes times=, not setim: its rows stand at the "
                             "storm's events and at the times asked for")
        storm = storm_of(rain, rain_unit, time_unit)
        request = StormRequest(times=times, time_unit=time_unit, end=end, numerics=numerics,
                               tolerance=tolerance, search_on=_search_on(on_bracket),
                               step_rows=step_rows)
        # The numbers first, then the parameter file, as for a constant rain.
        wtd = water_table(wtd)
        storage = depression_storage_of(depression_storage)
        return run_storm(_soil(soil), wtd, storm, request, storage)
    if depression_storage != 0.0 or end is not None or step_rows is not True:
        raise ValueError("depression_storage, end and step_rows are a storm run's: give rain a "
                         "kolvat.Storm")
    if numerics == "both":
        return _run_both(soil, wtd, rain, setim, on_bracket, times=times, rain_unit=rain_unit,
                         time_unit=time_unit, tolerance=tolerance)
    search_on = _search_on(on_bracket)
    # The numbers first, then the parameter file, as the executable reads them.
    aligned = _aligned_times(times, setim, time_unit)
    wtd, typed_rain, setim = run_numbers(wtd, rain, setim)
    rain = rain_in_si(typed_rain, rain_unit)
    setim = None if setim is None else time_in_si(setim, time_unit)
    check_numbers(wtd, rain, setim)
    for t in aligned:
        check_numbers(wtd, rain, t)
    soil = _soil(soil)  # a path is read and checked as Soil.from_file does
    warn_of_water_table(soil.to_bytes(), wtd, setim is not None or bool(aligned))
    warn_of_rain(soil.to_bytes(), rain, rain_unit, typed_rain)
    result = _engine().run(soil.to_bytes(), wtd, rain, setim, search_on, aligned,
                           numerics=numerics, tolerance=float(tolerance))
    if result["status"] == "read_error":
        raise ParameterFileError(result["code"], result["message"])
    if result["status"] not in ("ok", "no_bracket", "not_converged"):
        raise RuntimeError(f"the run of {soil.name} failed: {result['message']}")
    milestones = result["milestones"]
    summary = {} if milestones is None else dict(zip(SUMMARY_KEYS, milestones))
    made = Run(status=result["status"], summary=summary, warnings=result["warnings"],
               rows=_rows(result["rows"]), wtd=wtd, rain=rain, setim=setim,
               times=aligned or None, soil=soil.name, ponding=result["ponding"],
               label=soil.name,
               report=None if aligned else result["report"].decode("latin-1"),
               message=result["message"])
    made.numerics = result["numerics"]
    made.error_estimate = result["error_estimate"]
    return made


def check_numerics(numerics: str, tolerance: float, allowed=("fixed", "converged", "both")):
    """ValueError for numerics other than those allowed or a tolerance
    outside [1e-14, 1e-3]."""
    if numerics not in allowed:
        raise ValueError(f"numerics must be one of {', '.join(map(repr, allowed))}, "
                         f"not {numerics!r}")
    if not MIN_TOLERANCE <= float(tolerance) <= MAX_TOLERANCE:
        raise ValueError(f"the tolerance {tolerance!r} is outside [1e-14, 1e-3]")


def relative_difference(fixed, converged):
    """(fixed - converged) / converged, element by element (NaN where
    either is NaN)."""
    fixed = np.asarray(fixed, dtype=float)
    converged = np.asarray(converged, dtype=float)
    with np.errstate(divide="ignore", invalid="ignore"):
        return np.where(fixed == converged, 0.0, (fixed - converged) / converged)


def _run_both(soil, wtd, rain, setim, on_bracket, *, times, rain_unit, time_unit, tolerance):
    """The fixed run, carrying the converged one at its rows' times."""
    fixed = run(soil, wtd, rain, setim, on_bracket, times=times, rain_unit=rain_unit,
                time_unit=time_unit)
    at = fixed.rows["time_s"] if len(fixed.rows["time_s"]) else None
    converged = run(soil, wtd, rain, None if at is not None else setim, on_bracket,
                    times=at, rain_unit=rain_unit, time_unit="s" if at is not None else time_unit,
                    numerics="converged", tolerance=tolerance)
    fixed.converged = converged
    difference = {k: float(relative_difference(fixed.summary.get(k, np.nan),
                                               converged.summary.get(k, np.nan)))
                  for k in _COMPARED_MILESTONES}
    if at is not None and len(converged.rows["time_s"]) == len(at):
        for k in _COMPARED_ROWS:
            difference[k] = relative_difference(fixed.rows[k], converged.rows[k])
    fixed.relative_difference = difference
    return fixed


def sweep(soils: Union[Soil, str, os.PathLike, Sequence[Union[Soil, str, os.PathLike]]] = None,
          wtd: Union[Number, Iterable[Number]] = None,
          rain: Union[Number, Iterable[Number]] = None,
          setim: Optional[Union[Number, Iterable[Number]]] = None,
          jobs: Optional[int] = None, on_bracket: str = "stop",
          pandas: Optional[bool] = None, client=None,
          progress: Optional[bool] = None, *, cases=None,
          times: Optional[Iterable[Number]] = None, rain_unit: str = "m/s",
          time_unit: str = "s", numerics: str = "fixed",
          tolerance: float = DEFAULT_TOLERANCE, depression_storage: float = 0.0,
          end: Optional[Number] = None, step_rows: bool = True) -> SweepResult:
    """The runs of every soil at every water-table depth (m), rain (m/s)
    and, when given, time (s), on `jobs` threads (default: all hardware
    threads) with the GIL released; or, with `cases`, the runs of a table
    of cases.

    Returns a SweepResult: `.runs` and `.rows`, dicts of numpy arrays in the
    layout of the batch tool's runs.csv and rows.csv (the same names and
    units: each run's inputs, its ponding case, its milestones with tp_s and
    to_s NaN where the surface never ponds), whether or not pandas is
    installed; `.to_pandas()` gives them as two DataFrames. It is a pair:
    `runs, rows = kolvat.sweep(...)` unpacks it (with `pandas=True` the pair
    holds DataFrames, as `.to_pandas()`).
    Runs are in product order (soil, then wtd, then rain, then setim). Ids
    are SOIL_wWTD_rRAIN[_tSETIM], one a run, as kolvat-batch grid makes
    them: each value as typed, in its unit (loam_w1.5_r2mmh_t6h for 2 mm/h
    and 6 h), to 6 significant digits; soil names alike once made safe for
    ids ("a b", "a_b"), a value given twice or two values alike in those
    digits raise ValueError.
    Each value is a real number or the text of one, as for `run`. Each soil
    is read when the sweep starts: a parameter file that is missing or does
    not read raises ParameterFileError before any run (a bare name of a
    shipped soil suggests example:NAME); only a Soil made directly from text
    that does not read gives runs with status "read_error". A run that does
    not converge ends only itself. A NaN or infinite value,
    a negative rain or setim raise ValueError before any run; a water table
    at or below 10 m warns as in `run`. Ctrl-C stops the sweep: no new run
    starts, and once the runs under way end kolvat.SweepInterrupted (a
    KeyboardInterrupt) is raised with the runs that finished in its
    `.result`.

    cases: instead of soils, wtd, rain and setim, a table of runs, one a
    case, for paired samples (Monte Carlo): a pandas DataFrame, a dict of
    columns or a list of records, with the fields soil, wtd, rain and
    optionally setim (None, missing or a DataFrame's NaN: a table run; NaN
    elsewhere raises ValueError, as in `run`). A dict holds a list for each
    field. The runs keep the order of the cases; two cases of the same id
    raise ValueError, a soil that is not one TypeError naming the case.
    times: the same times (s) for every run: each run's rows are then the
    rows at those times, in their order (each the row `kolvat WTD RAIN T`
    gives, from one preparation of the run), so that runs line up; not with
    setim.
    rain_unit, time_unit: the units rain (and cases' rain) and setim,
    times (and cases' setim) are given in, as for `run`; the ids show the
    values as typed, the SI columns stay in SI, and the values as typed
    are kept beside them
    (rain_mm_h after rain_m_s, setim_h after setim_s, time_h after time_s
    in the rows of runs at given times). A rain beyond the plausible
    warns (kolvat.ImplausibleInputWarning) as in `run`.
    numerics, tolerance: as for `run`: "fixed" (the default), "converged"
    (the runs table's error_estimate column bounds each run's error), or
    "both": the fixed tables with the columns rel_diff_tp_s, rel_diff_to_s,
    rel_diff_tw_s and rel_diff_cumfw_m in the runs and, for runs at a
    setim or at given times, rel_diff_F_m, rel_diff_f_m_s and rel_diff_z_m
    in the rows: (fixed - converged) / converged.
    client: a Dask distributed Client; the sweep is then cut into parts of
    consecutive runs made on its workers (each part on `jobs` threads,
    default 1, beside the worker's other threads), with the same tables.
    progress: a progress bar on standard error or in a notebook (tqdm):
    None shows it for a long sweep at a terminal or in a notebook, True
    always, False never.

    Storms: `rain` a kolvat.Storm or a list of them (pandas Series are
    made Storms in rain_unit) sweeps every soil at every water table under
    every storm, each run as `run` makes it (times, depression_storage and
    numerics as there; no end: a run ends at the later of its storm's last
    step and the last of times), on `jobs` threads of the sweep engine with
    the GIL released, as kolvat-batch runs a batch of storms. It returns a
    StormSweepResult: `.runs` (runs.csv's columns, id SOIL_wWTD_sSTORM,
    then the storm run's: storm, depression storage, the ponding
    intervals' count and first start, the end, the totals), `.rows` (the
    columns of a batch's storm_rows.csv) and `.ponding` (one line an
    interval), `.run(id)` a StormRun to draw, `.to_xarray()` over soil,
    wtd_m and storm. Each storm needs its own name; storms take no setim
    and no cases; client= cuts the sweep into parts made on a Dask cluster.
    A run that fails (a search without a bracket, equations not solved)
    ends only itself, its status and message in its line.
    depression_storage may be a list: an axis after the storms, its value
    in the ids (SOIL_wWTD_sSTORM_dSTORAGE), as kolvat-batch grid's
    --depression-storage.
    """
    check_numerics(numerics, tolerance)
    if rain is not None and _storm_axis(rain):
        return _sweep_under_storms(
            soils, wtd, rain, setim=setim, jobs=jobs, on_bracket=on_bracket, pandas=pandas,
            client=client, progress=progress, cases=cases, times=times, rain_unit=rain_unit,
            time_unit=time_unit, numerics=numerics, tolerance=tolerance,
            depression_storage=depression_storage, end=end, step_rows=step_rows)
    if depression_storage != 0.0 or end is not None or step_rows is not True:
        raise ValueError("depression_storage, end and step_rows are a storm run's: give rain "
                         "kolvat.Storm values")
    if numerics == "both":
        return _sweep_both(dict(soils=soils, wtd=wtd, rain=rain, setim=setim, jobs=jobs,
                                on_bracket=on_bracket, client=client, progress=progress,
                                cases=cases, times=times, rain_unit=rain_unit,
                                time_unit=time_unit), pandas, tolerance)
    typed = TypedInputs(rain_unit, time_unit)
    aligned = _aligned_times(times, setim, time_unit, typed)
    if cases is not None:
        if soils is not None or wtd is not None or rain is not None or setim is not None:
            raise ValueError("give cases or soils, wtd, rain and setim, not both")
        soils, paired = paired_cases(cases, _soil, typed)
        if aligned and any(t is not None for *_, t in paired):
            raise ValueError("give setim or times, not both")
        wtds, rains, setims = [], [], None
        numbers = [(w, r, t) for _, w, r, t in paired]
        typed_rains, typed_setims = [], []
    else:
        if soils is None or wtd is None or rain is None:
            raise ValueError("a sweep needs soils, wtd and rain, or cases")
        soils = _soils(soils)
        wtds = axis_values("wtd", wtd)
        typed_rains = axis_values("rain", rain)
        rains = typed.rains(typed_rains)
        typed_setims = [] if setim is None else axis_values("setim", setim)
        setims = None if setim is None else typed.setims(typed_setims)
        paired = []
    threads = 0 if jobs is None else count("jobs", jobs)
    search_on = _search_on(on_bracket)
    # The ids show the values as typed, in their units, as kolvat-batch grid's.
    ids = dict(rain_unit=typed.rain_id_unit(), time_unit=typed.time_id_unit(),
               typed_rains=typed_rains, typed_setims=typed_setims,
               typed_cases=[typed.case_as_typed(r, t) for _, _, r, t in paired])
    repeated = _engine().duplicate_id([s.name for s in soils], wtds, rains, setims or [], paired,
                                      **ids)
    if repeated is not None:
        raise ValueError(f"every run needs its own id: {repeated}")
    if paired:
        for w, r, t in numbers:
            check_numbers(w, r, t)
    else:  # each axis in one call: a sweep may have many thousand values
        check_axis("wtd", wtds)
        check_axis("rain", rains)
        check_axis("setim", setims or [])
    check_axis("setim", aligned)
    for si, given in typed.rain_values():
        warn_of_rain(soils[0].to_bytes(), si, rain_unit, given)
    single_time = setims is not None or bool(aligned)
    if paired:
        for s, w, _, t in paired:
            warn_of_water_table(soils[s].to_bytes(), w, single_time or t is not None)
    else:
        for s in soils:
            for w in wtds:
                warn_of_water_table(s.to_bytes(), w, single_time)
    plan = dict(soils=[(s.to_bytes(), s.name) for s in soils], wtds=wtds, rains=rains,
                setims=setims, cases=paired, times=aligned, **ids, numerics=numerics,
                tolerance=float(tolerance))
    total = len(paired) or len(soils) * len(wtds) * len(rains) * len(setims or [0])
    with SweepProgress(total, progress) as shown:
        if client is not None:
            tables, interruption = sweep_on(client, plan, total, threads or 1, search_on, shown)
        else:
            runs, rows, interruption = _engine().sweep(**plan, jobs=threads,
                                                       search_on=search_on, progress=shown.done)
            tables = table_from_engine(RUN_COLUMNS, runs), table_from_engine(ROW_COLUMNS, rows)
    result = SweepResult(*typed.added_to(*tables))
    if pandas:
        result = SweepResult(*result.to_pandas())
    if isinstance(interruption, KeyboardInterrupt):
        raise SweepInterrupted(result, len(tables[0]["id"]), total) from interruption
    if interruption is not None:
        raise interruption
    return result


def _storm_axis(rain) -> bool:
    """Whether a sweep's rain axis holds storms: all of its values, or none
    (ValueError for a mixture)."""
    values = [rain] if is_storm(rain) or not isinstance(rain, (list, tuple)) else list(rain)
    storms = [is_storm(value) for value in values]
    if any(storms) and not all(storms):
        raise ValueError("a sweep's rain is constant rains or storms, not both: make a "
                         "constant rain a storm with kolvat.Storm.constant(rain)")
    return bool(values) and all(storms)


def _sweep_under_storms(soils, wtd, rain, *, setim, jobs, on_bracket, pandas, client,
                        progress, cases, times, rain_unit, time_unit, numerics, tolerance,
                        depression_storage, end, step_rows):
    from .storm_sweep import sweep_storms

    for given, name in ((setim, "setim"), (cases, "cases")):
        if given is not None:
            raise ValueError(f"a sweep over storms takes no {name}: its runs' rows stand at "
                             "the storms' events and at times=")
    if soils is None or wtd is None:
        raise ValueError("a sweep over storms needs soils and wtd")
    soils = _soils(soils)
    storms = [storm_of(value, rain_unit, time_unit)
              for value in ([rain] if is_storm(rain) else rain)]
    request = StormRequest(times=times, time_unit=time_unit, end=end, numerics=numerics,
                           tolerance=tolerance, search_on=_search_on(on_bracket),
                           step_rows=step_rows)
    threads = 0 if jobs is None else count("jobs", jobs)
    return sweep_storms(soils, wtd, storms, request, depression_storage, jobs=threads,
                        progress=progress, pandas=bool(pandas), client=client)


def _sweep_both(arguments, pandas, tolerance) -> SweepResult:
    """The fixed sweep's tables with the relative differences from the
    converged one, run by run (and row by row where the rows share times)."""
    fixed = sweep(**arguments, numerics="fixed")
    converged = sweep(**arguments, numerics="converged", tolerance=tolerance)
    runs, rows = dict(fixed.runs), dict(fixed.rows)
    for name in _COMPARED_MILESTONES:
        runs[DIFFERENCE_PREFIX + name] = relative_difference(runs[name], converged.runs[name])
    single = arguments["setim"] is not None or arguments["times"] is not None or (
        arguments["cases"] is not None)
    if single and len(rows["time_s"]) == len(converged.rows["time_s"]) and np.array_equal(
            rows["time_s"], converged.rows["time_s"]):
        for name in _COMPARED_ROWS:
            rows[DIFFERENCE_PREFIX + name] = relative_difference(rows[name], converged.rows[name])
    result = SweepResult(runs, rows)
    return SweepResult(*result.to_pandas()) if pandas else result


def _aligned_times(times, setim, time_unit: str, typed: Optional[TypedInputs] = None
                   ) -> List[float]:
    """The aligned times of a run or a sweep (s), none when not given."""
    if times is None:
        return []
    if setim is not None:
        raise ValueError("give setim or times, not both")
    given = axis_values("times", times)
    return typed.times(given) if typed is not None else time_in_si(given, time_unit)

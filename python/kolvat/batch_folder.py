"""Reading the output folder of a batch: runs.csv, rows.csv, reports/, and
a batch of storms' storm_rows.csv.

The files are RFC 4180 CSV with the columns of `kolvat.tables`; numbers are
written in their shortest exact form, so the values read back are the run's
own doubles. What a batch cut short or a damaged file leaves is refused, not
read as values: a last line without its line end (a number torn at the
cut), a run listed "ok" with no rows, a status, ponding case or phase the
batch tool does not write, an id that is not one.
"""

from __future__ import annotations

import csv
import difflib
import math
import re
from pathlib import Path
from typing import Dict, Iterable, List, Optional, Tuple, Union

import numpy as np

from .report_text import read_report
from .result_columns import (ROW_COLUMN_INFO, RUN_COLUMN_INFO, STORM_ROW_COLUMN_INFO,
                             STORM_ROW_COLUMNS, STORM_RUN_COLUMN_INFO)
from .run_result import PHASE, ROW_KEYS, SUMMARY_KEYS, TIME, TW, Run, given_times
from .tables import ROW_COLUMNS, RUN_COLUMNS, SweepResult, column_array, table_from_columns

PathLike = Union[str, Path]


# What the batch tool writes in the runs' status and ponding columns and
# the rows' phase column; ids are made of these characters only.
STATUSES = ("ok", "no_bracket", "not_converged", "read_error", "write_error", "invalid_soil",
            "failed")
PONDING_CASES = ("", "from_start", "during_rain", "never", "saturated")
PHASE_LETTERS = ("A", "B", "C")
STORM_EVENTS = ("start", "step", "ponding_start", "ponding_end", "storage_full", "front_at_zsat",
                "requested", "end")
STORM_ROWS = "storm_rows.csv"
_ID = re.compile(r"[A-Za-z0-9._-]+")


class BatchFolderError(ValueError):
    """A folder that is not a batch output, a damaged or cut one, or an id
    it does not hold."""


def _open(path: Path):
    try:
        return open(path, newline="", encoding="utf-8")
    except FileNotFoundError:
        raise BatchFolderError(f"{path}: no such file (not a batch folder?)") from None


def _checked_header(path: Path, reader, columns: Tuple[str, ...]) -> Tuple[str, ...]:
    """The file's columns: `columns`, then, in runs.csv, the manifest's own."""
    header = tuple(next(reader, None) or ())
    if header[:len(columns)] != columns:
        raise BatchFolderError(f"{path}: header does not begin with {','.join(columns)} "
                               "(a folder of another version of kolvat-batch?)")
    return header


def _header(path: Path, columns: Tuple[str, ...]) -> Tuple[str, ...]:
    with _open(path) as handle:
        return _checked_header(path, csv.reader(handle), columns)


def _check_whole(path: Path) -> None:
    """A file that ends inside its last line was cut there (a power cut, a
    full disk): its last number may be torn ("0.14" of
    "0.1465671830663233"), so none of that line is read."""
    with open(path, "rb") as handle:
        if handle.seek(0, 2) == 0:
            return
        handle.seek(-1, 2)
        if handle.read(1) != b"\n":
            raise BatchFolderError(f"{path}: the last line has no line end: the file was cut "
                                   "(a batch cut short? kolvat-batch run --resume completes it)")


def _known(path: Path, number: int, column: str, text: str, known) -> None:
    if text not in known:
        raise BatchFolderError(f"{path}:{number}: {column} {text!r} is not one kolvat-batch "
                               f"writes ({', '.join(k for k in known if k)})")


def _checked_record(path: Path, number: int, record: Dict[str, str]) -> None:
    if not _ID.fullmatch(record["id"]):
        raise BatchFolderError(f"{path}:{number}: id {record['id']!r} is not a run's id "
                               "(A-Z a-z 0-9 . _ - only)")
    if "status" in record:
        _known(path, number, "status", record["status"], STATUSES)
        _known(path, number, "ponding", record["ponding"], PONDING_CASES)
    else:
        _known(path, number, "phase", record["phase"], PHASE_LETTERS)
    if "event" in record:
        _known(path, number, "event", record["event"], STORM_EVENTS)


def _records(path: Path, columns: Tuple[str, ...]) -> Iterable[Dict[str, str]]:
    with _open(path) as handle:
        _check_whole(path)
        reader = csv.reader(handle)
        header = _checked_header(path, reader, columns)
        for number, fields in enumerate(reader, start=2):
            if len(fields) != len(header):
                raise BatchFolderError(f"{path}:{number}: {len(fields)} fields, "
                                       f"{len(header)} expected")
            record = dict(zip(header, fields))
            _checked_record(path, number, record)
            yield record


def _real(text: str) -> float:
    return float(text) if text else math.nan


def read_tables(folder: PathLike, pandas: Optional[bool] = None) -> SweepResult:
    """The folder's runs.csv and rows.csv as the SweepResult `kolvat.sweep`
    returns: dicts of numpy arrays, `.to_pandas()` for DataFrames (and with
    `pandas=True`, a pair of DataFrames)."""
    folder = Path(folder)
    tables = []
    for name, schema in (("runs.csv", RUN_COLUMNS), ("rows.csv", ROW_COLUMNS)):
        columns = _header(folder / name, schema)
        values: Dict[str, List[object]] = {c: [] for c in columns}
        for record in _records(folder / name, schema):
            for column in columns:
                values[column].append(record[column])
        tables.append(_typed(columns, values))
    _check_rows_of_ok_runs(folder, *tables)
    result = SweepResult(*tables)
    return SweepResult(*result.to_pandas()) if pandas else result


def _storm_runs(runs) -> np.ndarray:
    """Which runs are storm runs (a storm named): their rows are in
    storm_rows.csv."""
    if "storm" not in runs:
        return np.zeros(len(runs["id"]), dtype=bool)
    return np.asarray([bool(s) for s in runs["storm"]], dtype=bool)


def _check_rows_of_ok_runs(folder: Path, runs, rows, storms: bool = False,
                           name: str = "rows.csv") -> None:
    """Every run listed ok has rows, a storm run's in storm_rows.csv (with
    `storms`), another's in rows.csv: one without lost them (the file cut
    or damaged)."""
    with_rows = set(rows["id"])
    storm = _storm_runs(runs)
    lost = [run_id for run_id, status, is_storm in zip(runs["id"], runs["status"], storm)
            if status == "ok" and is_storm == storms and run_id not in with_rows]
    if lost:
        raise BatchFolderError(f"{folder}: {len(lost)} run(s) listed ok have no rows in "
                               f"{name} ({', '.join(lost[:3])}{', ...' if len(lost) > 3 else ''}): "
                               f"{name} was cut or damaged")


def _typed(columns, values):
    """The columns typed by the schema; a manifest's own columns stay texts."""
    types = {name: info[2] for name, info in {
        **RUN_COLUMN_INFO, **ROW_COLUMN_INFO, **STORM_RUN_COLUMN_INFO,
        **STORM_ROW_COLUMN_INFO}.items()}
    converted = {}
    for column in columns:
        texts = values[column]
        kind = types.get(column, "text")
        if kind == "integer" and all(texts):
            converted[column] = [int(t) for t in texts]
        elif kind == "integer":  # a count a stopped run has not: NaN, as a sweep gives it
            converted[column] = np.asarray([_real(t) for t in texts], dtype=np.float64)
        elif kind == "real":
            converted[column] = [_real(t) for t in texts]
        else:
            converted[column] = texts
    own = [c for c in columns if c not in types]
    table = table_from_columns([c for c in columns if c in types], converted)
    table.update({c: np.asarray(converted[c], dtype=str) for c in own})
    return {c: table[c] for c in columns}


def read_storm_tables(folder: PathLike, pandas: Optional[bool] = None):
    """The storm runs of a batch of storms as the StormSweepResult a sweep
    over storms gives: their lines of runs.csv, storm_rows.csv, and the
    ponding intervals the rows' ponding_start and ponding_end events bound
    (their shift times, which the files do not hold, NaN). Each run's
    storm is the one its rows tell (the rain from each row on), which is
    the storm file's within the run unless the batch ran with
    --no-step-rows."""
    from .storm_sweep import StormSweepResult

    folder = Path(folder)
    runs, _ = read_tables(folder, pandas=False)
    storm = _storm_runs(runs)
    if not storm.any():
        raise BatchFolderError(f"{folder}: the batch has no storm runs")
    runs = {name: values[storm] for name, values in runs.items()}
    columns = _header(folder / STORM_ROWS, STORM_ROW_COLUMNS)
    values: Dict[str, List[object]] = {c: [] for c in columns}
    for record in _records(folder / STORM_ROWS, STORM_ROW_COLUMNS):
        for column in columns:
            values[column].append(record[column])
    rows = _typed(columns, values)
    _check_rows_of_ok_runs(folder, runs, rows, storms=True, name=STORM_ROWS)
    return StormSweepResult(runs, rows, _ponding_of(rows), _storms_of(runs, rows),
                            pandas=bool(pandas))


def _ponding_of(rows) -> Dict[str, np.ndarray]:
    """The ponding intervals the rows' events bound, run by run (a run's
    rows stand together): from each ponding_start to the next ponding_end,
    or to the run's last row while still ponded (end NaN)."""
    from .tables import PONDING_COLUMNS

    made: Dict[str, list] = {name: [] for name in PONDING_COLUMNS}
    ids, events = rows["id"], rows["event"]
    F, runoff, time = rows["F_m"], rows["cum_runoff_m"], rows["time_s"]

    def add(start: int, end: int, ended: bool) -> None:
        values = (ids[start], made["id"].count(ids[start]) + 1, time[start],
                  time[end] if ended else np.nan, F[start], F[end], runoff[end] - runoff[start],
                  np.nan)
        for name, value in zip(PONDING_COLUMNS, values):
            made[name].append(value)

    start = None
    for k, event in enumerate(events):
        if start is not None and ids[k] != ids[start]:  # still ponded at its run's end
            add(start, k - 1, ended=False)
            start = None
        if event == "ponding_start" and start is None:
            start = k
        elif event == "ponding_end" and start is not None:
            add(start, k, ended=True)
            start = None
    if start is not None:
        add(start, len(events) - 1, ended=False)
    return table_from_columns(PONDING_COLUMNS, made)


def _storms_of(runs, rows):
    """Each storm run's storm as its rows tell it, under the storm's name."""
    from .storm import Storm

    storms = {}
    for run_id, name in zip(runs["id"], runs["storm"]):
        mine = rows["id"] == run_id
        if name in storms or not mine.any():
            continue
        times, rains = rows["time_s"][mine], rows["rain_m_s"][mine]
        change = np.concatenate([[True], rains[1:] != rains[:-1]]) & np.concatenate(
            [[True], times[1:] > times[:-1]] if len(times) > 1 else [[True]])
        storms[name] = Storm(times[change], rains[change], name=str(name))
    return list(storms.values())


def read_runs(folder: PathLike, ids: Iterable[str]) -> List[Run]:
    """The runs of the given ids, in the order given, as `Run` values read
    from the folder (rows.csv is streamed once, whatever its size), with
    their soil, water table, rain and setim from runs.csv. A run whose
    report is kept in reports/ID.txt also has `report()`. A storm run of a
    batch of storms is a StormRun (read_storm_tables)."""
    folder = Path(folder)
    wanted = list(ids)
    if (folder / STORM_ROWS).is_file():
        return _runs_of_a_storm_batch(folder, wanted)
    return _read_constant_runs(folder, wanted)


def _read_constant_runs(folder: Path, wanted: List[str]) -> List[Run]:
    summaries: Dict[str, Dict[str, str]] = {}
    known: List[str] = []
    for record in _records(folder / "runs.csv", RUN_COLUMNS):
        known.append(record["id"])
        if record["id"] in wanted:
            summaries[record["id"]] = record
    missing = [i for i in wanted if i not in summaries]
    if missing:
        raise BatchFolderError(f"{folder}: no run with id {', '.join(missing)}"
                               + _nearest_ids(missing, known))
    rows: Dict[str, Dict[str, list]] = {
        i: {c: [] for c in ROW_KEYS} for i in wanted}
    for record in _records(folder / "rows.csv", ROW_COLUMNS):
        columns = rows.get(record["id"])
        if columns is None:
            continue
        for key in ROW_KEYS:
            columns[key].append(record[key] if key == PHASE else _real(record[key]))
    return [_run(folder, summaries[i], rows[i]) for i in wanted]


def _runs_of_a_storm_batch(folder: Path, wanted: List[str]) -> List[Run]:
    """The runs of a batch with storms: the storm runs from storm_rows.csv,
    the others as read_runs reads them."""
    runs, _ = read_tables(folder, pandas=False)
    known = list(runs["id"])
    missing = [i for i in wanted if i not in known]
    if missing:
        raise BatchFolderError(f"{folder}: no run with id {', '.join(missing)}"
                               + _nearest_ids(missing, known))
    storm = dict(zip(known, _storm_runs(runs)))
    storms = read_storm_tables(folder, pandas=False) if any(storm[i] for i in wanted) else None
    others = [i for i in wanted if not storm[i]]
    constant = dict(zip(others, _read_constant_runs(folder, others))) if others else {}
    return [storms.run(i) if storm[i] else constant[i] for i in wanted]


def _nearest_ids(missing: List[str], known: List[str]) -> str:
    """"; did you mean ..." with the folder's ids nearest to those not found."""
    nearest = []
    for wanted in missing:
        for close in difflib.get_close_matches(wanted, known, n=3, cutoff=0.6):
            if close not in nearest:
                nearest.append(close)
    return f"; did you mean {', '.join(nearest)}?" if nearest else ""


def _run(folder: Path, record: Dict[str, str], columns: Dict[str, list]) -> Run:
    run_id = record["id"]
    if record["status"] == "read_error":
        raise BatchFolderError(f"run {run_id} did not read its parameter file: "
                               f"{record['message']}")
    rows = {key: column_array(key, columns[key]) for key in ROW_KEYS}
    if record["status"] == "ok" and len(rows[ROW_KEYS[0]]) == 0:
        raise BatchFolderError(f"run {run_id} is listed ok but has no rows in rows.csv: "
                               "rows.csv was cut or damaged")
    summary = {key: _real(record[key]) for key in SUMMARY_KEYS}
    warnings = record["warnings"].split("; ") if record["warnings"] else []
    setim = _real(record["setim_s"])
    report = None
    report_path = folder / "reports" / f"{run_id}.txt"
    if report_path.is_file():
        report = report_path.read_text(encoding="latin-1")
        read_report(report)  # a damaged report fails here, not later
    single_time = not math.isnan(setim)
    return Run(status=record["status"], summary=summary, warnings=warnings, rows=rows,
               wtd=_real(record["wtd_m"]), rain=_real(record["rain_m_s"]),
               setim=setim if single_time else None, soil=record["soil"],
               times=None if single_time else given_times(rows[TIME], summary[TW]),
               ponding=record["ponding"] or None,
               label=run_id, report=report)

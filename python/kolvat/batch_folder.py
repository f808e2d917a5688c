"""Reading the output folder of a batch: runs.csv, rows.csv, reports/.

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
from .result_columns import ROW_COLUMN_INFO, RUN_COLUMN_INFO
from .run_result import PHASE, ROW_KEYS, SUMMARY_KEYS, TIME, TW, Run, given_times
from .tables import ROW_COLUMNS, RUN_COLUMNS, SweepResult, column_array, table_from_columns

PathLike = Union[str, Path]


# What the batch tool writes in the runs' status and ponding columns and
# the rows' phase column; ids are made of these characters only.
STATUSES = ("ok", "no_bracket", "not_converged", "read_error", "write_error", "invalid_soil",
            "failed")
PONDING_CASES = ("", "from_start", "during_rain", "never", "saturated")
PHASE_LETTERS = ("A", "B", "C")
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


def _check_rows_of_ok_runs(folder: Path, runs, rows) -> None:
    """Every run listed ok has rows: one without lost them (rows.csv cut or
    damaged)."""
    with_rows = set(rows["id"])
    lost = [run_id for run_id, status in zip(runs["id"], runs["status"])
            if status == "ok" and run_id not in with_rows]
    if lost:
        raise BatchFolderError(f"{folder}: {len(lost)} run(s) listed ok have no rows in "
                               f"rows.csv ({', '.join(lost[:3])}{', ...' if len(lost) > 3 else ''}): "
                               "rows.csv was cut or damaged")


def _typed(columns, values):
    """The columns typed by the schema; a manifest's own columns stay texts."""
    types = {name: info[2] for name, info in {**RUN_COLUMN_INFO, **ROW_COLUMN_INFO}.items()}
    converted = {}
    for column in columns:
        texts = values[column]
        kind = types.get(column, "text")
        if kind == "integer":
            converted[column] = [int(t) for t in texts]
        elif kind == "real":
            converted[column] = [_real(t) for t in texts]
        else:
            converted[column] = texts
    own = [c for c in columns if c not in types]
    table = table_from_columns([c for c in columns if c in types], converted)
    table.update({c: np.asarray(converted[c], dtype=str) for c in own})
    return {c: table[c] for c in columns}


def read_runs(folder: PathLike, ids: Iterable[str]) -> List[Run]:
    """The runs of the given ids, in the order given, as `Run` values read
    from the folder (rows.csv is streamed once, whatever its size), with
    their soil, water table, rain and setim from runs.csv. A run whose
    report is kept in reports/ID.txt also has `report()`."""
    folder = Path(folder)
    wanted = list(ids)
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

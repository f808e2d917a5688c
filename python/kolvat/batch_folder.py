"""Reading the output folder of a batch: runs.csv, rows.csv, reports/.

The files are RFC 4180 CSV with the columns of `kolvat.tables`; numbers are
written in their shortest exact form, so the values read back are the run's
own doubles.
"""

from __future__ import annotations

import csv
import math
from pathlib import Path
from typing import Dict, Iterable, List, Optional, Tuple, Union

import numpy as np

from .report_text import read_report
from .result_columns import ROW_COLUMN_INFO, RUN_COLUMN_INFO
from .run_result import PHASE, ROW_KEYS, Run, SUMMARY_KEYS
from .tables import ROW_COLUMNS, RUN_COLUMNS, SweepResult, column_array, table_from_columns

PathLike = Union[str, Path]


class BatchFolderError(ValueError):
    """A folder that is not a batch output, or an id it does not hold."""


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


def _records(path: Path, columns: Tuple[str, ...]) -> Iterable[Dict[str, str]]:
    with _open(path) as handle:
        reader = csv.reader(handle)
        header = _checked_header(path, reader, columns)
        for number, fields in enumerate(reader, start=2):
            if len(fields) != len(header):
                raise BatchFolderError(f"{path}:{number}: {len(fields)} fields, "
                                       f"{len(header)} expected")
            yield dict(zip(header, fields))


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
    result = SweepResult(*tables)
    return SweepResult(*result.to_pandas()) if pandas else result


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
    for record in _records(folder / "runs.csv", RUN_COLUMNS):
        if record["id"] in wanted:
            summaries[record["id"]] = record
    missing = [i for i in wanted if i not in summaries]
    if missing:
        raise BatchFolderError(f"{folder}: no run with id {', '.join(missing)}")
    rows: Dict[str, Dict[str, list]] = {
        i: {c: [] for c in ROW_KEYS} for i in wanted}
    for record in _records(folder / "rows.csv", ROW_COLUMNS):
        columns = rows.get(record["id"])
        if columns is None:
            continue
        for key in ROW_KEYS:
            columns[key].append(record[key] if key == PHASE else _real(record[key]))
    return [_run(folder, summaries[i], rows[i]) for i in wanted]


def _run(folder: Path, record: Dict[str, str], columns: Dict[str, list]) -> Run:
    run_id = record["id"]
    if record["status"] == "read_error":
        raise BatchFolderError(f"run {run_id} did not read its parameter file: "
                               f"{record['message']}")
    rows = {key: column_array(key, columns[key]) for key in ROW_KEYS}
    summary = {key: _real(record[key]) for key in SUMMARY_KEYS}
    warnings = record["warnings"].split("; ") if record["warnings"] else []
    setim = _real(record["setim_s"])
    report = None
    report_path = folder / "reports" / f"{run_id}.txt"
    if report_path.is_file():
        report = report_path.read_text(encoding="latin-1")
        read_report(report)  # a damaged report fails here, not later
    return Run(status=record["status"], summary=summary, warnings=warnings, rows=rows,
               wtd=_real(record["wtd_m"]), rain=_real(record["rain_m_s"]),
               setim=None if math.isnan(setim) else setim, soil=record["soil"],
               ponding=record["ponding"] or None,
               label=run_id, report=report)

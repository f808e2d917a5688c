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


def _records(path: Path, columns: Tuple[str, ...]) -> Iterable[Dict[str, str]]:
    try:
        handle = open(path, newline="", encoding="utf-8")
    except FileNotFoundError:
        raise BatchFolderError(f"{path}: no such file (not a batch folder?)") from None
    with handle:
        reader = csv.reader(handle)
        header = next(reader, None)
        if header is None or tuple(header) != columns:
            raise BatchFolderError(f"{path}: header is not {','.join(columns)}")
        for number, fields in enumerate(reader, start=2):
            if len(fields) != len(columns):
                raise BatchFolderError(f"{path}:{number}: {len(fields)} fields, "
                                       f"{len(columns)} expected")
            yield dict(zip(columns, fields))


def _real(text: str) -> float:
    return float(text) if text else math.nan


def read_tables(folder: PathLike, pandas: Optional[bool] = None) -> SweepResult:
    """The folder's runs.csv and rows.csv as the SweepResult `kolvat.sweep`
    returns: dicts of numpy arrays, `.to_pandas()` for DataFrames (and with
    `pandas=True`, a pair of DataFrames)."""
    folder = Path(folder)
    tables = []
    for name, columns in (("runs.csv", RUN_COLUMNS), ("rows.csv", ROW_COLUMNS)):
        values: Dict[str, List[object]] = {c: [] for c in columns}
        for record in _records(folder / name, columns):
            for column in columns:
                values[column].append(record[column])
        tables.append(_typed(columns, values))
    result = SweepResult(*tables)
    return SweepResult(*result.to_pandas()) if pandas else result


def _typed(columns, values):
    types = {name: info[2] for name, info in {**RUN_COLUMN_INFO, **ROW_COLUMN_INFO}.items()}
    converted = {}
    for column in columns:
        texts = values[column]
        if types[column] == "integer":
            converted[column] = [int(t) for t in texts]
        elif types[column] == "real":
            converted[column] = [_real(t) for t in texts]
        else:
            converted[column] = texts
    return table_from_columns(columns, converted)


def read_runs(folder: PathLike, ids: Iterable[str]) -> List[Run]:
    """The runs of the given ids, in the order given, as `Run` values read
    from the folder (rows.csv is streamed once, whatever its size). A run
    whose report is kept in reports/ID.txt also has `report()`, its water
    table and its rain."""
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
    wtd = rain = None
    report = None
    report_path = folder / "reports" / f"{run_id}.txt"
    if report_path.is_file():
        report = report_path.read_text(encoding="latin-1")
        parsed = read_report(report)
        wtd, rain = parsed.wtd, parsed.rain
    return Run(status=record["status"], summary=summary, warnings=warnings,
               rows=rows, wtd=wtd, rain=rain, label=run_id, report=report)

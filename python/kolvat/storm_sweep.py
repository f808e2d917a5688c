"""Sweeps over storms: every soil at every water table under every storm,
the runs made on `jobs` threads, each run with the GIL released.

The tables are those of a batch of storms: `runs`, one line a run (its
inputs, status, ponding summary, totals and milestones), `rows`, one line a
row at an event or a time asked for, and `ponding`, one line a ponding
interval; each a dict of numpy arrays, or a DataFrame.
"""

from __future__ import annotations

import concurrent.futures
import os
from typing import Dict, List, Optional, Sequence, Tuple

import numpy as np

from .arguments import axis_values
from .input_checks import check_axis
from .progress import SweepProgress
from .storm import Storm
from .storm_engine import (StormRequest, depression_storage_of, storm_names, storm_run_of,
                           warn_of_storm)
from .storm_result import STORM_ROW_KEYS, TEXT_KEYS, PondingInterval, StormRun
from .sweep_interrupted import SweepInterrupted

# The runs table of storm runs: the inputs, the outcome, the summary.
STORM_RUN_KEYS = ("id", "soil", "wtd_m", "storm", "depression_storage_m", "status", "code",
                  "message", "ponding_intervals", "first_ponding_s", "end_s", "total_rain_m",
                  "total_F_m", "total_runoff_m", "end_storage_m", "zsat_m", "tw_s", "cumfw_m",
                  "warnings", "numerics", "error_estimate")
_TEXT_RUN_KEYS = ("id", "soil", "storm", "status", "message", "warnings", "numerics")
PONDING_KEYS = ("id", "interval") + PondingInterval._fields
# How often a waiting sweep lets Python see a signal (Ctrl-C), in s.
_SIGNAL_POLL = 0.05


def _engine():
    from . import _kolvat

    return _kolvat


def storm_run_id(soil: str, wtd: float, storm: str,
                 depression_storage: Optional[float] = None) -> str:
    """SOIL_wWTD_sSTORM (then _dSTORAGE for a sweep over depression
    storages), each part as the ids of kolvat-batch grid show it."""
    return _engine().storm_run_id(soil, wtd, storm, depression_storage)


def _run_line(run_id: str, run: StormRun) -> Dict[str, object]:
    line = {"id": run_id, "soil": run.soil, "wtd_m": run.wtd, "storm": run.storm.name,
            "depression_storage_m": run.depression_storage, "status": run.status,
            "code": run.code, "message": run.message,
            "warnings": "; ".join(run.warnings), "numerics": run.numerics,
            "error_estimate": np.nan if run.error_estimate is None else run.error_estimate}
    summary = run.summary
    line.update({name: summary[name] for name in STORM_RUN_KEYS if name in summary})
    return line


def tables_of(runs: Sequence[Tuple[str, StormRun]]) -> Tuple[dict, dict, dict]:
    """The runs, rows and ponding tables of finished runs, in their order."""
    lines = [_run_line(run_id, run) for run_id, run in runs]
    runs_table = {name: np.asarray([line[name] for line in lines],
                                   dtype=str if name in _TEXT_RUN_KEYS else
                                   np.int64 if name in ("code", "ponding_intervals")
                                   else np.float64)
                  for name in STORM_RUN_KEYS}
    counts = [len(run.rows[STORM_ROW_KEYS[0]]) for _, run in runs]
    rows = {"id": np.repeat(np.asarray([i for i, _ in runs], dtype=str), counts)}
    for name in STORM_ROW_KEYS:
        kind = str if name in TEXT_KEYS else np.float64
        rows[name] = np.concatenate([run.rows[name].astype(kind) for _, run in runs]
                                    or [np.zeros(0, kind)])
    intervals = [(run_id, k + 1) + tuple(p) for run_id, run in runs
                 for k, p in enumerate(run.ponding)]
    columns = list(zip(*intervals)) or [()] * len(PONDING_KEYS)
    ponding = {name: np.asarray(values, dtype=str if name == "id" else
                                np.int64 if name == "interval" else np.float64)
               for name, values in zip(PONDING_KEYS, columns)}
    return runs_table, rows, ponding


class StormSweepResult:
    """The tables of a sweep over storms: `runs`, `rows` and `ponding`
    (dicts of numpy arrays, or DataFrames with pandas=True), and each run
    as a StormRun by its id (`run(id)`, for pictures). A pair for
    unpacking: `runs, rows = kolvat.sweep(...)`."""

    def __init__(self, made: Sequence[Tuple[str, StormRun]], pandas: bool = False) -> None:
        self._runs = dict(made)
        self.runs, self.rows, self.ponding = tables_of(made)
        if pandas:
            self.runs, self.rows, self.ponding = self.to_pandas() + (self.ponding_to_pandas(),)

    def __iter__(self):
        return iter((self.runs, self.rows))

    def __len__(self) -> int:
        return 2

    def run(self, run_id: str) -> StormRun:
        """The StormRun of an id, to draw (kolvat.plot) or to read."""
        if run_id not in self._runs:
            from .sweep_views import refuse_unknown_ids

            refuse_unknown_ids([run_id], list(self._runs))
        return self._runs[run_id]

    def to_pandas(self) -> Tuple[object, object]:
        """The runs and rows tables as pandas DataFrames."""
        import pandas as pd

        return pd.DataFrame(dict(self.runs)), pd.DataFrame(dict(self.rows))

    def ponding_to_pandas(self):
        import pandas as pd

        return pd.DataFrame(dict(self.ponding))

    def to_xarray(self):
        """An xarray Dataset over the sweep's axes (soil, wtd_m, storm:
        those that vary): the runs' values over them, and the rows at the
        times asked for over them and time_s (every run has those rows;
        without times, over `row`, the row's number in its run, NaN past a
        run's last)."""
        from .storm_views import to_xarray

        return to_xarray(self)

    def __repr__(self) -> str:
        ids = list(self._runs)
        statuses = {}
        for run in self._runs.values():
            statuses[run.status] = statuses.get(run.status, 0) + 1
        shown = ", ".join(ids[:3]) + (", ..." if len(ids) > 3 else "")
        return (f"StormSweepResult: {len(ids)} runs ("
                + ", ".join(f"{n} {s}" for s, n in statuses.items())
                + f"), {len(self.rows['id'])} rows, {len(self.ponding['id'])} ponding "
                f"intervals: {shown}")


def _planned(soils, wtds, storms: Sequence[Storm], storages: Optional[List[float]],
             fixed: float):
    """(id, soil, wtd, storm, depression storage) of each run, in product
    order (soil, wtd, storm, then the depression storages of an axis, else
    the one `fixed` without a place in the ids); ValueError for two runs of
    one id."""
    plan, seen = [], {}
    for soil in soils:
        for wtd in wtds:
            for storm in storms:
                for storage in storages if storages is not None else [None]:
                    run_id = storm_run_id(soil.name, wtd, storm.name, storage)
                    given = (soil.name, wtd, storm.name) + (() if storage is None else (storage,))
                    if run_id in seen:
                        raise ValueError(f"every run needs its own id: {seen[run_id]} and "
                                         f"{given} are both {run_id}")
                    seen[run_id] = given
                    plan.append((run_id, soil, wtd, storm,
                                 fixed if storage is None else storage))
    return plan


def _run(plan_entry, request: StormRequest) -> Tuple[str, StormRun]:
    run_id, soil, wtd, storm, storage = plan_entry
    return run_id, storm_run_of(request.run(soil, wtd, storm, storage), storm=storm, soil=soil,
                                wtd=wtd, request=request, depression_storage=storage,
                                label=run_id, alone=False)


def run_on_threads(plan, request: StormRequest, threads: int,
                   shown: Optional[SweepProgress] = None) -> List[Tuple[str, StormRun]]:
    """The plan's runs on `threads` threads, in its order. Ctrl-C (or any
    error) cancels the runs not started and waits for those under way; a
    KeyboardInterrupt is raised as SweepInterrupted with the runs
    finished, in the plan's order."""
    done: Dict[int, Tuple[str, StormRun]] = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, min(threads, len(plan)))) \
            as pool:
        pending = {pool.submit(lambda k=k: (k, _run(plan[k], request)))
                   for k in range(len(plan))}
        try:
            while pending:
                finished, pending = concurrent.futures.wait(
                    pending, timeout=_SIGNAL_POLL, return_when=concurrent.futures.FIRST_COMPLETED)
                for future in finished:
                    k, made = future.result()
                    done[k] = made
                if shown is not None:
                    shown.done(len(done))
        except BaseException as stopped:
            for future in pending:
                future.cancel()
            if not isinstance(stopped, KeyboardInterrupt):
                raise
            for future in concurrent.futures.as_completed(
                    [f for f in pending if not f.cancelled()]):
                k, made = future.result()
                done[k] = made
            raise _Interrupted([done[k] for k in sorted(done)], len(plan)) from stopped
    return [done[k] for k in range(len(plan))]


class _Interrupted(KeyboardInterrupt):
    """Ctrl-C inside a part: the runs finished, before the sweep's tables."""

    def __init__(self, made, total: int) -> None:
        super().__init__(f"{len(made)} of {total} runs finished")
        self.made, self.total = made, total


def _part_on_worker(plan, request: StormRequest, jobs: int):
    """One part of a sweep on a Dask worker: its runs, in order."""
    return run_on_threads(plan, request, jobs)


def run_on_cluster(client, plan, request: StormRequest, jobs: int,
                   shown: SweepProgress) -> List[Tuple[str, StormRun]]:
    """The plan cut into parts of consecutive runs made on the client's
    workers (each on `jobs` threads), joined in its order; Ctrl-C cancels
    the parts not finished and keeps those that are, in order."""
    from .cluster import gathered, parts

    threads = sum(client.nthreads().values())
    futures = {client.submit(_part_on_worker, plan[first:first + count], request, jobs,
                             pure=False): count
               for first, count in parts(len(plan), threads)}
    results, interruption = gathered(client, futures, shown)
    made = [run for part in results for run in part]
    if interruption is not None:
        raise _Interrupted(made, len(plan)) from interruption
    return made


def sweep_storms(soils, wtd, storms: Sequence[Storm], request: StormRequest,
                 depression_storage, *, jobs: int, progress, pandas: bool,
                 client=None) -> StormSweepResult:
    """The runs of every soil at every water table under every storm, on
    `jobs` threads (0: the hardware's), or in parts on a Dask client's
    workers; Ctrl-C raises SweepInterrupted with the runs finished, once
    those under way end."""
    storm_names(storms)
    wtds = axis_values("wtd", wtd)
    check_axis("wtd", wtds)
    if isinstance(depression_storage, (list, tuple, np.ndarray)):
        storages, fixed = [depression_storage_of(value) for value in depression_storage], 0.0
        if not storages:
            raise ValueError("depression_storage needs at least one value")
    else:
        storages, fixed = None, depression_storage_of(depression_storage)
    plan = _planned(soils, wtds, storms, storages, fixed)
    for soil in soils:
        for w in wtds:
            for storm in storms:
                warn_of_storm(soil, storm, w, stacklevel=5)  # at kolvat.sweep's caller
    with SweepProgress(len(plan), progress) as shown:
        try:
            if client is not None:
                made = run_on_cluster(client, plan, request, jobs or 1, shown)
            else:
                made = run_on_threads(plan, request, jobs or os.cpu_count() or 1, shown)
        except _Interrupted as interrupted:
            result = StormSweepResult(interrupted.made, pandas)
            raise SweepInterrupted(result, len(interrupted.made), len(plan)) from interrupted
    return StormSweepResult(made, pandas)

"""Sweeps over storms: every soil at every water table under every storm
(and, given as a list, every depression storage), on the sweep engine's
threads with the GIL released, as kolvat-batch runs a batch of storms.

The tables are those of the batch: `runs`, one line a run (runs.csv's
columns, then the storm run's own: storm, depression storage, ponding
intervals, the end and the totals), `rows`, one line a storm row
(storm_rows.csv's columns), and `ponding`, one line a ponding interval;
each a dict of numpy arrays, or a DataFrame.
"""

from __future__ import annotations

from typing import Dict, List, Optional, Sequence

import numpy as np

from .arguments import axis_values
from .input_checks import check_axis
from .progress import SweepProgress
from .result_columns import RUN_COLUMNS, STORM_ROW_COLUMNS, STORM_RUN_COLUMNS
from .storm import Storm
from .storm_engine import StormRequest, depression_storage_of, warn_of_storm
from .storm_result import STORM_ROW_KEYS, StormRun
from .sweep_interrupted import SweepInterrupted
from .tables import PONDING_COLUMNS, Table, column_array, table_from_engine

STORM_RUN_KEYS = RUN_COLUMNS + STORM_RUN_COLUMNS


def _engine():
    from . import _kolvat

    return _kolvat


def storm_run_id(soil: str, wtd: float, storm: str,
                 depression_storage: Optional[float] = None) -> str:
    """SOIL_wWTD_sSTORM (then _dSTORAGE for a sweep over depression
    storages), each part as the ids of kolvat-batch grid show it."""
    return _engine().storm_run_id(soil, wtd, storm, depression_storage)


def _tables(runs, rows, ponding):
    return (table_from_engine(STORM_RUN_KEYS, runs), table_from_engine(STORM_ROW_COLUMNS, rows),
            table_from_engine(PONDING_COLUMNS, ponding))


class StormSweepResult:
    """The tables of a sweep over storms: `runs`, `rows` and `ponding`
    (dicts of numpy arrays, or DataFrames with pandas=True), and each run
    as a StormRun by its id (`run(id)`, for pictures). A pair for
    unpacking: `runs, rows = kolvat.sweep(...)`."""

    def __init__(self, runs: Table, rows: Table, ponding: Table, storms: Sequence[Storm],
                 times: Optional[List[float]] = None, pandas: bool = False) -> None:
        self.runs, self.rows, self.ponding = runs, rows, ponding
        self._storms = {storm.name: storm for storm in storms}
        self._times = times
        if pandas:
            self.runs, self.rows = self.to_pandas()
            self.ponding = self.ponding_to_pandas()

    def __iter__(self):
        return iter((self.runs, self.rows))

    def __len__(self) -> int:
        return 2

    def run(self, run_id: str) -> StormRun:
        """The StormRun of an id, from the tables, to draw (kolvat.plot) or
        to read."""
        ids = list(np.asarray(self.runs["id"]))
        if run_id not in ids:
            from .sweep_views import refuse_unknown_ids

            refuse_unknown_ids([run_id], ids)
        line = ids.index(run_id)

        def value(name):
            return np.asarray(self.runs[name])[line]

        mine = np.asarray(self.rows["id"]) == run_id
        rows = {name: np.asarray(self.rows[name])[mine] for name in STORM_ROW_KEYS}
        theirs = np.asarray(self.ponding["id"]) == run_id
        ponding = list(zip(*(np.asarray(self.ponding[name])[theirs]
                             for name in PONDING_COLUMNS[2:])))
        warnings = str(value("warnings"))
        estimate = float(value("error_estimate"))
        return StormRun(status=str(value("status")), code=int(value("code")), rows=rows,
                        ponding=ponding,
                        totals=[float(value(name)) for name in ("total_rain_m", "total_F_m",
                                                                "total_runoff_m",
                                                                "end_storage_m")],
                        zsat=float(value("zsat_m")), tw=float(value("tw_s")),
                        cumfw=float(value("cumfw_m")), storm=self._storms[str(value("storm"))],
                        soil=str(value("soil")), wtd=float(value("wtd_m")),
                        depression_storage=float(value("depression_storage_m")),
                        times=self._times, warnings=warnings.split("; ") if warnings else [],
                        numerics=str(value("numerics")),
                        error_estimate=None if np.isnan(estimate) else estimate,
                        message=str(value("message")), label=run_id)

    def to_pandas(self):
        """The runs and rows tables as pandas DataFrames."""
        import pandas as pd

        return pd.DataFrame(dict(self.runs)), pd.DataFrame(dict(self.rows))

    def ponding_to_pandas(self):
        import pandas as pd

        return pd.DataFrame(dict(self.ponding))

    def to_xarray(self):
        """An xarray Dataset over soil, wtd_m and storm (and
        depression_storage_m for a sweep over them): the runs' values over
        them, and the rows at the times asked for over them and time_s
        (every run has those rows; without times, over `row`, the row's
        number in its run, NaN past a run's last)."""
        from .storm_views import to_xarray

        return to_xarray(self)

    def __repr__(self) -> str:
        ids = [str(i) for i in np.asarray(self.runs["id"])]
        statuses: Dict[str, int] = {}
        for status in np.asarray(self.runs["status"]):
            statuses[str(status)] = statuses.get(str(status), 0) + 1
        shown = ", ".join(ids[:3]) + (", ..." if len(ids) > 3 else "")
        return (f"StormSweepResult: {len(ids)} runs ("
                + ", ".join(f"{n} {s}" for s, n in statuses.items())
                + f"), {len(self.rows['id'])} rows, {len(self.ponding['id'])} ponding "
                f"intervals: {shown}")


def _storage_axis(depression_storage):
    """(the depression storages of an axis or None, the one of every run)."""
    if isinstance(depression_storage, (list, tuple, np.ndarray)):
        storages = [depression_storage_of(value) for value in depression_storage]
        if not storages:
            raise ValueError("depression_storage needs at least one value")
        return storages, 0.0
    return None, depression_storage_of(depression_storage)


def make_part(plan, jobs: int, search_on: bool, first: int, count: int):
    """One part of a storm sweep, on a Dask worker: its three tables."""
    from . import _kolvat

    runs, rows, interruption, ponding = _kolvat.sweep(**plan, jobs=jobs, search_on=search_on,
                                                      first=first, count=count)
    if interruption is not None:
        raise interruption
    return _tables(runs, rows, ponding)


def _joined(parts: Sequence[Table], columns: Sequence[str]) -> Table:
    if not parts:
        return {name: column_array(name, []) for name in columns}
    return {name: np.concatenate([part[name] for part in parts]) for name in columns}


def _on_cluster(client, plan, total: int, jobs: int, search_on: bool, shown: SweepProgress):
    from .cluster import gathered, parts

    threads = sum(client.nthreads().values())
    futures = {client.submit(make_part, plan, jobs, search_on, first, count, pure=False): count
               for first, count in parts(total, threads)}
    results, interruption = gathered(client, futures, shown)
    tables = tuple(_joined([part[k] for part in results], columns)
                   for k, columns in enumerate((STORM_RUN_KEYS, STORM_ROW_COLUMNS,
                                                PONDING_COLUMNS)))
    return tables, interruption


def sweep_storms(soils, wtd, storms: Sequence[Storm], request: StormRequest,
                 depression_storage, *, jobs: int, progress, pandas: bool,
                 client=None) -> StormSweepResult:
    """The runs of every soil at every water table under every storm (and
    depression storage, for a list of them), in product order, on `jobs`
    threads of the sweep engine (0: the hardware's), or in parts on a Dask
    client's workers; Ctrl-C raises SweepInterrupted with the runs
    finished, once those under way end."""
    if request.end == request.end:  # not NaN
        raise ValueError("a sweep over storms takes no end: each run ends at the later of its "
                         "storm's last step and the last of times=; give the end among times=")
    wtds = axis_values("wtd", wtd)
    check_axis("wtd", wtds)
    storages, storage = _storage_axis(depression_storage)
    repeated = _engine().duplicate_id([s.name for s in soils], wtds, [], [],
                                      storm_names=[s.name for s in storms],
                                      storages=storages or [])
    if repeated is not None:
        raise ValueError(f"every run needs its own id: {repeated}")
    for soil in soils:
        for w in wtds:
            for storm in storms:
                warn_of_storm(soil, storm, w, stacklevel=5)  # at kolvat.sweep's caller
    plan = dict(soils=[(s.to_bytes(), s.name) for s in soils], wtds=wtds, rains=[],
                setims=None, times=request.times, numerics=request.numerics,
                tolerance=request.tolerance,
                storms=[(s.name, s.starts.tolist(), s.rains.tolist()) for s in storms],
                storages=storages or [], storage=storage, storm_step_rows=request.step_rows)
    total = len(soils) * len(wtds) * len(storms) * len(storages or [0])
    with SweepProgress(total, progress) as shown:
        if client is not None:
            tables, interruption = _on_cluster(client, plan, total, jobs or 1, request.search_on,
                                               shown)
        else:
            runs, rows, interruption, ponding = _engine().sweep(
                **plan, jobs=jobs, search_on=request.search_on, progress=shown.done)
            tables = _tables(runs, rows, ponding)
    result = StormSweepResult(*tables, storms, request.times or None, pandas)
    if isinstance(interruption, KeyboardInterrupt):
        raise SweepInterrupted(result, len(tables[0]["id"]), total) from interruption
    if interruption is not None:
        raise interruption
    return result

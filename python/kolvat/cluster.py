"""Sweeps on a Dask distributed cluster (Debian python3-distributed):
the product cut into parts of consecutive runs, each part made by the
engine on a worker, and the parts' tables joined in product order, so that
the tables are those of a sweep in this process. The workers need the
kolvat package, the same version as the client's.
"""

from __future__ import annotations

from typing import Dict, List, Sequence, Tuple

import numpy as np

from .progress import SweepProgress
from .tables import ROW_COLUMNS, RUN_COLUMNS, Table, column_array, table_from_engine

# Parts for each worker thread: enough to even out parts that run longer
# than others, and to show progress as they end.
PARTS_PER_THREAD = 4


def parts(total: int, threads: int) -> List[Tuple[int, int]]:
    """(first run, run count) of each part: as many parts as
    PARTS_PER_THREAD for each thread allows, of sizes differing by one."""
    count = max(1, min(total, PARTS_PER_THREAD * max(threads, 1)))
    size, longer = divmod(total, count)
    bounds, first = [], 0
    for k in range(count):
        runs = size + (1 if k < longer else 0)
        bounds.append((first, runs))
        first += runs
    return bounds


def make_part(plan, jobs: int, search_on: bool, first: int, count: int) -> Tuple[Table, Table]:
    """One part, on a worker: its runs and rows tables."""
    from . import _kolvat

    runs, rows, interruption = _kolvat.sweep(**plan, jobs=jobs, search_on=search_on,
                                             first=first, count=count)
    if interruption is not None:
        raise interruption
    return table_from_engine(RUN_COLUMNS, runs), table_from_engine(ROW_COLUMNS, rows)


def _joined(tables: Sequence[Table], columns: Sequence[str]) -> Table:
    if not tables:  # interrupted before any part finished
        return {name: column_array(name, []) for name in columns}
    return {name: np.concatenate([table[name] for table in tables]) for name in columns}


def gathered(client, futures: Dict[object, int], progress: SweepProgress):
    """The results of the parts' futures (each with its count of runs,
    added to the progress as it ends), in their order, and None; after
    Ctrl-C, those of the parts finished, in order, and the
    KeyboardInterrupt, the other parts cancelled."""
    from distributed import as_completed

    try:
        for future in as_completed(list(futures)):
            progress.add(futures[future])
        return client.gather(list(futures)), None
    except KeyboardInterrupt as interrupted:
        finished = [future for future in futures if future.status == "finished"]
        client.cancel([future for future in futures if future not in finished])
        return client.gather(finished), interrupted
    except BaseException:
        client.cancel(list(futures))
        raise


def sweep_on(client, plan, total: int, jobs: int, search_on: bool,
             progress: SweepProgress):
    """The sweep of `plan` (the engine's sweep arguments) made on the
    client's cluster, each part on `jobs` threads of a worker: (its runs and
    rows tables, None); after Ctrl-C, the tables of the parts finished, in
    product order, and the KeyboardInterrupt, the other parts cancelled."""
    threads = sum(client.nthreads().values())
    # The plan goes with each part: soils of a few hundred bytes and the
    # axes' numbers, no more than a part's results bring back.
    futures = {client.submit(make_part, plan, jobs, search_on, first, count, pure=False): count
               for first, count in parts(total, threads)}
    results, interruption = gathered(client, futures, progress)
    tables = (_joined([runs for runs, _ in results], RUN_COLUMNS),
              _joined([rows for _, rows in results], ROW_COLUMNS))
    return tables, interruption

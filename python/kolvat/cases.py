"""The cases of a paired sweep (Monte Carlo samples and the like): a table
of runs, one a case, given as a pandas DataFrame, a dict of columns or a
list of records, each with soil, wtd and rain, and optionally setim."""

from __future__ import annotations

import math
import os
from typing import Callable, List, Mapping, Optional, Tuple

from .arguments import axis_values
from .soil import Soil
from .typed_inputs import TypedInputs

# The fields of a case; the last may be left out.
CASE_FIELDS = ("soil", "wtd", "rain", "setim")

# A case as the engine takes it: (soil index, wtd, rain, setim).
Case = Tuple[int, float, float, Optional[float]]


def _is_data_frame(cases) -> bool:
    return hasattr(cases, "to_dict") and hasattr(cases, "columns")


def _columns_of(cases: Mapping) -> None:
    """A dict of columns holds a sequence for each field; a dict of one
    run's values is refused with what to give instead."""
    for name, column in cases.items():
        if isinstance(column, (str, bytes, Soil, os.PathLike)) or not hasattr(column, "__len__"):
            raise TypeError(f"cases: a dict of columns holds a list for each field, and "
                            f"{name} is {column!r}: give lists ({{{name!r}: [{column!r}], ...}}), "
                            "or kolvat.run for one run")


def _case_records(cases) -> List[Mapping[str, object]]:
    """The cases as records: a pandas DataFrame's rows, a dict of columns
    or a sequence of mappings, each with soil, wtd and rain (and setim)."""
    if _is_data_frame(cases):
        cases = cases.to_dict(orient="list")
    if isinstance(cases, Mapping):
        _columns_of(cases)
        lengths = {len(column) for column in cases.values()}
        if len(lengths) > 1:
            raise ValueError("cases: the columns differ in length")
        names = list(cases)
        cases = [dict(zip(names, values)) for values in zip(*cases.values())]
    records = list(cases)
    if not records:
        raise ValueError("cases needs at least one case")
    for k, record in enumerate(records, 1):
        if not isinstance(record, Mapping):
            raise TypeError(f"case {k} must be a mapping of soil, wtd, rain (and setim), "
                            f"not {record!r}")
        unknown = set(record) - set(CASE_FIELDS)
        missing = [name for name in CASE_FIELDS[:3] if name not in record]
        if unknown or missing:
            raise ValueError(f"case {k}: " + "; ".join(
                ([f"no {', '.join(missing)}"] if missing else []) +
                ([f"unknown {', '.join(sorted(map(str, unknown)))}"] if unknown else []))
                + " (a case has soil, wtd, rain and optionally setim)")
    return records


def paired_cases(cases, read_soil: Callable[[object], Soil], typed: TypedInputs
                 ) -> Tuple[List[Soil], List[Case]]:
    """The soils of the cases, each read once by `read_soil`, and the cases
    as the engine takes them (soil index, wtd m, rain m/s, setim s or
    None), their rains and setims converted by `typed`, which keeps them as
    given."""
    soils: List[Soil] = []
    index: dict = {}
    made = []
    # A DataFrame's missing setim is NaN; elsewhere NaN is a number, refused
    # as kolvat.run refuses it.
    missing_is_nan = _is_data_frame(cases)
    for k, record in enumerate(_case_records(cases), 1):
        given = record["soil"]
        if not isinstance(given, (Soil, str, os.PathLike)):
            raise TypeError(f"case {k}: soil must be a Soil, a path or 'example:NAME', "
                            f"not {given!r} ({type(given).__name__})")
        key = id(given) if isinstance(given, Soil) else os.fspath(given)
        if key not in index:
            index[key] = len(soils)
            soils.append(read_soil(given))
        setim = record.get("setim")
        if missing_is_nan and isinstance(setim, float) and math.isnan(setim):
            setim = None
        numbers = [axis_values(f"case {k}: {name}", record[name])
                   for name in ("wtd", "rain")]
        if any(len(values) != 1 for values in numbers):
            raise ValueError(f"case {k}: wtd and rain are one number each")
        setim = None if setim is None else axis_values(f"case {k}: setim", setim)[0]
        made.append((index[key], numbers[0][0], typed.rains([numbers[1][0]])[0],
                     None if setim is None else typed.setims([setim])[0]))
    return soils, made

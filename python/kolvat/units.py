"""Rain and times in the units people type, converted to the SI units of
the engine and the files (m/s, s), by the factors of the engine's unit
conversions (kolvat.result_columns), which kolvat-batch grid uses too.

    kolvat.sweep(soil, wtd=1.5, rain=kolvat.units.mm_per_h([5, 10, 20]),
                 times=kolvat.units.hours([1, 2, 6]))
    kolvat.run(soil, 1.5, 18, rain_unit="mm/h")        # the same as rain=5e-6

The units: rain in m/s, cm/h, mm/h, mm/d or in/h (RAIN_UNITS), times in
s, min, h or d (TIME_UNITS). A value is converted by the engine's unit
table as typed (the shortest decimal of the number given) to the double
nearest its exact value in SI, rounded once: 18 mm/h is 5e-6 m/s, 0.3 mm/h
8.333333333333334e-08 m/s (0.3 / 3.6e6 rounds twice to
8.333333333333333e-08), 1 in/h exactly 0.0254 / 3600 m/s, 10 min 600 s;
kolvat-batch grid and the page give the same doubles. A sweep's ids show the values as typed, in
their unit (2 mm/h and 6 h make loam_w1.5_r2mmh_t6h), as kolvat-batch
grid's do.
"""

from __future__ import annotations

from typing import Iterable, List, Union

import numpy as np

# How many of each rain unit make one m/s; how many s make each time unit:
# the engine's own table, which kolvat-batch grid converts by.
from .result_columns import RAIN_UNITS, TIME_UNITS

Values = Union[float, Iterable[float]]


def _unit(units: dict, kind: str, unit: str) -> float:
    try:
        return units[unit]
    except (KeyError, TypeError):
        raise ValueError(f"{kind} must be one of {', '.join(map(repr, units))}, "
                         f"not {unit!r}") from None


def _each(values: Values, convert) -> Union[float, List[float]]:
    if np.ndim(values) == 0 and not isinstance(values, (list, tuple)):
        return convert(float(values))
    return [convert(float(v)) for v in np.ravel(np.asarray(values, dtype=float))]


def _exactly(kind: str, unit: str, factor: float, fallback):
    """The engine's conversion of a value as typed (its shortest decimal,
    the text that reads back to it) in `unit`, rounded once; the factor's
    operation where the engine is not built."""
    if factor == 1.0:
        return lambda v: v
    try:
        from . import _kolvat
    except ImportError:
        return fallback
    return lambda v: _kolvat.typed_in_si(v, kind, unit)


def rain_in_si(values: Values, unit: str = "m/s") -> Union[float, List[float]]:
    """Rain rates given in `unit` (one of RAIN_UNITS: "m/s", "cm/h", "mm/h",
    "mm/d", "in/h") in m/s."""
    per_m_s = _unit(RAIN_UNITS, "rain_unit", unit)
    return _each(values, _exactly("rain", unit, per_m_s, lambda v: v / per_m_s))


def time_in_si(values: Values, unit: str = "s") -> Union[float, List[float]]:
    """Times given in `unit` (one of TIME_UNITS: "s", "min", "h", "d") in s."""
    seconds = _unit(TIME_UNITS, "time_unit", unit)
    return _each(values, _exactly("time", unit, seconds, lambda v: v * seconds))


def mm_per_h(values: Values) -> Union[float, List[float]]:
    """Rain rates in mm/h, in m/s: one number or a list."""
    return rain_in_si(values, "mm/h")


def cm_per_h(values: Values) -> Union[float, List[float]]:
    """Rain rates in cm/h, in m/s: one number or a list."""
    return rain_in_si(values, "cm/h")


def hours(values: Values) -> Union[float, List[float]]:
    """Times in h, in s: one number or a list."""
    return time_in_si(values, "h")

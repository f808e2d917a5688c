"""`Storm`: rain that varies in time, as steps of constant intensity.

Step i rains `rains[i]` (m/s) from `starts[i]` (s) until the next step's
start; the last step rains until the run ends. Before the first step no
rain falls, and a step's rain of 0 is a dry spell. A storm is made from its
steps, from a regular interval and its intensities, or from a pandas Series
of intensities indexed by time:

    storm = kolvat.Storm([0, 30, 90], [10, 40, 0], rain_unit="mm/h", time_unit="min")
    storm = kolvat.Storm.regular(5, [2, 8, 20, 8, 2], rain_unit="mm/h", time_unit="min")
    storm = kolvat.Storm.from_series(gauge, rain_unit="mm/h")  # DatetimeIndex

Values typed in another unit are converted as the rest of the package
converts them (kolvat.units: the shortest decimal of the value, in SI,
rounded once). The steps obey the engine's rules, those of a storm file and
of the page: at least one step; every start finite, at least 0 and later
than the one before; every rain finite and at least 0. A step that breaks
one raises ValueError naming the step (from 0, its position in the lists
or the Series), its values as given and the rule.
"""

from __future__ import annotations

import datetime
import numbers
from typing import Any, Iterable, Optional, Tuple, Union

import numpy as np

from .units import rain_in_si, time_in_si

Values = Union[Iterable[float], np.ndarray]

# Nanoseconds in a second: a pandas time index counts in them.
_NS_PER_S = 1_000_000_000


def _engine():
    from . import _kolvat

    return _kolvat


def _reals(name: str, values: Any) -> np.ndarray:
    """One-dimensional float64 values from numbers (not bools, not texts)."""
    if np.ndim(values) == 0:
        values = [values]
    array = np.asarray(values)
    if array.ndim != 1 or array.dtype.kind not in "iuf" or array.dtype == np.bool_:
        raise TypeError(f"{name} must be real numbers, not {values!r}")
    return array.astype(np.float64)


def typed_text(value: float) -> str:
    """A value as its user typed it: its shortest decimal, 30 not 30.0."""
    text = repr(float(value))
    return text[:-2] if text.endswith(".0") else text


def _converted(values: np.ndarray, convert, unit: str) -> np.ndarray:
    # In SI already: the values as they are (no conversion rounds them).
    if unit in ("m/s", "s"):
        return values
    return np.asarray(convert(values, unit), dtype=np.float64).reshape(values.shape)


def _seconds_of(value: Any) -> Optional[float]:
    """A duration (datetime.timedelta, numpy timedelta64, pandas Timedelta)
    in s, rounded once from its whole count of ns or µs; None for a number."""
    if isinstance(value, np.timedelta64):
        if np.isnat(value):
            raise ValueError("the interval is not a time (NaT)")
        return int(value.astype("timedelta64[ns]").astype(np.int64)) / _NS_PER_S
    if hasattr(value, "value") and type(value).__name__ == "Timedelta":  # pandas
        return int(value.value) / _NS_PER_S
    if isinstance(value, datetime.timedelta):
        whole = (value.days * 86_400 + value.seconds) * 1_000_000 + value.microseconds
        return whole / 1_000_000
    return None


def _index_seconds(index) -> Tuple[np.ndarray, Any]:
    """The starts (s) of a Series' time index and its origin: a
    DatetimeIndex counts from its first time (the origin), a TimedeltaIndex
    from 0 (no origin). Each start is its whole count of ns, rounded once.
    None for another index."""
    import pandas as pd

    if isinstance(index, pd.DatetimeIndex):
        origin = index[0]
        elapsed = index - origin
    elif isinstance(index, pd.TimedeltaIndex):
        origin, elapsed = None, index
    else:
        return None, None
    missing = np.flatnonzero(np.asarray(elapsed.isna()))
    if len(missing):
        raise ValueError(f"storm step {missing[0]}: the start time is not a time (NaT)")
    nanoseconds = elapsed.asi8
    return np.array([int(n) / _NS_PER_S for n in nanoseconds], dtype=np.float64), origin


class Storm:
    """A storm of piecewise-constant rain.

    Attributes:
        starts: each step's start time (s), a read-only float64 array.
        rains: each step's rain (m/s), a read-only float64 array.
        name: what a sweep's ids and a picture's title call the storm.
        origin: the time of the first index of the pandas Series it was
            made from (a pandas Timestamp), that of the start time 0; None
            for a storm made otherwise.

    Storm(starts, rains, rain_unit="m/s", time_unit="s", name="storm")
    makes one from its steps: start times in time_unit (one of
    kolvat.result_columns.TIME_UNITS) and rains in rain_unit (RAIN_UNITS).
    """

    def __init__(self, starts: Values, rains: Values, *, rain_unit: str = "m/s",
                 time_unit: str = "s", name: str = "storm") -> None:
        typed_starts, typed_rains = _reals("starts", starts), _reals("rains", rains)
        if len(typed_starts) != len(typed_rains):
            raise ValueError(f"a storm needs one start time for each rain, not "
                             f"{len(typed_starts)} start times and {len(typed_rains)} rains")
        si_starts = _converted(typed_starts, time_in_si, time_unit)
        si_rains = _converted(typed_rains, rain_in_si, rain_unit)
        self._make(si_starts, si_rains, name,
                   lambda i: (f"start {typed_text(typed_starts[i])} {time_unit}, "
                              f"rain {typed_text(typed_rains[i])} {rain_unit}"))

    def _make(self, starts: np.ndarray, rains: np.ndarray, name: str, shown,
              origin: Any = None) -> None:
        if not isinstance(name, str) or not name:
            raise TypeError(f"a storm's name must be a non-empty str, not {name!r}")
        broken = _engine().storm_error(starts, rains)
        if broken is not None:
            step, rule = broken
            given = f" ({shown(step)})" if step < len(starts) else ""
            raise ValueError(f"storm step {step}{given}: {rule}")
        self._starts = np.array(starts, dtype=np.float64)
        self._rains = np.array(rains, dtype=np.float64)
        self._starts.setflags(write=False)
        self._rains.setflags(write=False)
        self.name = name
        self.origin = origin

    @classmethod
    def _of_si(cls, starts: np.ndarray, rains: np.ndarray, name: str, shown,
               origin: Any = None) -> "Storm":
        storm = cls.__new__(cls)
        storm._make(starts, rains, name, shown, origin)
        return storm

    @classmethod
    def from_steps(cls, starts: Values, rains: Values, *, rain_unit: str = "m/s",
                   time_unit: str = "s", name: str = "storm") -> "Storm":
        """The storm of these steps: `Storm(starts, rains, ...)`."""
        return cls(starts, rains, rain_unit=rain_unit, time_unit=time_unit, name=name)

    @classmethod
    def regular(cls, interval: Any, rains: Values, *, rain_unit: str = "m/s",
                time_unit: str = "s", name: str = "storm") -> "Storm":
        """One step of `interval` per rain, from 0: step i starts at
        i * interval, rounded once. The interval is a number in time_unit,
        or a duration (datetime.timedelta, numpy.timedelta64, pandas
        Timedelta); it must be finite and positive."""
        seconds = _seconds_of(interval)
        interval_shown = f"interval {interval}"
        if seconds is None:
            if not isinstance(interval, numbers.Real) or isinstance(interval, bool):
                raise TypeError(f"the interval must be a real number or a duration, "
                                f"not {interval!r}")
            seconds = float(time_in_si(float(interval), time_unit))
            interval_shown = f"interval {typed_text(interval)} {time_unit}"
        typed_rains = _reals("rains", rains)
        si_rains = _converted(typed_rains, rain_in_si, rain_unit)
        made = _engine().storm_regular_starts(seconds, si_rains)
        if isinstance(made, tuple):
            step, rule = made
            shown = (interval_shown if rule.startswith("the interval")
                     else f"rain {typed_text(typed_rains[step])} {rain_unit}")
            raise ValueError(f"storm step {step} ({shown}): {rule}")
        return cls._of_si(np.asarray(made, dtype=np.float64), si_rains, name,
                          lambda i: f"rain {typed_text(typed_rains[i])} {rain_unit}")

    @classmethod
    def constant(cls, rain: float, *, rain_unit: str = "m/s", name: str = "storm") -> "Storm":
        """A constant rain from 0: a storm of one step, whose run is the
        constant-rain run's. The rain must be finite and positive (a
        constant-rain run's rain of 0 is a surface ponded from the start,
        which no storm is)."""
        typed = _reals("rain", rain)
        if len(typed) != 1:
            raise TypeError(f"rain must be one real number, not {rain!r}")
        si = _converted(typed, rain_in_si, rain_unit)
        if not (np.isfinite(si[0]) and si[0] > 0.0):
            raise ValueError(f"storm step 0 (rain {typed_text(typed[0])} {rain_unit}): "
                             "a constant rain must be a finite positive number")
        return cls._of_si(np.zeros(1), si, name,
                          lambda i: f"rain {typed_text(typed[i])} {rain_unit}")

    @classmethod
    def from_series(cls, series, *, rain_unit: str = "m/s", time_unit: Optional[str] = None,
                    name: Optional[str] = None) -> "Storm":
        """A storm from a pandas Series of rains (in rain_unit), each the
        intensity of the step that starts at its index: a DatetimeIndex
        counts from its first time (kept as `origin`), a TimedeltaIndex
        from 0, and a numeric index gives times in time_unit (default s).
        time_unit is refused for a time index, which carries its own unit.
        A rain recorded as a depth per interval (mm in each 5 min) is an
        intensity once divided by its interval. The name is the Series'
        when it has one."""
        import pandas as pd

        if not isinstance(series, pd.Series):
            raise TypeError(f"from_series needs a pandas Series, not {type(series).__name__}")
        if name is None:
            name = str(series.name) if series.name is not None else "storm"
        if len(series) == 0:
            raise ValueError("storm step 0: a storm needs at least one step")
        starts, origin = _index_seconds(series.index)
        if starts is not None and time_unit is not None:
            raise ValueError(f"time_unit={time_unit!r} is for a numeric index: a Series with "
                             f"a {type(series.index).__name__} carries its own times")
        typed_rains = _reals("the Series' values", series.to_numpy())
        if starts is None:
            unit = "s" if time_unit is None else time_unit
            typed_starts = _reals("the Series' index", series.index.to_numpy())
            starts = _converted(typed_starts, time_in_si, unit)
            shown_start = lambda i: f"start {typed_text(typed_starts[i])} {unit}"  # noqa: E731
        else:
            shown_start = lambda i: f"at {series.index[i]}"  # noqa: E731
        si_rains = _converted(typed_rains, rain_in_si, rain_unit)
        def shown(i: int) -> str:
            return f"{shown_start(i)}, rain {typed_text(typed_rains[i])} {rain_unit}"

        return cls._of_si(starts, si_rains, name, shown, origin)

    @classmethod
    def from_file(cls, path, *, name: Optional[str] = None) -> "Storm":
        """A storm file, as kolvat-batch reads a manifest's storm: a
        two-column CSV under a header naming its units (time_s,rain_m_s,
        time_min,rain_mm_h, ...; docs/result-columns.md), each line a step,
        converted once as typed. The name is the file's stem (as a grid's
        ids name it) unless given. A file that is missing, not a regular
        file, over 64 MiB, or breaks a rule raises ValueError naming the
        file, the line and the rule."""
        import os

        path = os.fsdecode(path)
        starts, rains = _engine().storm_file_steps(path)
        if name is None:
            name = os.path.splitext(os.path.basename(path))[0]
        return cls._of_si(np.asarray(starts, dtype=np.float64),
                          np.asarray(rains, dtype=np.float64), name, lambda i: "")

    @property
    def starts(self) -> np.ndarray:
        return self._starts

    @property
    def rains(self) -> np.ndarray:
        return self._rains

    def __len__(self) -> int:
        return len(self._starts)

    def rain_at(self, t):
        """The rain (m/s) at times t (s): that of the last step starting at
        or before t, 0 before the first; a float for a number, an array for
        an array."""
        t = np.asarray(t, dtype=np.float64)
        at = np.searchsorted(self._starts, t, side="right") - 1
        rain = np.where(at >= 0, self._rains[np.maximum(at, 0)], 0.0)
        return float(rain) if rain.ndim == 0 else rain

    def depth(self, t):
        """The rain fallen (m) from 0 to times t (s), step by step."""
        t = np.asarray(t, dtype=np.float64)
        ends = np.append(self._starts[1:], np.inf)
        lasted = np.clip(t[..., None] - self._starts, 0.0, ends - self._starts)
        fallen = (lasted * self._rains).sum(axis=-1)
        return float(fallen) if fallen.ndim == 0 else fallen

    def to_pandas(self):
        """The steps as a pandas Series of rains (m/s) named rain_m_s,
        indexed by their start times: Timestamps from the origin when the
        storm has one, else a TimedeltaIndex."""
        import pandas as pd

        elapsed = pd.to_timedelta(self._starts, unit="s")
        index = elapsed + self.origin if self.origin is not None else pd.TimedeltaIndex(elapsed)
        return pd.Series(self._rains, index=index, name="rain_m_s")

    def __eq__(self, other: object) -> bool:
        if not isinstance(other, Storm):
            return NotImplemented
        return (np.array_equal(self._starts, other._starts)
                and np.array_equal(self._rains, other._rains))

    __hash__ = None  # type: ignore[assignment]

    def __reduce__(self):
        return (_restored, (self._starts.tolist(), self._rains.tolist(), self.name, self.origin))

    def __repr__(self) -> str:
        last = f", last at {self._starts[-1]:g} s" if len(self) > 1 else ""
        peak = float(self._rains.max())
        return f"Storm({self.name!r}, {len(self)} steps{last}, peak {peak:g} m/s)"


def _restored(starts, rains, name, origin) -> Storm:
    return Storm._of_si(np.asarray(starts, dtype=np.float64),
                        np.asarray(rains, dtype=np.float64), name, lambda i: "", origin)


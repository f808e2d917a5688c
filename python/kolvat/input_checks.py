"""The engine's input checks, as Python raises and warns them: a rule
broken by a soil or by a run's numbers is a ValueError, and an input that
runs but not as its user may expect is a warning of kolvat's own category,
chosen by the finding's field: the water table (WTD) a WaterTableWarning,
a run's rain or time an ImplausibleInputWarning, a soil's own values a
MisreadWarning (decimal commas, another separator). The findings, and
their texts, are the engine's: kolvat and kolvat-batch give the same."""

from __future__ import annotations

import warnings
from typing import Optional, Sequence


class InputWarning(UserWarning):
    """An input that runs, but not as its user may expect; the category of
    every warning of kolvat's input checks."""


class WaterTableWarning(InputWarning):
    """A water table at or below 10 m (or above the surface), at which the
    parameter file's curve records are not read and the soil runs without
    its curves."""


class ImplausibleInputWarning(InputWarning):
    """A run's number that runs but is beyond what nature gives: a rain
    above 1e-3 m/s (3,600 mm/h) or below 1e-12 m/s, often one typed in
    another unit (mm/h where m/s is taken) or given a rain_unit it was not
    in."""


class MisreadWarning(InputWarning):
    """A parameter file that reads, but looks written for another reader:
    decimal commas ("0,43", which the free-form reader takes as two
    values) or another separator (semicolons, tabs)."""


# The fields of a run's numbers and of the water table, as the findings
# name them; every other field is one of the soil's values.
_WATER_TABLE = "WTD"
_RUN_NUMBERS = ("rain", "setim")


def category_of(field: str) -> type:
    """The warning category of a finding of `field`."""
    if field == _WATER_TABLE:
        return WaterTableWarning
    if field in _RUN_NUMBERS:
        return ImplausibleInputWarning
    return MisreadWarning


def _engine():
    from . import _kolvat

    return _kolvat


def _errors(findings) -> list:
    return [text for severity, _field, _value, text in findings if severity == "error"]


def _warn(findings, fields, stacklevel: int, given: Optional[str] = None) -> None:
    """Warns of each warning finding of `fields` (None: of any field but
    the run's numbers and the water table), `given` added to a rain's."""
    for severity, field, _value, text in findings:
        if severity != "warning":
            continue
        if fields is None and (field == _WATER_TABLE or field in _RUN_NUMBERS):
            continue
        if fields is not None and field not in fields:
            continue
        if given and field == "rain":
            text = f"{text} ({given})"
        warnings.warn(text, category_of(field), stacklevel=stacklevel + 1)


def check_soil(data: bytes, name: str, stacklevel: int = 3) -> None:
    """Raises ValueError naming each rule the soil breaks (ksat <= 0,
    ths > 1, thr >= ths, alpha <= 0, van Genuchten n <= 1, m outside
    (0, 1], a NaN or infinite value); warns (MisreadWarning) of a soil that
    looks misread."""
    findings = _engine().soil_findings(data)
    errors = _errors(findings)
    if errors:
        raise ValueError(f"soil {name!r} breaks the input checks: " + "; ".join(errors)
                         + " (check=False runs it anyway)")
    _warn(findings, None, stacklevel)


def check_numbers(wtd: float, rain: float, setim: Optional[float]) -> None:
    """Raises ValueError naming a NaN or infinite number, or a negative rain
    or setim."""
    errors = _errors(_engine().number_findings(wtd, rain, setim))
    if errors:
        raise ValueError("; ".join(errors))


def check_axis(number: str, values: Sequence[float]) -> None:
    """check_numbers for every value of one number ("wtd", "rain" or
    "setim") of a sweep, in one call: the first value that breaks its rule
    raises, as check_numbers would."""
    error = _engine().first_number_error(number, values)
    if error is not None:
        raise ValueError(error)


def warn_of_water_table(data: bytes, wtd: float, single_time: bool, stacklevel: int = 3) -> None:
    """Warns (WaterTableWarning) when the soil has a water-table record and
    the depth is one at which its curve records are not read. The soil's
    own errors are its constructor's to raise."""
    findings = _engine().run_findings(data, wtd, 0.0, 0.0 if single_time else None)
    _warn(findings, (_WATER_TABLE,), stacklevel)


# A depth within [0, 10) m, at which a rain's findings are asked for alone.
_CHECKING_WTD = 1.0


def warn_of_rain(data: bytes, rain: float, rain_unit: str, given: float,
                 stacklevel: int = 3) -> None:
    """Warns (ImplausibleInputWarning) of a rain (m/s) beyond the plausible,
    saying what was typed when it was given in another unit."""
    findings = _engine().run_findings(data, _CHECKING_WTD, rain, None)
    typed = f"given as {given!r} {rain_unit}" if rain_unit != "m/s" else None
    _warn(findings, ("rain",), stacklevel, typed)

"""The engine's input checks, as Python raises and warns them: a rule
broken by a soil or by a run's numbers is a ValueError, and a water table at
which the soil's curves are not read is an InputWarning."""

from __future__ import annotations

import warnings
from typing import Optional


class InputWarning(UserWarning):
    """An input that runs, but not as its user may expect: a water table at
    or below 10 m (or above the surface), at which the parameter file's
    curve records are not read and the soil runs without its curves."""


def _engine():
    from . import _kolvat

    return _kolvat


def _errors(findings) -> list:
    return [text for severity, _field, _value, text in findings if severity == "error"]


def check_soil(data: bytes, name: str) -> None:
    """Raises ValueError naming each rule the soil breaks (ksat <= 0,
    ths > 1, thr >= ths, alpha <= 0, van Genuchten n <= 1, m outside
    (0, 1], a NaN or infinite value)."""
    errors = _errors(_engine().soil_findings(data))
    if errors:
        raise ValueError(f"soil {name!r} breaks the input checks: " + "; ".join(errors)
                         + " (check=False runs it anyway)")


def check_numbers(wtd: float, rain: float, setim: Optional[float]) -> None:
    """Raises ValueError naming a NaN or infinite number, or a negative rain
    or setim."""
    errors = _errors(_engine().number_findings(wtd, rain, setim))
    if errors:
        raise ValueError("; ".join(errors))


def warn_of_water_table(data: bytes, wtd: float, single_time: bool, stacklevel: int = 3) -> None:
    """Warns (InputWarning) when the soil has a water-table record and the
    depth is one at which its curve records are not read. The soil's own
    errors are its constructor's to raise."""
    findings = _engine().run_findings(data, wtd, 0.0, 0.0 if single_time else None)
    for severity, _field, _value, text in findings:
        if severity == "warning":
            warnings.warn(text, InputWarning, stacklevel=stacklevel)

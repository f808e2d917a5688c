"""What every curve class shares: its fields checked as real numbers, and the
defaults of the fields left as None filled in by the engine, from the kind's
description."""

from __future__ import annotations

from dataclasses import MISSING, fields
from typing import ClassVar, Dict

from .arguments import real


class Curve:
    """A curve kind's parameters (kolvat/curve_classes.py). `kind` is the
    engine's name of the kind, `role` "retention" or "conductivity"."""

    kind: ClassVar[str]
    role: ClassVar[str]

    def __post_init__(self) -> None:
        # Every field a real number, kept as a float: a bool or a text is a
        # mix-up, never a value.
        given = {}
        for field in fields(self):
            value = getattr(self, field.name)
            if value is not None or field.default is MISSING:
                given[field.name] = real(f"{type(self).__name__}.{field.name}", value)
        from . import _kolvat

        complete = _kolvat.complete_curve(self.kind, given)
        for field in fields(self):
            object.__setattr__(self, field.name, complete[field.name])

    def values(self) -> Dict[str, object]:
        """{"curve": kind, each field: value}, as the engine takes a curve."""
        return {"curve": self.kind, **{f.name: getattr(self, f.name) for f in fields(self)}}

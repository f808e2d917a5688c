"""The errors of a read that ends a run."""

from __future__ import annotations

import re
from typing import Optional

# The place of a failed read, when the diagnostic names it:
# "..., record R, column C, at 'TEXT'".
_PLACE = re.compile(r", record (\d+), column (\d+)(?:, at '(.*)')?$")


class ReadError(Exception):
    """A read that ends the run, with the executable's diagnostic.

    Attributes:
        status: the diagnostic number, which is the executable's exit status
            (24 end of file, 29 not found, 39 unreadable, 59 a word where a
            number belongs, 64 a number that does not convert).
        diagnostic: the line the executable writes to standard error.
        record: the 1-based record (line) of the failed read, when known.
        column: the 1-based column in that record, when known.
        text: the offending text, when known.
    """

    def __init__(self, status: int, diagnostic: str, record: Optional[int] = None,
                 column: Optional[int] = None, text: Optional[str] = None) -> None:
        super().__init__(diagnostic)
        place = _PLACE.search(diagnostic)
        if place and record is None:
            record, column = int(place.group(1)), int(place.group(2))
            text = place.group(3) if text is None else text
        self.status = status
        self.diagnostic = diagnostic
        self.record = record
        self.column = column
        self.text = text

    def __reduce__(self):
        return (type(self), (self.status, self.diagnostic, self.record, self.column, self.text))


class ParameterFileError(ReadError):
    """The parameter file is missing or unreadable, a value in it does not
    convert, or it ends too early."""


class ArgumentError(ReadError, ValueError):
    """A run's wtd, rain or setim given as text does not read as a number."""

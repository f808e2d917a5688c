"""The error a parameter file (or a run's arguments) can raise."""

from __future__ import annotations

from typing import Optional


class ParameterFileError(Exception):
    """A read that ends the run: the file is missing or unreadable, a value
    does not convert, or the file ends too early.

    Attributes:
        status: the diagnostic number, which is the executable's exit status
            (24 end of file, 29 not found, 39 unreadable, 59 a word where a
            number belongs, 64 a number that does not convert).
        diagnostic: the line the executable writes to standard error.
        record: the 1-based record (line) where the read failed, or None.
        column: the 1-based column in that record, or None.
        text: the offending text, or None.
    """

    def __init__(self, status: int, diagnostic: str, record: Optional[int] = None,
                 column: Optional[int] = None, text: Optional[str] = None) -> None:
        super().__init__(diagnostic)
        self.status = status
        self.diagnostic = diagnostic
        self.record = record
        self.column = column
        self.text = text

"""The errors of a read that ends a run."""

from __future__ import annotations

import re
from typing import Optional

# The place of a failed read, as the diagnostic names it: "record R" (or
# "after record R" at an end of file, or "record R of FILE" for a value read
# through the line buffer), "column C", "argument K" for the command line,
# and "at 'TEXT'" with bytes outside printable ASCII shown as \xNN.
_RECORD = re.compile(r", (?:after )?record (\d+)")
_COLUMN = re.compile(r", column (\d+)")
_ARGUMENT = re.compile(r", argument (\d+)")
_TEXT = re.compile(r", at '(.*)'(?: \(.*\))?$")
_ESCAPED = re.compile(r"\\x([0-9A-F]{2})")


def _number(pattern: "re.Pattern[str]", diagnostic: str) -> Optional[int]:
    found = pattern.search(diagnostic)
    return int(found.group(1)) if found else None


def _offending_text(diagnostic: str) -> Optional[str]:
    found = _TEXT.search(diagnostic)
    if not found:
        return None
    return _ESCAPED.sub(lambda m: chr(int(m.group(1), 16)), found.group(1))


class ReadError(Exception):
    """A read that ends the run, with the executable's diagnostic.

    Attributes:
        status: the diagnostic number, which is the executable's exit status
            (24 end of file, 29 not found, 39 unreadable, 59 a word where a
            number belongs, 64 a number that does not convert).
        diagnostic: the line the executable writes to standard error.
        record: the 1-based record (line) of the parameter file where the read
            failed (at an end of file: the last record), when named.
        column: the 1-based column of the offending value, when named.
        text: the offending value as it stands in the file, when named.
    """

    def __init__(self, status: int, diagnostic: str, record: Optional[int] = None,
                 column: Optional[int] = None, text: Optional[str] = None) -> None:
        super().__init__(diagnostic)
        self.status = status
        self.diagnostic = diagnostic
        self.record = _number(_RECORD, diagnostic) if record is None else record
        self.column = _number(_COLUMN, diagnostic) if column is None else column
        self.text = _offending_text(diagnostic) if text is None else text

    @property
    def number(self) -> int:
        """The diagnostic number (the same as `status`)."""
        return self.status

    def __reduce__(self):
        return (type(self), (self.status, self.diagnostic, self.record, self.column, self.text))


class ParameterFileError(ReadError):
    """The parameter file is missing or unreadable, a value in it does not
    convert, or it ends too early."""


class ArgumentError(ReadError, ValueError):
    """A run's wtd, rain or setim given as text does not read as a number.

    Attributes (besides those of ReadError): argument, the 1-based argument
    (1 wtd, 2 rain, 3 setim) that failed, when the diagnostic names it.
    """

    def __init__(self, status: int, diagnostic: str, record: Optional[int] = None,
                 column: Optional[int] = None, text: Optional[str] = None) -> None:
        super().__init__(status, diagnostic, record, column, text)
        self.argument = _number(_ARGUMENT, diagnostic)

"""The numbers a caller gives: real numbers (NumPy's scalars among them) as
they are, and for a run's water-table depth, rain and time a text that is
exactly one number, read as the command line reads it ("1.5D+2" and "1.5-3"
are numbers). Anything else raises TypeError or ValueError naming the value,
before any run.

A text holds one number only when it is made of letters, digits, '.', '+'
and '-': the free-form reader would also take blanks, commas, slashes and
repeat counts ("1,2", "1.5/", "2*1.5"), which would let one value set
another or vanish, so such texts are refused, as the batch manifest
refuses them.
"""

from __future__ import annotations

import numbers
import re
from typing import Iterable, List, Optional, Tuple, Union

import numpy as np

Number = Union[float, int, str]

_ONE_NUMBER = re.compile(r"[A-Za-z0-9.+-]+")


def _engine():
    from . import _kolvat

    return _kolvat


def _is_real(value: object) -> bool:
    return isinstance(value, numbers.Real) and not isinstance(value, (bool, np.bool_))


def _type_error(name: str, value: object, what: str) -> TypeError:
    return TypeError(f"{name} must be {what}, not {value!r} ({type(value).__name__})")


def real(name: str, value: object) -> float:
    """`value` as a float when it is a real number (an int, a float, a
    NumPy scalar; not a bool, not a text)."""
    if not _is_real(value):
        raise _type_error(name, value, "a real number")
    return _as_float(name, value)


def _as_float(name: str, value: object) -> float:
    """A real number as a double; one beyond the doubles (an int such as
    10**400) is a ValueError naming it, not a bare OverflowError."""
    try:
        return float(value)
    except OverflowError:
        shown = (f"an integer of {len(str(abs(int(value))))} digits"
                 if isinstance(value, numbers.Integral) and int(value).bit_length() < 14000
                 else "a number")
        raise ValueError(f"{name}: {shown} is beyond the range of a double "
                         "(at most about 1.8e308)") from None


def _one_number_text(name: str, text: str) -> str:
    if not _ONE_NUMBER.fullmatch(text):
        raise ValueError(f"{name}: {text!r} is not one number")
    return text


def _text_of(name: str, value: object) -> str:
    """The text the command line would be given for `value`."""
    if isinstance(value, str):
        return _one_number_text(name, value)
    if _is_real(value):
        return repr(_as_float(name, value))
    raise _type_error(name, value, "a real number or the text of one")


def run_numbers(wtd: Number, rain: Number, setim: Optional[Number]
                ) -> Tuple[float, float, Optional[float]]:
    """The three numbers of a run. Real numbers are taken as they are;
    with a text among them, all three are read as `kolvat WTD RAIN [SETIM]`
    reads them (raising ArgumentError, with the diagnostic, for a word
    that is not a number)."""
    named = [("wtd", wtd), ("rain", rain)] + ([] if setim is None else [("setim", setim)])
    texts = [_text_of(name, value) for name, value in named]
    if not any(isinstance(value, str) for _, value in named):
        wtd, rain = _as_float("wtd", wtd), _as_float("rain", rain)
        return wtd, rain, None if setim is None else _as_float("setim", setim)
    return tuple(_engine().read_arguments(texts))


def axis_values(name: str, values: Union[Number, Iterable[Number]]) -> List[float]:
    """The values of one axis of a sweep: one number or many, each a real
    number or the text of one."""
    if isinstance(values, np.ndarray):
        given: List[object] = list(values.ravel())
    elif isinstance(values, (str, bytes)) or not isinstance(values, Iterable):
        given = [values]
    else:
        given = list(values)
    if not given:
        raise ValueError(f"{name} needs at least one value")
    return [_axis_value(name, value) for value in given]


def _axis_value(name: str, value: object) -> float:
    if type(value) is float:  # the common case, without the checks of real()
        return value
    if not isinstance(value, str):
        return real(name, value)
    text = _one_number_text(name, value)
    try:
        return _engine().read_arguments([text, text])[0]
    except ValueError as error:
        raise ValueError(f"{name}: {text!r} is not a number ({error})") from None


def count(name: str, value: object) -> int:
    """A whole number of at least 1 (an int or a NumPy integer; not a bool,
    not 2.7)."""
    if not isinstance(value, numbers.Integral) or isinstance(value, (bool, np.bool_)):
        raise _type_error(name, value, "a whole number")
    if value < 1:
        raise ValueError(f"{name} must be at least 1, not {value}")
    return int(value)

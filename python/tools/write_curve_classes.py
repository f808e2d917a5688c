#!/usr/bin/env python3
"""Writes the package's kolvat/curve_classes.py from the engine's curve
descriptions (each kind's file in src/soil): one frozen dataclass a kind,
its fields, units and defaults as the engine describes them.

    PYTHONPATH=build/dev/python python3 python/tools/write_curve_classes.py
    PYTHONPATH=build/dev/python python3 python/tools/write_curve_classes.py --check

The compiled module kolvat/_kolvat of the build on PYTHONPATH gives the
descriptions; it is loaded alone, so that the package around it need not
import. With --check nothing is written, and the exit status is 1 when the
file differs.
"""

import sys
import textwrap
from pathlib import Path

from built_engine import built_engine

SOURCE = Path(__file__).resolve().parents[2]
PYTHON_MODULE = SOURCE / "python" / "kolvat" / "curve_classes.py"
NOTE = ("Generated from the curve descriptions of src/soil by "
        "python/tools/write_curve_classes.py: do not edit, run that script again.")


def _field_words(field) -> str:
    unit = field["unit"] or "-"
    symbol = "" if field["symbol"] == field["name"] else f'{field["symbol"]}, '
    default = "" if field["default"] is None else f', default {field["default"]}'
    return f'{field["name"]}: {symbol}{unit}{default}'


def _class(kind) -> str:
    fields = kind["fields"]
    doc = kind["formula"] + "."
    words = "; ".join(_field_words(f) for f in fields) + "."
    if not kind["has_record"]:
        words += (" The parameter file has no record for it: a soil read from a file has it"
                  " only with the zeros the file does not set.")
    body = textwrap.fill(doc, 80, initial_indent='    """', subsequent_indent="    ")
    body += "\n\n" + textwrap.fill(words, 80, initial_indent="    ", subsequent_indent="    ")
    lines = [
        "",
        "",
        "@dataclass(frozen=True)",
        f'class {kind["class_name"]}(Curve):',
        body + '"""',
        "",
        f'    kind: ClassVar[str] = "{kind["name"]}"',
        f'    role: ClassVar[str] = "{kind["role"]}"',
    ]
    for field in fields:
        if field["default"] is None:
            lines.append(f'    {field["name"]}: float')
        else:
            lines.append(f'    {field["name"]}: Optional[float] = None')
    return "\n".join(lines) + "\n"


def python_module(kinds) -> str:
    classes = "".join(_class(kind) for kind in kinds)
    names = textwrap.fill(", ".join(f'"{kind["class_name"]}"' for kind in kinds), 88,
                          subsequent_indent="    ")
    return f'''"""The curve kinds of a soil, one frozen dataclass a kind, with the names,
units and defaults of the engine's descriptions (a default left as None is
filled in by the engine when the curve is made).

{textwrap.fill(NOTE, 76)}
"""

from __future__ import annotations

from dataclasses import dataclass
from typing import ClassVar, Optional

from .curve_base import Curve

__all__ = [
    {names},
]
{classes}'''


def main(argv) -> int:
    text = python_module(built_engine().curve_kinds())
    if "--check" in argv:
        if PYTHON_MODULE.read_text() != text:
            print(f"{PYTHON_MODULE} is behind the curve descriptions: run {Path(__file__).name}",
                  file=sys.stderr)
            return 1
        return 0
    PYTHON_MODULE.write_text(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

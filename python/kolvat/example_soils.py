"""The soils shipped with kolvat, found by name in the installed package
(kolvat/soils/NAME/kolvat.iso, with the README.md that names its sources):
the twelve USDA textures with van Genuchten-Mualem curves, five
Brooks-Corey soils with the power-law conductivity and one Gardner soil.
"""

from __future__ import annotations

import difflib
from importlib import resources
from typing import Dict, List

PARAMETER_FILE = "kolvat.iso"
SOURCES_FILE = "README.md"


def _folder():
    return resources.files(__package__) / "soils"


def folder() -> str:
    """The folder of the shipped soils (NAME/kolvat.iso under it)."""
    return str(_folder())


def names() -> List[str]:
    """The names of the shipped soils, in alphabetical order."""
    folder = _folder()
    if not folder.is_dir():
        return []
    return sorted(entry.name for entry in folder.iterdir()
                  if (entry / PARAMETER_FILE).is_file())


def sources() -> Dict[str, str]:
    """Each shipped soil's name and the sentence that gives its sources."""
    return {name: (_folder() / name / SOURCES_FILE).read_text(encoding="utf-8").strip()
            for name in names()}


def parameter_file(name: str):
    """The shipped parameter file of soil `name` (a path in the package).
    An unknown name raises ValueError naming the closest ones."""
    if not isinstance(name, str):
        raise TypeError(f"a soil's name is a str, not {name!r} ({type(name).__name__})")
    known = names()
    if name not in known:
        close = difflib.get_close_matches(name, known, n=3)
        hint = f"; did you mean {' or '.join(close)}?" if close else ""
        raise ValueError(f"no shipped soil is called {name!r}{hint} "
                         f"(the shipped soils: {', '.join(known)})")
    return _folder() / name / PARAMETER_FILE

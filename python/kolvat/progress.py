"""The progress of a long sweep: a tqdm bar (Debian python3-tqdm) in a
terminal or in a notebook, as kolvat-batch shows its progress line.

progress=None (the default) shows the bar when tqdm is installed, standard
error is a terminal or the sweep runs in a notebook, and the sweep lasts
long enough to want one; True shows it whatever the output (and needs
tqdm); False never shows it.
"""

from __future__ import annotations

import sys
from typing import Optional

# A sweep shorter than this shows no bar unless asked to.
QUIET_SECONDS = 1.0


def _in_notebook() -> bool:
    ipython = sys.modules.get("IPython")
    shell = ipython.get_ipython() if ipython is not None else None
    return type(shell).__name__ == "ZMQInteractiveShell"


def _at_a_terminal() -> bool:
    isatty = getattr(sys.stderr, "isatty", None)
    return bool(isatty and isatty())


def _bar_class():
    try:
        from tqdm.auto import tqdm
    except ImportError:
        return None
    return tqdm


class SweepProgress:
    """Runs done of a sweep's total, shown or not as `shown` asks."""

    def __init__(self, total: int, shown: Optional[bool]) -> None:
        if shown not in (None, True, False):
            raise TypeError(f"progress must be None, True or False, not {shown!r}")
        self._bar = None
        if shown is False:
            return
        bar = _bar_class()
        if bar is None:
            if shown:
                raise ImportError("progress=True needs tqdm (Debian: python3-tqdm)")
            return
        if shown is None and not (_at_a_terminal() or _in_notebook()):
            return
        self._bar = bar(total=total, unit="run", desc="kolvat.sweep", dynamic_ncols=True,
                        delay=QUIET_SECONDS if shown is None else 0.0)

    def done(self, runs: int) -> None:
        """`runs` of the total are done."""
        if self._bar is not None:
            self._bar.update(runs - self._bar.n)

    def add(self, runs: int) -> None:
        """`runs` more are done."""
        if self._bar is not None:
            self._bar.update(runs)

    def close(self) -> None:
        if self._bar is not None:
            self._bar.close()

    def __enter__(self) -> "SweepProgress":
        return self

    def __exit__(self, *exception) -> None:
        self.close()

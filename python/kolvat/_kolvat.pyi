"""Type stubs of the compiled engine (used through kolvat.run, kolvat.sweep,
kolvat.Soil and kolvat.read_report; not a public interface)."""

from typing import Callable, Dict, List, Optional, Sequence, Tuple

import numpy as np

def read_parameter_file(path: str) -> Tuple[bytes, Dict[str, object]]:
    """Reads a parameter file: its bytes and its values by the engine's names
    (SI units). Raises kolvat.ParameterFileError."""

def check_parameter_text(text: bytes, name: str) -> Dict[str, object]:
    """Reads parameter-file text: its values. Raises kolvat.ParameterFileError."""

def soil_findings(text: bytes) -> List[Tuple[str, str, float, str]]:
    """The input checks' errors of a soil's text: (severity, field, value, text)."""

def number_findings(wtd: float, rain: float,
                    setim: Optional[float]) -> List[Tuple[str, str, float, str]]:
    """The input checks' errors of a run's numbers."""

def run_findings(text: bytes, wtd: float, rain: float,
                 setim: Optional[float]) -> List[Tuple[str, str, float, str]]:
    """The input checks' findings of a run: its numbers, then its soil and water table."""

def read_arguments(texts: Sequence[str]) -> Tuple[float, float, Optional[float]]:
    """Reads two or three argument texts as the command line does:
    (wtd m, rain m/s, setim s or None). Raises kolvat.ArgumentError."""

def run(text: bytes, wtd: float, rain: float, setim: Optional[float],
        search_on: bool, times: Sequence[float] = (), numerics: str = "fixed",
        tolerance: float = 1e-10) -> Dict[str, object]:
    """One run: status, code, message, milestones (the milestone columns of
    the result schema, NaN where one does not exist) or None, ponding (the
    case's name) or None, warnings, rows (the rows columns of the result
    schema) and the report's bytes, numerics and error_estimate (None for
    the fixed rule); with times, the rows at those times (s) and an empty
    report."""

def sweep(soils: Sequence[Tuple[bytes, str]], wtds: Sequence[float],
          rains: Sequence[float], setims: Optional[Sequence[float]], jobs: int,
          search_on: bool, first: Optional[int] = None, count: Optional[int] = None,
          progress: Optional[Callable[[int], object]] = None,
          cases: Sequence[Tuple[int, float, float, Optional[float]]] = (),
          times: Sequence[float] = (), numerics: str = "fixed", tolerance: float = 1e-10
          ) -> Tuple[Dict[str, object], Dict[str, object]]:
    """The runs of the product, or of the cases (soil index, wtd, rain,
    setim) when given, each with its rows at `times` (s) when given, on
    `jobs` threads (0: all hardware threads), or the `count` runs from
    index `first` of them: the runs columns and the
    rows columns of the result schema; letters as bytes, and a text column
    of the rows as (its texts once a run, the count of rows of each run).
    `progress`, when given, is called with the number of runs done as they
    are done; an exception it raises stops the sweep."""

def duplicate_id(soil_names: Sequence[str], wtds: Sequence[float], rains: Sequence[float],
                 setims: Sequence[float],
                 cases: Sequence[Tuple[int, float, float, Optional[float]]] = ()
                 ) -> Optional[str]:
    """Why two runs of the product, or two cases, would share an id (names
    alike once made safe for ids, a value given twice, cases alike), or
    None."""

def table_times(tw: float, count: int) -> np.ndarray:
    """The first `count` times (s) of a table whose front reaches zsat at tw (s)."""

def phases(times: Sequence[float], tp: float, tw: float, rain_limited_until_tw: bool) -> bytes:
    """The phase letter (A, B, C) of each time (s), as a run decides it."""

def result_schema() -> Dict[str, object]:
    """The result columns, "runs" and "rows", each a list of (name, unit,
    meaning, type), and the report's units."""

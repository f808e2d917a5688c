"""Type stubs of the compiled engine (used through kolvat.run, kolvat.sweep
and kolvat.Soil; not a public interface)."""

from typing import Dict, List, Optional, Sequence, Tuple

def read_parameter_file(path: str) -> Tuple[bytes, Dict[str, object]]:
    """Reads a parameter file: its bytes and its values (SI units).
    Raises kolvat.ParameterFileError."""

def check_parameter_text(text: bytes, name: str) -> Dict[str, object]:
    """Reads parameter-file text: its values. Raises kolvat.ParameterFileError."""

def read_arguments(texts: Sequence[str]) -> Tuple[float, float, Optional[float]]:
    """Reads two or three argument texts as the command line does:
    (wtd m, rain m/s, setim s or None). Raises kolvat.ArgumentError."""

def run(text: bytes, wtd: float, rain: float, setim: Optional[float],
        search_on: bool) -> Dict[str, object]:
    """One run: status, code, message, milestones (tp s, to s, zsat m,
    tw s, cumfw m) or None, warnings, rows (row, phase letters, time s,
    F m, f m/s, z m) and the report's bytes."""

def sweep(soils: Sequence[Tuple[bytes, str]], wtds: Sequence[float],
          rains: Sequence[float], setims: Optional[Sequence[float]], jobs: int,
          search_on: bool) -> Tuple[Dict[str, object], Dict[str, object]]:
    """The runs of the product on `jobs` threads (0: all hardware threads):
    the runs columns and the rows columns (with each run's row count)."""

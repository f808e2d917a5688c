"""Type stubs of the compiled engine (used through kolvat.run, kolvat.sweep,
kolvat.Soil and kolvat.read_report; not a public interface)."""

from typing import Callable, Dict, List, Optional, Sequence, Tuple, Union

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

def first_number_error(number: str, values: Sequence[float]) -> Optional[str]:
    """The input checks' error of the first of the values of one run number, or None."""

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
          times: Sequence[float] = (), rain_unit: str = "", time_unit: str = "",
          typed_rains: Sequence[float] = (), typed_setims: Sequence[float] = (),
          typed_cases: Sequence[Tuple[float, Optional[float]]] = (), numerics: str = "fixed",
          tolerance: float = 1e-10
          ) -> Tuple[Dict[str, object], Dict[str, object], Optional[BaseException]]:
    """The runs of the product, or of the cases (soil index, wtd, rain,
    setim) when given, each with its rows at `times` (s) when given, on
    `jobs` threads (0: all hardware threads), or the `count` runs from
    index `first` of them: the runs columns and the
    rows columns of the result schema; letters as bytes, and a text column
    of the rows as (its texts once a run, the count of rows of each run).
    `progress`, when given, is called with the number of runs done as they
    are done. Ctrl-C, or an exception progress raises, stops the sweep once
    the runs under way end: the columns then hold the runs finished and the
    third element is the exception to raise (None after every run). The
    ids show the rains and setims as typed (typed_rains, typed_setims, or
    each case's (rain, setim) in typed_cases) in rain_unit and time_unit
    (empty for m/s and s), else the SI values."""

def duplicate_id(soil_names: Sequence[str], wtds: Sequence[float], rains: Sequence[float],
                 setims: Sequence[float],
                 cases: Sequence[Tuple[int, float, float, Optional[float]]] = (),
                 rain_unit: str = "", time_unit: str = "",
                 typed_rains: Sequence[float] = (), typed_setims: Sequence[float] = (),
                 typed_cases: Sequence[Tuple[float, Optional[float]]] = ()
                 ) -> Optional[str]:
    """Why two runs of the product, or two cases, would share an id (names
    alike once made safe for ids, a value given twice, cases alike), or
    None."""

def shipped_soil_hint(soil: str, folders: Sequence[str]) -> Optional[str]:
    """"did you mean example:NAME?" when `soil` names nothing and its last
    name is a soil in one of `folders`, else None."""

def typed_in_si(value: float, kind: str, unit: str) -> float:
    """A value given in a rain (kind "rain") or time ("time") unit, in SI:
    the double nearest the exact value of its shortest decimal."""

def table_times(tw: float, count: int) -> np.ndarray:
    """The first `count` times (s) of a table whose front reaches zsat at tw (s)."""

def phases(times: Sequence[float], tp: float, tw: float, rain_limited_until_tw: bool) -> bytes:
    """The phase letter (A, B, C) of each time (s), as a run decides it."""

def result_schema() -> Dict[str, object]:
    """The result columns, "runs" and "rows", each a list of (name, unit,
    meaning, type), and the report's units."""


# The soil's curve kinds and curves (src/python/soil_curves.cpp).
def curve_kinds() -> List[Dict[str, object]]: ...
def complete_curve(name: str, values: Dict[str, float]) -> Dict[str, object]: ...
def parameter_file_text(saturated_conductivity: float, saturated_water_content: float,
                        green_ampt_suction_head: float, retention: Optional[Dict[str, object]],
                        conductivity: Optional[Dict[str, object]], rule: str,
                        divisor: float) -> str: ...
def brooks_corey_exponent(pore_size_index: float) -> float: ...
def soil_water_content(text: bytes, h: np.ndarray) -> np.ndarray: ...
def soil_relative_conductivity(text: bytes, h: np.ndarray) -> np.ndarray: ...
def soil_capillary_drive(text: bytes, z: np.ndarray, wtd: np.ndarray) -> np.ndarray: ...
def soil_initial_profile(text: bytes, wtd: float, depths: np.ndarray) -> np.ndarray: ...

def storm_error(starts: Sequence[float], rains: Sequence[float]) -> Optional[Tuple[int, str]]:
    """(step from 0, rule) of the first step that breaks a rule of a storm, or None."""

def storm_regular_starts(interval: float, rains: Sequence[float]
                         ) -> Union[List[float], Tuple[int, str]]:
    """The start times (s) of a storm of one step of `interval` (s) per rain,
    or (step from 0, rule) of the first step that breaks a rule."""

def storm_run_id(soil: str, wtd: float, storm: str,
                 depression_storage: Optional[float] = None) -> str:
    """SOIL_wWTD_sSTORM[_dSTORAGE], as kolvat-batch grid writes a storm run's id."""

def run_storm(text: bytes, wtd: float, starts: Sequence[float], rains: Sequence[float],
              depression_storage: float, times: Sequence[float], end: float,
              search_on: bool, numerics: str = "fixed",
              tolerance: float = 1e-10) -> Dict[str, object]:
    """One storm run: status, code, message, warnings, numerics,
    error_estimate, and when it ran its rows (the storm rows' columns),
    ponding [(start, end, F_start, F_end, runoff)], totals (rain,
    infiltration, runoff, storage), zsat, tw and cumfw."""

"""kolvat from Python: runs of the column model in-process, and their pictures.

    import kolvat
    soil = kolvat.Soil.example("loam")    # or Soil.from_file("examples/loam/kolvat.iso")
    run = kolvat.run(soil, 1.5, 5e-6)     # water table 1.5 m, rain 5e-6 m/s
    run.summary["tw_s"]                   # s
    print(run.report(), end="")           # the bytes `kolvat 1.5 5e-6` prints
    kolvat.plot(run).figure.savefig("loam.png")

Every value is in SI units (m, s, m/s, m3/m3); pictures use h, cm and cm/h.
Reading batch folders and drawing need no compiled engine; `Soil`, `run`,
`sweep` and `read_report` (for the table's times and phases) need the
extension kolvat._kolvat.
"""

from typing import TYPE_CHECKING, Any, Optional, Sequence

from .batch_folder import BatchFolderError, read_runs, read_tables
from . import curve_classes
from .curve_classes import *  # noqa: F401,F403  (one class a curve kind)
from .curves import (BrooksCorey, GardnerExponential, GardnerRational, Mualem, PowerLaw,
                     SaturatedRate, VanGenuchten)
from .engine import run, sweep
from .errors import ArgumentError, ParameterFileError, ReadError
from .input_checks import (ImplausibleInputWarning, InputWarning, MisreadWarning,
                           WaterTableWarning)
from .report_text import ReportFormatError, read_report
from .run_result import Run
from .soil import Soil
from .sweep_interrupted import SweepInterrupted
from .tables import ROW_COLUMNS, RUN_COLUMNS, SweepResult
from . import units

if TYPE_CHECKING:
    from .plotting import RunAxes

try:
    # Written by the build (CMake's project version); the source tree, read
    # by hand, has none.
    from ._version import __version__
except ImportError:
    __version__ = "unknown"

__all__ = [
    "ArgumentError", "BatchFolderError", "BrooksCorey", "GardnerExponential",
    "GardnerRational", "ImplausibleInputWarning", "InputWarning", "MisreadWarning", "Mualem", "ParameterFileError", "PowerLaw", "ROW_COLUMNS",
    "RUN_COLUMNS", "ReadError", "ReportFormatError", "Run", "SaturatedRate", "Soil",
    "SweepInterrupted", "SweepResult",
    "VanGenuchten", "WaterTableWarning", "plot", "plot_runs", "read_report", "read_runs", "read_tables", "run",
    "sweep", "units",
]
__all__ += [name for name in curve_classes.__all__ if name not in __all__]


def plot(run: Run, ax: Any = None, **options: Any) -> "RunAxes":
    """Draws a run: F(t) (cm) and f(t) (cm/h) on twin axes, z(t) (cm) below,
    phases shaded, tp and tw marked; returns its RunAxes, whose `.figure`
    is the picture. See kolvat.plotting.plot for the options; matplotlib is
    loaded here."""
    from .plotting import plot as draw

    return draw(run, ax, **options)


def plot_runs(runs: Any, ax: Any = None, *, ids: Optional[Sequence[str]] = None) -> "RunAxes":
    """Several runs on one picture, one colour each, under a title that says
    what varies: Runs, or a SweepResult or rows DataFrame and the ids to
    draw (see kolvat.plotting.plot_runs)."""
    from .plotting import plot_runs as draw

    return draw(runs, ax, ids=ids)

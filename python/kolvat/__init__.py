"""kolvat from Python: runs of the column model in-process, and their pictures.

    import kolvat
    soil = kolvat.Soil.from_file("examples/loam/kolvat.iso")
    run = kolvat.run(soil, 1.5, 5e-6)     # water table 1.5 m, rain 5e-6 m/s
    run.summary["tw"]                     # s
    print(run.report(), end="")           # the bytes `kolvat 1.5 5e-6` prints
    kolvat.plot(run)

Every value is in SI units: m, s, m/s, m3/m3; pictures use h, cm and cm/h.
"""

from .batch_folder import BatchFolderError, read_runs, read_tables
from .report_text import ReportFormatError, read_report
from .run_result import Run
from .tables import ROW_COLUMNS, RUN_COLUMNS

__all__ = [
    "BatchFolderError", "ROW_COLUMNS", "RUN_COLUMNS", "ReportFormatError",
    "Run", "plot", "plot_runs", "read_report", "read_runs", "read_tables",
]


def plot(run, ax=None, **options):
    """Draws a run (see kolvat.plotting.plot); matplotlib is loaded here."""
    from .plotting import plot as draw

    return draw(run, ax, **options)


def plot_runs(runs, ax=None):
    """Several runs on one picture (see kolvat.plotting.plot_runs)."""
    from .plotting import plot_runs as draw

    return draw(runs, ax)

"""kolvat-plot: draws a run from kolvat's report or from a batch folder.

    kolvat 1.5 5e-6 | kolvat-plot -o loam.png
    kolvat-plot DIR --id loam_w1.5_r5e-06 [--id ID ...] -o loam.png

Exit status 0 when the picture is written, 1 when the input cannot be read
or the picture not written, 2 for a usage error.
"""

from __future__ import annotations

import argparse
import os
import sys
from typing import List, Optional, Sequence

from .batch_folder import BatchFolderError, read_runs
from .report_text import ReportFormatError, read_report
from .run_result import Run

PROGRAM = "kolvat-plot"


def _parser() -> argparse.ArgumentParser:
    parser = argparse.ArgumentParser(
        prog=PROGRAM,
        description="Draw F(t), f(t) and z(t) of a kolvat run: from the report "
                    "on standard input, or from a batch output folder.",
        epilog="example: kolvat 1.5 5e-6 | kolvat-plot -o loam.png")
    parser.add_argument("folder", nargs="?",
                        help="batch output folder (runs.csv, rows.csv); "
                             "without it the report is read from standard input")
    parser.add_argument("--id", action="append", dest="ids", default=[],
                        metavar="ID", help="run id in the folder (repeat to compare runs)")
    parser.add_argument("-o", "--output", required=True,
                        help="picture to write; its suffix gives the format (.png, .svg, .pdf; "
                             "none: PNG)")
    parser.add_argument("--label", default="", help="legend name of a run read from standard input")
    parser.add_argument("--dpi", type=float, default=150.0, help="resolution of raster pictures")
    return parser


def _runs(args: argparse.Namespace, parser: argparse.ArgumentParser) -> List[Run]:
    if args.folder is None:
        if args.ids:
            parser.error("--id needs a batch folder")
        if sys.stdin.isatty():
            parser.error("standard input is a terminal: pipe kolvat's report in, "
                         "or name a batch folder")
        return [read_report(sys.stdin.read(), label=args.label)]
    if not args.ids:
        parser.error("a batch folder needs at least one --id")
    return read_runs(args.folder, args.ids)


def main(argv: Optional[Sequence[str]] = None) -> int:
    parser = _parser()
    args = parser.parse_args(argv)
    try:
        runs = _runs(args, parser)
    except (ReportFormatError, BatchFolderError, OSError, ValueError) as error:
        print(f"{PROGRAM}: {error}", file=sys.stderr)
        return 1
    import matplotlib

    matplotlib.use("Agg")
    from .plotting import plot_runs

    axes = plot_runs(runs)
    figure = axes.flux.figure
    # The picture goes to the path given, whatever it ends in (matplotlib
    # would add ".png" to a name without a suffix).
    picture_format = os.path.splitext(args.output)[1][1:].lower() or "png"
    try:
        figure.savefig(args.output, format=picture_format, dpi=args.dpi, bbox_inches="tight")
    except (OSError, ValueError) as error:
        print(f"{PROGRAM}: cannot write {args.output}: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

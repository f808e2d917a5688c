"""kolvat-plot: draws runs from kolvat's reports or from a batch folder.

    kolvat 1.5 5e-6 | kolvat-plot -o loam.png
    kolvat-plot loam.txt sand.txt -o compare.png
    kolvat-plot DIR --id loam_w1.5_r5e-06 [--id ID ...] -o loam.png

Exit status 0 when the picture is written, 1 when an input cannot be read
(a torn report among them) or the picture not written, 2 for a usage
error.
"""

from __future__ import annotations

import argparse
import os
import sys
from pathlib import Path
from typing import BinaryIO, List, Optional, Sequence

from .batch_folder import BatchFolderError, read_runs
from .report_text import ReportFormatError, read_report
from .run_result import Run

PROGRAM = "kolvat-plot"
STANDARD_INPUT = "-"
# A report is some 12 kB; anything far larger is not one, and is not read
# into memory whole.
LARGEST_REPORT = 1 << 20


class InputError(Exception):
    """An input that cannot be drawn, with the name it was given."""


def _parser() -> argparse.ArgumentParser:
    parser = argparse.ArgumentParser(
        prog=PROGRAM,
        description="Draw F(t), f(t) and z(t) of kolvat runs: from reports (files, or "
                    "standard input), or from a batch output folder.",
        epilog="examples: kolvat 1.5 5e-6 | kolvat-plot -o loam.png; "
               "kolvat-plot loam.txt sand.txt -o compare.png")
    parser.add_argument("inputs", nargs="*", metavar="INPUT",
                        help="report files ('-' for standard input, the default), or one batch "
                             "output folder (runs.csv, rows.csv) with --id")
    parser.add_argument("--id", action="append", dest="ids", default=[],
                        metavar="ID", help="run id in the folder (repeat to compare runs)")
    parser.add_argument("-o", "--output", required=True,
                        help="picture to write; its suffix gives the format (.png, .svg, .pdf; "
                             "none: PNG)")
    parser.add_argument("--label", action="append", dest="labels", default=[], metavar="NAME",
                        help="legend name of a report, once for each in their order (default: "
                             "the file's name without its suffix)")
    parser.add_argument("--dpi", type=float, default=150.0, help="resolution of raster pictures")
    return parser


def _report_text(stream: BinaryIO, name: str) -> str:
    data = stream.read(LARGEST_REPORT + 1)
    if len(data) > LARGEST_REPORT:
        raise InputError(f"{name}: larger than 1 MiB, not a kolvat report")
    return data.decode("latin-1")


def _report(path: str, label: str) -> Run:
    try:
        if path == STANDARD_INPUT:
            return read_report(_report_text(sys.stdin.buffer, "standard input"), label=label)
        with open(path, "rb") as stream:
            return read_report(_report_text(stream, path), label=label)
    except ReportFormatError as error:
        raise InputError(error if path == STANDARD_INPUT else f"{path}: {error}") from None
    except OSError as error:
        raise InputError(f"{path}: {error.strerror or error}") from None


def _runs(args: argparse.Namespace, parser: argparse.ArgumentParser) -> List[Run]:
    inputs = args.inputs or [STANDARD_INPUT]
    if args.ids or any(os.path.isdir(path) for path in inputs):
        if not args.inputs:
            parser.error("--id needs a batch folder")
        if len(inputs) > 1:
            parser.error("a batch folder is drawn alone: name one folder, or report files")
        if not args.ids:
            parser.error("a batch folder needs at least one --id")
        if args.labels:
            parser.error("--label names reports; runs of a batch folder are named by their id")
        return read_runs(inputs[0], args.ids)
    if inputs.count(STANDARD_INPUT) > 1:
        parser.error("standard input can be read once")
    if STANDARD_INPUT in inputs and sys.stdin.isatty():
        parser.error("standard input is a terminal: pipe kolvat's report in, "
                     "or name report files or a batch folder")
    if args.labels and len(args.labels) != len(inputs):
        parser.error(f"{len(args.labels)} --label for {len(inputs)} reports")
    labels = args.labels or ["" if p == STANDARD_INPUT else Path(p).stem for p in inputs]
    return [_report(path, label) for path, label in zip(inputs, labels)]


def main(argv: Optional[Sequence[str]] = None) -> int:
    parser = _parser()
    args = parser.parse_args(argv)
    try:
        runs = _runs(args, parser)
    except (InputError, BatchFolderError, OSError, ValueError) as error:
        print(f"{PROGRAM}: {error}", file=sys.stderr)
        return 1
    import matplotlib

    matplotlib.use("Agg")
    from .plotting import plot_runs

    figure = plot_runs(runs).figure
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

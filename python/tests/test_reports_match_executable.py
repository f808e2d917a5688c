"""Run.report() is the executable's standard output, byte for byte, for
every golden case: the shipped examples in table, single-time, rain and
ponded runs, the special cases, the answered pauses and the read errors."""

import csv
import re
import shutil

import numpy as np
import pytest

from conftest import SOURCE_DIR

kolvat = pytest.importorskip("kolvat")
pytest.importorskip("kolvat._kolvat")

GOLDEN = SOURCE_DIR / "tests" / "golden"
# The answers to a pause that a report in memory can give: a terminal
# answered "cont" goes on, "stop" or the end of input ends the run. A null
# standard input means the case never pauses.
ON_BRACKET = {"null": "stop", "tty:cont": "continue", "tty:stop": "stop", "tty:eof": "stop"}


def _cases():
    lines = [line for line in (GOLDEN / "cases.tsv").read_text().splitlines()
             if line and not line.startswith("#")]
    for case in csv.DictReader(lines, delimiter="\t"):
        args = [] if case["args"] == "-" else case["args"].split(" ")
        if case["input"] in ON_BRACKET and len(args) in (2, 3):
            yield pytest.param(case, args, id=case["name"])


def _soil_folder(case, tmp_path):
    """The folder the executable runs in: kolvat.iso in it, as the case has it."""
    target = tmp_path / "kolvat.iso"
    if case["soil"] == "-":
        return tmp_path
    source = SOURCE_DIR / case["soil"]
    if source.is_dir():
        target.mkdir()
    else:
        shutil.copyfile(source, target)
    return tmp_path


@pytest.mark.parametrize("case, args", list(_cases()))
def test_report_is_the_executables_output(case, args, tmp_path):
    status = int(case["status"])
    # The command line joins its arguments and reads the record; Python
    # takes each number alone, and refuses a text that is not one number.
    several = [a for a in args if not re.fullmatch(r"[A-Za-z0-9.+-]+", a)]
    if several:
        with pytest.raises(ValueError, match=f"'{re.escape(several[0])}' is not one number"):
            kolvat.run(_soil_folder(case, tmp_path), *args)
        return
    soil = _soil_folder(case, tmp_path)
    if status == 2:  # refused before the run, as the executable refuses it
        with pytest.raises(ValueError):
            kolvat.run(soil, *args)
        return
    if case["stderr"].startswith("kolvat: warning:") and "WTD = " not in case["stderr"]:
        soil = kolvat.Soil.from_file(soil, check=False)  # a soil kolvat warns of
    try:
        run = kolvat.run(soil, *args, on_bracket=ON_BRACKET[case["input"]])
    except kolvat.ReadError as error:
        assert (error.status, isinstance(error, kolvat.ArgumentError)) == \
            (status, ", unit 1, file command line" in error.diagnostic)
        assert error.diagnostic.startswith(case["stderr"])
        return
    expected = (GOLDEN / "expected" / f"{case['name']}.out").read_text(encoding="latin-1")
    assert run.report() == expected
    assert run.status in {0: ("ok", "no_bracket"), 1: ("not_converged",)}[status]
    # Read back, the report gives the run's values to its rounding, and the
    # phases the run gave its rows, but for a row at tw itself: whether the
    # run counts it rain-limited or saturated is a rounding of its clock
    # that the printed digits do not hold.
    read = kolvat.read_report(expected, setim=run.setim)
    assert read.status == run.status
    tw = run.summary.get("tw_s", np.inf)
    away_from_tw = np.abs(run.rows["time_s"] - tw) > 1e-9 * tw
    assert list(read.rows["phase"][away_from_tw]) == list(run.rows["phase"][away_from_tw])
    for name, unit in (("F_m", 100.0), ("f_m_s", 360000.0), ("z_m", 100.0)):
        assert np.all(np.abs(read.rows[name] - run.rows[name]) * unit <= 0.5e-4 + 1e-9) or \
            not np.all(np.isfinite(run.rows[name]))

"""kolvat.run: the executable's numbers as values, its statuses and errors."""

import subprocess
import sys

import numpy as np
import pytest

from conftest import EXAMPLES, SOURCE_DIR

kolvat = pytest.importorskip("kolvat")
pytest.importorskip("kolvat._kolvat")

GOLDEN_SOILS = SOURCE_DIR / "tests" / "golden" / "soils"


def _table_lines(report):
    lines = report.splitlines()
    return lines[lines.index("-" * 54) + 1:]


@pytest.mark.parametrize("soil, args", [
    ("loam", (1.5, 5e-6)),             # rain that ponds
    ("brooks-corey-clay", (1.5, 0)),   # ponded from the start
    ("sand", (1.5, 1e-6)),             # rain below ksat
    ("gardner-loam", (2.5, 5e-6, 3.0e4)),  # one time, ponded
    ("loam", (0, 5e-6)),               # the water table at the surface
])
def test_values_are_the_reports_numbers_unrounded(soil, args):
    run = kolvat.run(EXAMPLES / soil, *args)
    assert run.status == "ok" and run.label == soil
    # Rendered as the report renders them (4 decimals, exact decimal
    # rounding of the binary value), the rows give the report's table.
    r = run.rows
    rendered = ["%12.4f%12.4f%12.4f%12.4f" % (t / 3600.0, F * 100.0, f * 360000.0, z * 100.0)
                for t, F, f, z in zip(r["time_s"], r["F_m"], r["f_m_s"], r["z_m"])]
    assert rendered == _table_lines(run.report())
    assert len(rendered) == (1 if len(args) == 3 else 210)
    # The summary, to the 15 digits it is printed with; tp and to, which the
    # report prints as 0 where the surface never ponds, are NaN there.
    printed = kolvat.read_report(run.report()).summary
    never_ponds = soil == "sand" or args[0] == 0
    assert run.ponding == ("saturated" if args[0] == 0 else "never" if soil == "sand"
                           else "from_start" if args[1] == 0 else "during_rain")
    for key in ("tp_s", "to_s"):
        assert np.isnan(run.summary[key]) == never_ponds and (never_ponds or printed[key] >= 0)
        if never_ponds:
            printed[key] = run.summary[key] = 0.0
    assert {k: float("%.15g" % v) for k, v in run.summary.items()} == \
        {k: float("%.15g" % v) for k, v in printed.items()}
    assert set(r["phase"]) <= {"A", "B", "C"}


def test_rows_as_a_data_frame():
    pd = pytest.importorskip("pandas")
    run = kolvat.run(EXAMPLES / "loam", 1.5, 5e-6)
    frame = run.to_pandas()
    assert list(frame.columns) == ["phase", "time_s", "F_m", "f_m_s", "z_m"]
    assert frame["phase"].tolist() == list(run.rows["phase"])
    assert np.array_equal(frame["F_m"].to_numpy(), run.rows["F_m"])
    assert isinstance(frame, pd.DataFrame)


def test_numbers_given_as_text_read_as_on_the_command_line():
    as_text = kolvat.run(EXAMPLES / "loam", "1.5D+0", "5-6")
    assert (as_text.wtd, as_text.rain) == (1.5, 5e-6)
    assert as_text.report() == kolvat.run(EXAMPLES / "loam", 1.5, 5e-6).report()
    with pytest.raises(kolvat.ArgumentError) as error:
        kolvat.run(EXAMPLES / "loam", 1.5, "x5e-6")
    assert (error.value.status, error.value.argument, error.value.text) == (59, 2, "x5e-6")
    assert ", unit 1, file command line, " in error.value.diagnostic


def test_real_numbers_of_any_kind_are_taken_as_they_are():
    from fractions import Fraction

    expected = kolvat.run(EXAMPLES / "loam", 1.5, 5e-6, 3600.0).report()
    for wtd, rain, setim in [(np.float32(1.5), np.float64(5e-6), np.int64(3600)),
                             (Fraction(3, 2), 5e-6, 3600), ("1.5", np.float64(5e-6), "36D2")]:
        run = kolvat.run(EXAMPLES / "loam", wtd, rain, setim)
        assert (run.wtd, run.rain, run.setim, run.report()) == (1.5, 5e-6, 3600.0, expected)
        assert type(run.wtd) is float and type(run.setim) is float


@pytest.mark.parametrize("wtd, rain, error, message", [
    # Texts the reader would take as several values, or as none.
    ("1,2", 5e-6, ValueError, "wtd: '1,2' is not one number"),
    (1.5, "1.5/", ValueError, "rain: '1.5/' is not one number"),
    (1.5, "2*1.5", ValueError, "rain: '2[*]1.5' is not one number"),
    (1.5, "5e-6 1", ValueError, "rain: '5e-6 1' is not one number"),
    (1.5, "", ValueError, "rain: '' is not one number"),
    # What is neither a number nor a text.
    (True, 5e-6, TypeError, r"wtd must be a real number or the text of one, not True \(bool\)"),
    (1.5, np.bool_(False), TypeError, "rain must be"),
    (1.5, b"5e-6", TypeError, r"not b'5e-6' \(bytes\)"),
    (1.5, None, TypeError, r"not None \(NoneType\)"),
    (1.5, 5e-6j, TypeError, r"\(complex\)"),
    ([1.5], 5e-6, TypeError, r"\(list\)"),
    # Beyond the doubles: a ValueError naming the number, not an OverflowError.
    (10**400, 5e-6, ValueError, "wtd: an integer of 401 digits is beyond the range of a double"),
    (1.5, -10**400, ValueError, "rain: an integer of 401 digits is beyond"),
])
def test_a_number_is_one_real_number_or_its_text(wtd, rain, error, message):
    with pytest.raises(error, match=message):
        kolvat.run(EXAMPLES / "loam", wtd, rain)
    with pytest.raises(TypeError, match="setim"):
        kolvat.run(EXAMPLES / "loam", 1.5, 5e-6, True)


def test_missing_bracket_stops_or_searches_on():
    # A negative ksat, run anyway: the ponding search is given ends that do
    # not bracket a root.
    soil = kolvat.Soil.from_file(GOLDEN_SOILS / "negative-ksat.iso", check=False)
    stopped = kolvat.run(soil, 1.5, 5e-6, 3600)
    assert stopped.status == "no_bracket" and len(stopped.rows["time_s"]) == 0
    assert stopped.message.startswith("the search ends ") and "do not bracket a root" in stopped.message
    assert stopped.report().endswith("root must be bracketed in NRSOL1\nPAUSE prompt> ")
    going_on = kolvat.run(soil, 1.5, 5e-6, 3600, on_bracket="continue")
    assert going_on.status == "ok" and len(going_on.rows["time_s"]) == 1
    assert going_on.report().startswith(stopped.report())
    with pytest.raises(ValueError, match="on_bracket"):
        kolvat.run(EXAMPLES / "loam", 1, 1e-7, on_bracket="ask")


def test_non_convergence_ends_the_run_with_its_record():
    run = kolvat.run(kolvat.Soil.from_file(GOLDEN_SOILS / "nan-alpha.iso", check=False), 1.5, 5e-6)
    assert run.status == "not_converged"
    assert run.message.startswith("no convergence after 350 iterations")
    assert "ERROR: The solution did not converge: iter= 350" in run.report().splitlines()[-1]


@pytest.mark.parametrize("soil, status", [
    ("syntax-in-record-3.iso", 59), ("conversion-in-record-1.iso", 64),
    ("end-before-record-5.iso", 24),
])
def test_a_parameter_file_that_does_not_read(soil, status):
    with pytest.raises(kolvat.ParameterFileError) as error:
        kolvat.run(GOLDEN_SOILS / soil, 1.5, 5e-6)
    assert error.value.status == status
    assert error.value.diagnostic.startswith(f"kolvat: severe ({status}): ")
    assert str(error.value) == error.value.diagnostic


@pytest.mark.parametrize("text, status, record, column, offending", [
    ("1e-5 0.1 abc\n", 59, 1, 10, "abc"),
    ("1e-5 0.1 \x1b[2J\n", 59, 1, 10, "\x1b[2J"),     # shown escaped, given back as it is
    ("1e-5 0.1 0.4 0 0 0\n1.5\n2 0.05 3.6 0.2 x\n1 0.36\n1 1.0\n", 59, 3, 16, "x"),  # line buffer
    ("1e-5 0.1 0.4 0 0 0\n1.5\n1 0.078 3.6 1.56 0.36\n1 0.36\n", 24, 4, None, None),
])
def test_the_place_of_a_failed_read(text, status, record, column, offending):
    with pytest.raises(kolvat.ParameterFileError) as error:
        kolvat.Soil.from_text(text)
    found = error.value
    assert (found.number, found.record, found.column, found.text) == \
        (status, record, column, offending), found.diagnostic


def test_a_missing_bracket_never_waits_for_standard_input():
    # Standard input a pipe that stays open: a pause would wait forever.
    child = subprocess.run(
        [sys.executable, "-c", "import kolvat, sys; "
                               "s = kolvat.Soil.from_file(sys.argv[1], check=False); "
                               "print(kolvat.run(s, 1.5, 5e-6, 3600).status)",
         str(GOLDEN_SOILS / "negative-ksat.iso")],
        stdin=subprocess.PIPE, capture_output=True, timeout=60)
    assert child.stdout == b"no_bracket\n", child.stderr


def test_a_bare_name_of_a_shipped_soil_suggests_it(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    with pytest.raises(kolvat.ParameterFileError, match=r"; did you mean example:loam\?$") as error:
        kolvat.run("loam", 1.5, 5e-6)
    assert error.value.status == 29 and "example:" not in error.value.diagnostic
    with pytest.raises(kolvat.ParameterFileError, match=r"did you mean example:sand\?"):
        kolvat.sweep(["sand/kolvat.iso"], wtd=1.5, rain=5e-6)
    with pytest.raises(kolvat.ParameterFileError) as error:
        kolvat.run("no-such-soil-anywhere", 1.5, 5e-6)
    assert "did you mean" not in str(error.value)
    # A sweep's wtd beyond the doubles is named too.
    with pytest.raises(ValueError, match="wtd: an integer of 401 digits"):
        kolvat.sweep("example:loam", wtd=[10**400], rain=5e-6)

"""Reading kolvat's report back: milestones, rows in SI and the phases."""

import numpy as np
import pytest

from kolvat import ReportFormatError, read_report

# The engine gives the table's times and phases.
pytest.importorskip("kolvat._kolvat")

CM_H = 360000.0


def test_loam_table_run_reads_back_in_si(report_of):
    run = read_report(report_of("loam", 1.5, 5e-6), label="loam")
    assert run.status == "ok" and run.label == "loam"
    assert run.wtd == 1.5 and run.rain == 5e-6 and run.setim is None
    # The first values of the summary lines, as printed.
    assert run.summary == {"tp_s": 4075.11535101773, "to_s": 2602.03706841751,
                           "zsat_m": 1.5, "tw_s": 62766.3269120640,
                           "cumfw_m": 0.216269678625766}
    rows = run.rows
    assert len(rows["time_s"]) == 210
    assert rows["F_m"][0] == pytest.approx(0.001569, abs=1e-12)
    assert rows["f_m_s"][0] == pytest.approx(5e-6, abs=1e-16)
    assert rows["z_m"][-1] == pytest.approx(1.5, abs=1e-12)
    # Rows at equal steps of tw/200: the 200th is at tw.
    assert rows["time_s"][199] == pytest.approx(run.summary["tw_s"], rel=1e-12)
    printed_hours = np.array([float(line.split()[0]) for line in
                              run.report().splitlines()[-210:]])
    assert np.all(np.abs(rows["time_s"] / 3600.0 - printed_hours) <= 0.5e-4)


@pytest.mark.parametrize("soil, args, phases", [
    ("loam", (1.5, 5e-6), "ABC"),       # ponds during the rain
    ("sand", (1.5, 1e-6), "AC"),        # rain below ksat: never ponds
    ("loam", (1.5, 0), "BC"),           # ponded from the start
    ("loam", (0, 5e-6), "C"),           # the water table at the surface
    ("clay", (2.0, 1e-6), "ABC"),
])
def test_phases_agree_with_the_rows(report_of, soil, args, phases):
    run = read_report(report_of(soil, *args))
    phase, f, z = run.rows["phase"], run.rows["f_m_s"], run.rows["z_m"]
    assert "".join(dict.fromkeys(phase)) == phases
    # Each phase shows in the numbers: all rain enters while rain-limited,
    # less than the rain while ponded, the front rests at zsat once saturated.
    rain_cm_h = round(run.rain * CM_H, 4)
    assert np.all(np.round(f[phase == "A"] * CM_H, 4) == rain_cm_h)
    if run.rain > 0:
        assert np.all(f[phase == "B"] * CM_H < rain_cm_h)
    assert np.allclose(z[phase == "C"], run.summary["zsat_m"], atol=0.5e-6)
    if run.summary["tp_s"] > 0:
        assert np.all(phase[run.rows["time_s"] <= run.summary["tp_s"]] == "A")


def test_single_time_run(report_of):
    run = read_report(report_of("loam", 1.5, 5e-6, 3600))
    assert run.setim == pytest.approx(3600.0)
    assert list(run.rows["phase"]) == ["A"]
    assert run.rows["F_m"][0] == pytest.approx(0.018, abs=1e-12)


def test_warnings_are_kept():
    text = (" Water table depth at (m): 1.500\n warning: vnmvg<1 !!!\n"
            " Rainfall intensity (m/s)=  5.000000000000000E-006\n")
    run = read_report(text, partial=True)
    assert run.warnings == ["warning: vnmvg<1 !!!"]
    assert len(run.rows["time_s"]) == 0 and run.summary == {}


def test_non_convergence_and_overflowing_fields():
    text = (" Rainfall intensity (m/s)=  5.000000000000000E-006\n"
            "     time(h)      F(cm)       f(cm/h)      z(cm)\n"
            "-" * 54 + "\n"
            "      0.0872************      1.8000      0.7188\n"
            "  ERROR: The solution did not converge: iter= 350; error=  0.0001\n")
    run = read_report(text)
    assert run.status == "not_converged"
    assert np.isnan(run.rows["F_m"][0]) and run.rows["z_m"][0] == pytest.approx(0.007188)


def test_text_that_is_no_report_is_refused():
    with pytest.raises(ReportFormatError, match="not a kolvat report"):
        read_report("kolvat: severe (29): file not found, unit 7, file kolvat.iso\n")


def _cut_at_line(text, line):
    return "".join(text.splitlines(keepends=True)[:line])


@pytest.mark.parametrize("cut, problem", [
    (lambda r: r[:3000], "its last line is not whole"),
    (lambda r: r[:-1], "its last line is not whole"),
    (lambda r: _cut_at_line(r, 3), "it has no 'Shift time, to(s,h)' line"),
    (lambda r: _cut_at_line(r, 7), "it has no table"),
    (lambda r: _cut_at_line(r, 60), "it has 51 of its 210 rows"),
    (lambda r: r.replace(r.splitlines(keepends=True)[100], ""), "it has 209 of its 210 rows"),
])
def test_a_torn_report_is_refused(report_of, cut, problem):
    text = report_of("loam", 1.5, 5e-6)
    with pytest.raises(ReportFormatError) as refused:
        read_report(cut(text))
    assert str(refused.value) == f"the report is cut short: {problem}"
    assert read_report(cut(text), partial=True).summary["tp_s"] == 4075.11535101773


def test_reports_of_runs_that_stopped_early_are_whole():
    import kolvat
    from conftest import SOURCE_DIR

    golden_soils = SOURCE_DIR / "tests" / "golden" / "soils"
    # A negative ksat, run anyway, stops at a missing bracket.
    negative_ksat = kolvat.Soil.from_file(golden_soils / "negative-ksat.iso", check=False)
    stopped = kolvat.run(negative_ksat, 1.5, 5e-6, 3600).report()
    assert read_report(stopped).status == "no_bracket"
    with pytest.raises(ReportFormatError, match="it has no 'Time to ponding"):
        read_report(stopped.replace("root must be bracketed in NRSOL1\nPAUSE prompt> ", ""),
                    setim=3600)
    failed = kolvat.run(kolvat.Soil.from_file(golden_soils / "nan-alpha.iso", check=False),
                        1.5, 5e-6)
    assert read_report(failed.report()).status == "not_converged"

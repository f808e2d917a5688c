"""Pictures of a run: the drawn data are the run's rows, written headless."""

import subprocess
import sys

import matplotlib
import numpy as np
import pytest

matplotlib.use("Agg")

import kolvat  # noqa: E402
from kolvat import read_report  # noqa: E402

PNG_MAGIC = b"\x89PNG\r\n\x1a\n"


def _line(axes, label):
    (line,) = [l for l in axes.get_lines() if l.get_label() == label]
    return line.get_xydata()


def test_plotted_data_are_the_rows_in_report_units(report_of, tmp_path):
    run = read_report(report_of("loam", 1.5, 5e-6), label="loam")
    axes = kolvat.plot(run)
    hours = run.rows["time_s"] / 3600.0
    assert np.array_equal(_line(axes.flux, "F loam"),
                          np.column_stack([hours, run.rows["F_m"] * 100.0]))
    assert np.array_equal(_line(axes.rate, "f loam"),
                          np.column_stack([hours, run.rows["f_m_s"] * 360000.0]))
    assert np.array_equal(_line(axes.depth, "z loam"),
                          np.column_stack([hours, run.rows["z_m"] * 100.0]))
    assert axes.depth.yaxis_inverted()
    labels = [axes.flux.get_ylabel(), axes.rate.get_ylabel(),
              axes.depth.get_ylabel(), axes.depth.get_xlabel()]
    assert [label[label.index("("):] for label in labels] == ["(cm)", "(cm/h)", "(cm)", "(h)"]
    texts = [t.get_text() for t in axes.flux.texts]
    assert texts == ["tp = 1.13 h", "tw = 17.4 h"]
    # The three phases are shaded, opening at tp and at tw.
    spans = [p.get_xy()[:, 0] for p in axes.flux.patches]
    assert [(s.min(), s.max()) for s in spans] == pytest.approx(
        [(0.0, run.summary["tp_s"] / 3600), (run.summary["tp_s"] / 3600, run.summary["tw_s"] / 3600),
         (run.summary["tw_s"] / 3600, hours[-1])])
    # The rain, as a reference on the rate axis; the depth from the surface.
    (rain,) = [l for l in axes.rate.get_lines() if l.get_label() == "rain 1.8 cm/h"]
    assert list(rain.get_ydata()) == [1.8, 1.8]
    assert axes.depth.get_ylim() == pytest.approx((150.0 * 1.05, 0.0))
    out = tmp_path / "loam.png"
    assert axes.figure is axes.flux.figure
    axes.figure.savefig(out)
    assert out.read_bytes()[:8] == PNG_MAGIC


def test_an_engine_run_draws_its_own_rows():
    pytest.importorskip("kolvat._kolvat")
    from conftest import EXAMPLES

    run = kolvat.run(EXAMPLES / "sand", 1.5, 1e-6)
    axes = kolvat.plot(run)
    assert np.array_equal(_line(axes.depth, "z sand")[:, 1], run.rows["z_m"] * 100.0)
    assert [p for p, _, _ in kolvat.plotting._phase_spans(run)] == ["A", "C"]


def test_into_given_axes_and_several_runs(report_of):
    import matplotlib.pyplot as plt

    figure, ax = plt.subplots()
    runs = [read_report(report_of(soil, 1.5, 5e-6), label=soil) for soil in ("loam", "sand")]
    axes = kolvat.plot_runs(runs, ax)
    assert axes.flux is ax and axes.flux.figure is figure
    assert [l.get_label() for l in axes.depth.get_lines() if not l.get_label().startswith("_")] \
        == ["z loam", "z sand"]
    assert len(axes.flux.patches) == 0  # no phase shading when comparing
    plt.close("all")


def _marks(panel, name):
    return [(tuple(l.get_xydata()[0]), l.get_color()) for l in panel.get_lines()
            if l.get_label() == f"_{name}"]


def test_runs_compared_each_in_its_colour_within_limits_that_hold_them_all(report_of):
    runs = [read_report(report_of(soil, 1.5, 5e-6), label=soil) for soil in ("loam", "sand")]
    axes = kolvat.plot_runs(runs)
    # The first run no longer fixes the limits: sand's F ends at 53.6 cm.
    ends = [(r.rows["time_s"][-1] / 3600, r.rows["F_m"][-1] * 100) for r in runs]
    assert axes.flux.get_xlim()[1] >= max(t for t, _ in ends)
    assert axes.flux.get_ylim()[1] >= max(F for _, F in ends) > 53
    assert axes.depth.get_ylim()[1] == 0.0 and axes.depth.get_ylim()[0] >= 150.0
    for panel, name in ((axes.flux, "F"), (axes.rate, "f"), (axes.depth, "z")):
        assert [l.get_color() for l in panel.get_lines() if l.get_label().startswith(name)] == \
            ["C0", "C1"]
    # tp and tw on each run's own lines, in its colour: F(tp) is all the rain
    # so far, F(tw) the cumulative infiltration at tw, z(tw) is zsat.
    for run, colour in zip(runs, ("C0", "C1")):
        tp, tw = run.summary["tp_s"], run.summary["tw_s"]
        assert ((tw / 3600, run.summary["cumfw_m"] * 100), colour) in _marks(axes.flux, "tw")
        assert ((tw / 3600, run.summary["zsat_m"] * 100), colour) in _marks(axes.depth, "tw")
        if tp > 0:
            assert ((tp / 3600, run.rain * tp * 100), colour) in _marks(axes.flux, "tp")
    assert [m[1] for m in _marks(axes.flux, "tp")] == ["C0"]  # sand never ponds
    # No milestone lines across the panels, no labels stacked on each other.
    assert len(axes.flux.texts) == 0 and len(axes.flux.patches) == 0
    assert axes.flux.get_title() == "runs compared: water table 1.5 m, rain 1.8 cm/h"
    legend = [t.get_text() for t in axes.depth.get_legend().get_texts()]
    assert legend[:2] == ["loam", "sand"] and "tp (ponding)" in legend
    # A run drawn later on the same axes widens them again.
    more = read_report(report_of("loamy-sand", 1.5, 5e-7), label="later")
    kolvat.plot(more, axes, colour="C2")
    assert axes.flux.get_xlim()[1] >= more.rows["time_s"][-1] / 3600 > ends[1][0]
    import matplotlib.pyplot as plt
    plt.close("all")


def _engine_run(soil, wtd, rain, label=None):
    pytest.importorskip("kolvat._kolvat")
    from conftest import EXAMPLES

    run = kolvat.run(EXAMPLES / soil, wtd, rain)
    if label is not None:
        run.label = label
    return run


@pytest.mark.parametrize("runs, title, names", [
    (lambda: [_engine_run("loam", 1.5, 5e-6), _engine_run("sand", 1.5, 5e-6)],
     "soils compared: water table 1.5 m, rain 1.8 cm/h", ["loam", "sand"]),
    (lambda: [_engine_run("loam", 1, 5e-6), _engine_run("loam", 2, 5e-6)],
     "water tables compared: loam, rain 1.8 cm/h", ["water table 1 m", "water table 2 m"]),
    (lambda: [_engine_run("loam", 1, 0.0), _engine_run("sand", 2, 5e-6)],
     "soils and water tables and rains compared",
     ["loam, water table 1 m, ponded from the start", "sand, water table 2 m, rain 1.8 cm/h"]),
    (lambda: [_engine_run("loam", 1.5, 5e-6, "wet"), _engine_run("loam", 1.5, 1e-6, "dry")],
     "runs and rains compared: loam, water table 1.5 m",
     ["wet, rain 1.8 cm/h", "dry, rain 0.36 cm/h"]),
])
def test_the_title_says_what_varies(runs, title, names):
    assert kolvat.plotting.compared(runs()) == (title, names)


def test_a_single_time_run_is_shaded_around_its_time_from_the_surface():
    pytest.importorskip("kolvat._kolvat")
    from conftest import EXAMPLES

    run = kolvat.run(EXAMPLES / "loam", 1.5, 5e-6, 30000.0)
    axes = kolvat.plot(run)
    tp, tw, right = run.summary["tp_s"] / 3600, run.summary["tw_s"] / 3600, axes.flux.get_xlim()[1]
    spans = [(p, s, e) for p, s, e in kolvat.plotting._phase_spans(run, right)]
    assert spans == [("A", 0.0, tp), ("B", tp, tw), ("C", tw, right)]
    # The row's own phase is the one shaded at its time.
    (here,) = [p for p, s, e in spans if s <= 30000.0 / 3600 < e]
    assert here == run.rows["phase"][0] == "B"
    assert right > tw and axes.depth.get_ylim() == pytest.approx((150.0 * 1.05, 0.0))
    rain_only = kolvat.run(EXAMPLES / "sand", 1.5, 1e-6, 3600.0)
    assert [p for p, _, _ in kolvat.plotting._phase_spans(rain_only, 100.0)] == ["A", "C"]


def _plot_command(args, env, **kwargs):
    return subprocess.run([sys.executable, "-m", "kolvat.plot_command", *args], env=env,
                          capture_output=True, timeout=120, **kwargs)


def test_command_draws_the_report_on_standard_input(report_of, python_env, tmp_path):
    out = tmp_path / "loam.png"
    done = _plot_command(["-o", str(out)], python_env,
                         input=report_of("loam", 1.5, 5e-6).encode())
    assert done.returncode == 0, done.stderr
    assert out.read_bytes()[:8] == PNG_MAGIC


def test_command_draws_runs_of_a_batch_folder(python_env, tmp_path):
    (tmp_path / "runs.csv").write_text(
        "id,soil,wtd_m,rain_m_s,setim_s,status,code,message,ponding,tp_s,to_s,zsat_m,tw_s,"
        "cumfw_m,warnings,curves,numerics,error_estimate,rel_diff_tp_s,rel_diff_to_s,rel_diff_tw_s,"
        "rel_diff_cumfw_m\n"
        "a,s,1,1e-07,,ok,0,,never,,,1,10,0.1,,none,fixed,,,,,\n"
        "b,s,1,1e-05,,ok,0,,during_rain,2,1,1,8,0.1,,none,fixed,,,,,\n")
    (tmp_path / "rows.csv").write_text(
        "id,row,phase,time_s,F_m,f_m_s,z_m\n"
        "a,1,A,5,0.05,1e-05,0.5\na,2,C,10,0.1,1e-06,1\nb,1,B,5,0.05,1e-05,0.5\n")
    out = tmp_path / "ab.svg"
    done = _plot_command([str(tmp_path), "--id", "a", "--id", "b", "-o", str(out)], python_env)
    assert done.returncode == 0, done.stderr
    assert out.read_text().lstrip().startswith("<?xml")


def test_command_draws_report_files_and_refuses_a_torn_one(report_of, python_env, tmp_path):
    for soil in ("loam", "sand"):
        (tmp_path / f"{soil}.txt").write_text(report_of(soil, 1.5, 5e-6))
    out = tmp_path / "both.png"
    done = _plot_command([str(tmp_path / "loam.txt"), str(tmp_path / "sand.txt"), "-o", str(out)],
                         python_env)
    assert done.returncode == 0, done.stderr
    assert out.read_bytes()[:8] == PNG_MAGIC
    # One of them from standard input, named by --label.
    piped = _plot_command([str(tmp_path / "loam.txt"), "-", "--label", "l", "--label", "s",
                           "-o", str(out)], python_env, input=report_of("sand", 1.5, 5e-6).encode())
    assert piped.returncode == 0, piped.stderr
    # A report cut at 3,000 bytes is refused, and nothing is drawn.
    torn = tmp_path / "torn.txt"
    torn.write_text(report_of("loam", 1.5, 5e-6)[:3000])
    out.unlink()
    for args, stdin in (([str(tmp_path / "sand.txt"), str(torn)], None),
                        ([], torn.read_bytes())):
        done = _plot_command(args + ["-o", str(out)], python_env, input=stdin)
        where = f"{torn}: " if args else ""
        assert (done.returncode, done.stderr.decode()) == \
            (1, f"kolvat-plot: {where}the report is cut short: its last line is not whole\n")
        assert not out.exists()


def test_command_writes_the_path_given_and_reports_what_it_cannot_write(report_of, python_env, tmp_path):
    report = report_of("loam", 1.5, 5e-6).encode()
    done = _plot_command(["-o", str(tmp_path / "picture")], python_env, input=report)
    assert done.returncode == 0 and (tmp_path / "picture").read_bytes()[:8] == PNG_MAGIC
    full = _plot_command(["-o", "/dev/full"], python_env, input=report)
    assert full.returncode == 1
    assert full.stderr.startswith(b"kolvat-plot: cannot write /dev/full: ") and b"No space" in full.stderr
    unknown = _plot_command(["-o", str(tmp_path / "x.bmpx")], python_env, input=report)
    assert unknown.returncode == 1 and b"cannot write" in unknown.stderr and b"bmpx" in unknown.stderr


@pytest.mark.parametrize("args, stdin, status, message", [
    (["-o", "x.png"], b"not a report\n", 1, b"kolvat-plot: no 'Rainfall intensity' line"),
    (["nowhere", "--id", "a", "-o", "x.png"], b"", 1, b"runs.csv: no such file"),
    (["--id", "a", "-o", "x.png"], b"", 2, b"--id needs a batch folder"),
    (["nowhere.txt", "-o", "x.png"], b"", 1, b"kolvat-plot: nowhere.txt: No such file or directory"),
    ([".", "-o", "x.png"], b"", 2, b"a batch folder needs at least one --id"),
    ([".", "a.txt", "--id", "a", "-o", "x.png"], b"", 2, b"a batch folder is drawn alone"),
    (["-", "-", "-o", "x.png"], b"", 2, b"standard input can be read once"),
    (["-", "--label", "a", "--label", "b", "-o", "x.png"], b"", 2, b"2 --label for 1 reports"),
    ([], b"", 2, b"-o/--output"),
])
def test_command_errors(python_env, tmp_path, args, stdin, status, message):
    done = _plot_command(args, python_env, input=stdin, cwd=tmp_path)
    assert done.returncode == status and message in done.stderr
    assert not (tmp_path / "x.png").exists()


def _inside(inner, outer):
    return (outer.x0 <= inner.x0 < outer.x1 or outer.x0 < inner.x1 <= outer.x1) and \
        (outer.y0 <= inner.y0 < outer.y1 or outer.y0 < inner.y1 <= outer.y1)


def test_a_sweep_is_drawn_from_its_tables_fitted_to_the_data_legends_beside():
    pytest.importorskip("kolvat._kolvat")
    result = kolvat.sweep(["example:loam", "example:sand"], wtd=1.5, rain=5e-6,
                          times=kolvat.units.hours([0.5, 1, 1.5, 2, 3]), pandas=False)
    ids = ["sand_w1.5_r5e-06", "loam_w1.5_r5e-06"]
    tables = [result, result.rows_with_inputs()]
    pd = pytest.importorskip("pandas")
    tables.append(kolvat.SweepResult(*result.to_pandas()).rows_with_inputs())
    for given in tables:
        axes = kolvat.plot_runs(given, ids=ids)
        lines = [l for l in axes.flux.get_lines() if l.get_label().startswith("F")]
        assert [l.get_color() for l in lines] == ["C0", "C1"]
        # Rows to 3 h: the F axis fits them, not cumfw at tw (17 h).
        top = max(l.get_ydata().max() for l in lines)
        assert top < axes.flux.get_ylim()[1] <= 1.06 * top
        assert axes.flux.get_xlim()[1] == pytest.approx(3.0)
        axes.figure.canvas.draw()
        for panel in (axes.flux, axes.depth):
            legend = panel.get_legend()
            if legend is not None:
                assert not _inside(legend.get_window_extent(), panel.get_window_extent())
    assert isinstance(given.columns, pd.Index)
    with pytest.raises(ValueError, match=r"no run with id loam_w1.5_r5e-6; did you mean loam_w1.5_r5e-06"):
        kolvat.plot_runs(result, ids=["loam_w1.5_r5e-6"])
    many = kolvat.sweep("example:loam", wtd=1.5, rain=[1e-6 * k for k in range(1, 13)])
    with pytest.raises(ValueError, match="12 runs with rows, more than the 10 .* name them with ids="):
        kolvat.plot_runs(many)
    import matplotlib.pyplot as plt
    plt.close("all")


def test_rows_at_given_times_bend_at_the_runs_milestones():
    pytest.importorskip("kolvat._kolvat")
    run = kolvat.run("example:loam", 1.5, 5e-6, times=kolvat.units.hours([0.5, 1, 1.5, 20, 30]))
    tp, tw = run.summary["tp_s"] / 3600, run.summary["tw_s"] / 3600
    axes = kolvat.plot(run)
    # f is the rain until ponding at tp = 1.13 h, not falling from the row at 1 h.
    rate = _line(axes.rate, "f loam")
    assert [tuple(p) for p in rate[:3]] == pytest.approx([(0.5, 1.8), (1.0, 1.8), (tp, 1.8)])
    flux = _line(axes.flux, "F loam")
    assert tuple(flux[2]) == pytest.approx((tp, 5e-6 * run.summary["tp_s"] * 100))
    assert tuple(flux[4]) == pytest.approx((tw, run.summary["cumfw_m"] * 100))
    assert tuple(_line(axes.depth, "z loam")[3]) == pytest.approx((tw, 150.0))
    spans = kolvat.plotting._phase_spans(run, axes.flux.get_xlim()[1])
    assert [(p, s, e) for p, s, e in spans] == pytest.approx(
        [("A", 0.0, tp), ("B", tp, tw), ("C", tw, 30.0)])
    import matplotlib.pyplot as plt
    plt.close("all")


def test_command_draws_a_batch_folders_rows_at_given_times(python_env, tmp_path):
    batch = __import__("os").environ.get("KOLVAT_BATCH")
    if not batch:
        pytest.skip("KOLVAT_BATCH is not set (kolvat-batch not in this build)")
    (tmp_path / "m.csv").write_text("id,soil,wtd,rain,setim\nloam,example:loam,1.5,5e-6,\n")
    done = subprocess.run([batch, "run", str(tmp_path / "m.csv"), "--out", str(tmp_path / "o"),
                           "--times", "3600,5400,7200", "--quiet"], capture_output=True, timeout=120)
    assert done.returncode == 0, done.stderr
    (run,) = kolvat.read_runs(tmp_path / "o", ["loam"])
    assert run.times == [3600.0, 5400.0, 7200.0]
    out = tmp_path / "loam.png"
    done = _plot_command([str(tmp_path / "o"), "--id", "loam", "-o", str(out)], python_env)
    assert done.returncode == 0, done.stderr
    done = _plot_command([str(tmp_path / "o"), "--id", "loam_w1.5", "-o", str(out)], python_env)
    assert done.returncode == 1 and b"no run with id loam_w1.5; did you mean loam?" in done.stderr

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
    hours = run.rows["time"] / 3600.0
    assert np.array_equal(_line(axes.flux, "F loam"),
                          np.column_stack([hours, run.rows["F"] * 100.0]))
    assert np.array_equal(_line(axes.rate, "f loam"),
                          np.column_stack([hours, run.rows["f"] * 360000.0]))
    assert np.array_equal(_line(axes.depth, "z loam"),
                          np.column_stack([hours, run.rows["z"] * 100.0]))
    assert axes.depth.yaxis_inverted()
    labels = [axes.flux.get_ylabel(), axes.rate.get_ylabel(),
              axes.depth.get_ylabel(), axes.depth.get_xlabel()]
    assert [label[label.index("("):] for label in labels] == ["(cm)", "(cm/h)", "(cm)", "(h)"]
    texts = [t.get_text() for t in axes.flux.texts]
    assert texts == ["tp = 1.13 h", "tw = 17.4 h"]
    # The three phases are shaded, opening at tp and at tw.
    spans = [p.get_xy()[:, 0] for p in axes.flux.patches]
    assert [(s.min(), s.max()) for s in spans] == pytest.approx(
        [(0.0, run.summary["tp"] / 3600), (run.summary["tp"] / 3600, run.summary["tw"] / 3600),
         (run.summary["tw"] / 3600, hours[-1])])
    out = tmp_path / "loam.png"
    axes.flux.figure.savefig(out)
    assert out.read_bytes()[:8] == PNG_MAGIC


def test_an_engine_run_draws_its_own_rows():
    pytest.importorskip("kolvat._kolvat")
    from conftest import EXAMPLES

    run = kolvat.run(EXAMPLES / "sand", 1.5, 1e-6)
    axes = kolvat.plot(run)
    assert np.array_equal(_line(axes.depth, "z sand")[:, 1], run.rows["z"] * 100.0)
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
        "id,status,code,message,tp_s,to_s,zsat_m,tw_s,cumfw_m,warnings\n"
        "a,ok,0,,0,0,1,10,0.1,\nb,ok,0,,2,1,1,8,0.1,\n")
    (tmp_path / "rows.csv").write_text(
        "id,row,phase,time_s,F_m,f_m_s,z_m\n"
        "a,1,A,5,0.05,1e-05,0.5\na,2,C,10,0.1,1e-06,1\nb,1,B,5,0.05,1e-05,0.5\n")
    out = tmp_path / "ab.svg"
    done = _plot_command([str(tmp_path), "--id", "a", "--id", "b", "-o", str(out)], python_env)
    assert done.returncode == 0, done.stderr
    assert out.read_text().lstrip().startswith("<?xml")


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
    ([], b"", 2, b"-o/--output"),
])
def test_command_errors(python_env, tmp_path, args, stdin, status, message):
    done = _plot_command(args, python_env, input=stdin, cwd=tmp_path)
    assert done.returncode == status and message in done.stderr
    assert not (tmp_path / "x.png").exists()

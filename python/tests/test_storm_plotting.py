"""The picture of a storm run, drawn headless from a small run made by hand
(so that what is drawn is known exactly): the hyetograph's bars hang from
the top, the runoff is shaded where it runs, the ponding intervals are
marked across the panels."""

import matplotlib
import numpy as np
import pytest

matplotlib.use("Agg")

kolvat = pytest.importorskip("kolvat")
pytest.importorskip("kolvat._kolvat")
from kolvat.storm_plotting import hyetograph_bars, rate_path  # noqa: E402

PNG_MAGIC = b"\x89PNG\r\n\x1a\n"
CM, CM_H = 0.01, 1 / 360000.0

# A storm of 1 cm/h for an hour, 4 cm/h for the next, then dry; ponded from
# 1 h to 2 h. Rows in cm, cm/h and h, the balance closing at each:
# (t h, event, phase, rain, f, F, runoff, cum_runoff, cum_rain, z cm).
_ROWS = [
    (0.0, "start", "A", 1, 1, 0.0, 0, 0.0, 0, 0.0),
    (1.0, "step", "A", 4, 4, 1.0, 0, 0.0, 1, 5.0),
    (1.0, "ponding_start", "B", 4, 2, 1.0, 2, 0.0, 1, 5.0),
    (1.5, "requested", "B", 4, 1.5, 1.875, 2.5, 1.125, 3, 8.0),
    (2.0, "step", "A", 0, 0, 2.6, 0, 2.4, 5, 10.0),
    (2.0, "ponding_end", "A", 0, 0, 2.6, 0, 2.4, 5, 10.0),
    (2.5, "end", "A", 0, 0, 2.6, 0, 2.4, 5, 10.0),
]


def hand_made_run():
    columns = list(zip(*_ROWS))
    si = {"time_s": np.array(columns[0]) * 3600.0, "event": np.array(columns[1]),
          "phase": np.array(columns[2])}
    for k, (name, unit) in enumerate([("rain_m_s", CM_H), ("f_m_s", CM_H), ("F_m", CM),
                                      ("runoff_m_s", CM_H), ("cum_runoff_m", CM),
                                      ("cum_rain_m", CM), ("z_m", CM)], start=3):
        si[name] = np.array(columns[k], dtype=float) * unit
    si["storage_m"] = np.zeros(len(_ROWS))
    si["error_estimate"] = np.zeros(len(_ROWS))
    storm = kolvat.Storm([0, 1, 2], [1, 4, 0], rain_unit="cm/h", time_unit="h", name="burst")
    rows = {name: si[name] for name in kolvat.storm_result.STORM_ROW_KEYS}
    return kolvat.StormRun(status="ok", rows=rows,
                           ponding=[(3600.0, 7200.0, 0.01, 0.026, 0.024)],
                           totals=(0.05, 0.026, 0.024, 0.0), zsat=0.3, tw=np.nan,
                           cumfw=0.1, storm=storm, soil="loam", wtd=1.5)


def test_the_rates_between_rows_hold_or_follow_the_capacity():
    run = hand_made_run()
    hours, f = rate_path(run, "f_m_s")
    # Rain-limited: held; between the two ponded rows: a line; then held to
    # the end of the ponded stretch, where f drops with the rain. Of the
    # rows at 1 h, the ponding start's rate follows (not the step's).
    assert hours.tolist() == [0, 1, 1, 1.5, 1.5, 2, 2, 2.5, 2.5]
    assert np.allclose(f / CM_H, [1, 1, 2, 1.5, 1.5, 1.5, 0, 0, 0])


def test_the_picture_draws_the_hyetograph_runoff_and_ponding(tmp_path):
    run = hand_made_run()
    axes = kolvat.plot(run)
    (bars,) = axes.rain.containers
    assert [b.get_height() for b in bars] == pytest.approx([1.0, 4.0, 0.0])
    left, width, _ = hyetograph_bars(run)
    assert left.tolist() == [0, 1, 2] and width.tolist() == [1, 1, 0.5]
    assert axes.rain.yaxis_inverted()
    (F,) = [line for line in axes.flux.get_lines() if line.get_label() == "F"]
    assert np.allclose(F.get_xydata(), np.column_stack([run.rows["time_s"] / 3600,
                                                        run.rows["F_m"] * 100]))
    # The runoff shaded above f, only where it runs: from 1 h to 2 h.
    (runoff,) = [c for c in axes.rate.collections if c.get_label() == "runoff rate"]
    shaded = np.concatenate([p.vertices for p in runoff.get_paths()])
    assert shaded[:, 0].min() == pytest.approx(1.0) and shaded[:, 0].max() == pytest.approx(2.0)
    assert shaded[:, 1].max() == pytest.approx(4.0)  # f + runoff: the rain
    # The ponding interval across the panels.
    spans = [p.get_xy()[:, 0] for p in axes.depth.patches]
    assert [(s.min(), s.max()) for s in spans] == [(1.0, 2.0)]
    assert axes.rain.get_title() == "loam: water table 1.5 m, storm burst"
    out = tmp_path / "storm.png"
    axes.figure.savefig(out)
    assert out.read_bytes()[:8] == PNG_MAGIC


def test_a_storm_run_refuses_axes_of_a_constant_rain_picture():
    import matplotlib.pyplot as plt

    with pytest.raises(ValueError, match="figure of its own"):
        kolvat.plot(hand_made_run(), plt.figure().gca())


def test_an_engine_storm_run_draws_its_own_rows(tmp_path):
    storm = kolvat.Storm([0, 20, 60], [40, 5, 0], rain_unit="mm/h", time_unit="min",
                         name="burst")
    run = kolvat.run("example:loam", 1.5, storm, times=range(0, 3600 + 1, 300),
                     depression_storage=0.001, end=3 * 3600)
    axes = kolvat.plot(run)
    (z,) = [line for line in axes.depth.get_lines() if line.get_label() == "z"]
    assert np.array_equal(z.get_ydata(), run.rows["z_m"] * 100.0)
    assert len(axes.depth.patches) == len(run.ponding) >= 1
    axes.figure.savefig(tmp_path / "burst.png")
    assert (tmp_path / "burst.png").read_bytes()[:8] == PNG_MAGIC

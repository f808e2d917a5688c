"""Pictures of runs: F(t) and f(t) on twin axes, z(t) below them.

The rows are drawn in the report's units (time in h, F and z in cm, f in
cm/h), with the rain as a reference line on the rate axis and the depth
axis running down from the surface. One run has its phases shaded
(rain-limited, ponded, saturated) and tp and tw marked across both panels;
several runs take one colour each, with tp and tw marked on each run's own
lines, and a title that says what varies between them. The axes' limits
always hold every run drawn on them.
"""

from __future__ import annotations

from typing import List, NamedTuple, Optional, Sequence, Tuple

import numpy as np

from .result_columns import CM_H_PER_M_S, CM_PER_M, SECONDS_PER_HOUR
from .run_result import CUMFW, DEPTH, F, PHASE, PHASES, RATE, TIME, TP, TW, ZSAT, Run

FLUX_COLOUR = "#1f5fa8"
RATE_COLOUR = "#c0392b"
MILESTONE_COLOUR = "0.25"
PHASE_COLOURS = {"A": "#4c9be8", "B": "#f0a73a", "C": "#5bb56a"}
_PHASE_ALPHA = 0.13
# The marks of the milestones on a run's lines, when runs are compared.
MILESTONE_MARKERS = {TP: "o", TW: "s"}
_MILESTONE_NAMES = {TP: "ponding", TW: "front at zsat"}
# How the pictures name the milestones: as the report does.
_MILESTONE_SHOWN = {TP: "tp", TW: "tw"}
# Room above the largest value on each axis.
_HEADROOM = 1.05


class RunAxes(NamedTuple):
    """The axes of a run picture: `flux` holds F(t) (cm), `rate` its twin
    with f(t) (cm/h), `depth` the front depth z(t) (cm, downwards from the
    surface); `figure` is the matplotlib Figure that holds them (to save:
    `kolvat.plot(run).figure.savefig("run.png")`)."""

    flux: object
    rate: object
    depth: object

    @property
    def figure(self):
        return self.flux.figure


# Legends stand right of the panels, beyond the rate axis's labels, so that
# they never cover data; a new figure leaves room for them.
_LEGEND_PLACE = {"loc": "upper left", "bbox_to_anchor": (1.13, 1.0), "borderaxespad": 0.0}
_PANELS_RIGHT = 0.70


def _new_axes() -> RunAxes:
    import matplotlib.pyplot as plt

    figure, (flux, depth) = plt.subplots(
        2, 1, sharex=True, figsize=(10.5, 6.4),
        gridspec_kw={"height_ratios": [3, 2], "hspace": 0.08})
    figure.subplots_adjust(right=_PANELS_RIGHT)
    return _finish_axes(flux, depth)


def _split_axes(ax) -> RunAxes:
    from mpl_toolkits.axes_grid1 import make_axes_locatable

    depth = make_axes_locatable(ax).append_axes("bottom", size="66%", pad=0.1,
                                                sharex=ax)
    return _finish_axes(ax, depth)


def _finish_axes(flux, depth) -> RunAxes:
    rate = flux.twinx()
    flux.set_ylabel("cumulative infiltration F (cm)")
    rate.set_ylabel("infiltration rate f (cm/h)")
    depth.set_ylabel("front depth z (cm)")
    depth.set_xlabel("time (h)")
    flux.tick_params(labelbottom=False)
    for axes in (flux, depth):
        axes.grid(True, color="0.88", linewidth=0.6)
        axes.set_axisbelow(True)
    return RunAxes(flux, rate, depth)


def _axes_for(ax) -> RunAxes:
    if ax is None:
        return _new_axes()
    if isinstance(ax, RunAxes):
        return ax
    if isinstance(ax, Sequence) and len(ax) == 2:
        return _finish_axes(ax[0], ax[1])
    return _split_axes(ax)


def _hours(seconds) -> float:
    return seconds / SECONDS_PER_HOUR


def _milestone(run: Run, name: str) -> Optional[float]:
    """tp or tw (s) when the run has it: tp only when the surface ponds
    during the rain."""
    seconds = run.summary.get(name)
    if seconds is None or not np.isfinite(seconds) or (name == TP and seconds <= 0.0):
        return None
    return seconds


def _table_spans(run: Run) -> List[Tuple[str, float, float]]:
    """The stretches of a table's rows in one phase. A stretch opens at its
    milestone (tp for ponded, tw for saturated; 0 for the first) and closes
    where the next opens, or at the last row."""
    phase = run.rows[PHASE]
    time = _hours(run.rows[TIME])
    opens = {"B": _hours(run.summary.get(TP, 0.0)), "C": _hours(run.summary.get(TW, 0.0))}
    firsts = [i for i in range(len(phase)) if i == 0 or phase[i] != phase[i - 1]]
    starts = [0.0] + [opens.get(phase[i], time[i - 1]) for i in firsts[1:]]
    ends = starts[1:] + [time[-1]]
    return [(phase[i], start, end) for i, start, end in zip(firsts, starts, ends)]


def _single_time_spans(run: Run, right: float) -> List[Tuple[str, float, float]]:
    """The phases around a single-time run's row, from its milestones, up to
    `right` (h): rain-limited until tp, ponded until tw, saturated after.
    Without ponding during the rain, the stretch before tw is the row's
    phase when the row lies in it, ponded from the start for no rain, and
    left unshaded when nothing tells."""
    tp, tw = _milestone(run, TP), _milestone(run, TW)
    if tw is None:
        return []
    time, phase = run.rows[TIME][0], run.rows[PHASE][0]
    if tp is not None:
        before = [("A", 0.0, _hours(tp)), ("B", _hours(tp), _hours(tw))]
    elif time < tw and phase in ("A", "B"):
        before = [(phase, 0.0, _hours(tw))]
    elif run.rain == 0.0:
        before = [("B", 0.0, _hours(tw))]
    else:
        before = []
    return [span for span in before if span[2] > span[1]] + [("C", _hours(tw), right)]


def _phase_spans(run: Run, right: Optional[float] = None):
    """(phase, start h, end h) of each stretch of the run in one phase: a
    table's from its rows, those of a run at one time or at given times
    from its milestones (rows far apart say little of where a phase
    begins)."""
    if len(run.rows[TIME]) == 0:
        return []
    if len(run.rows[TIME]) == 1 or run.times is not None:
        return _single_time_spans(run, right if right is not None else
                                  _hours(max(run.rows[TIME][-1], run.summary.get(TW, 0.0))))
    return _table_spans(run)


def _drawn(run: Run, column: str):
    """(hours, values) of a line: the rows, and for a run at given times the
    milestones between them whose value is known (F and f at tp, all the
    rain so far at the rate of the rain; F and z at tw, cumfw and zsat), so
    that the line bends where the run does, not at the row before."""
    time = run.rows[TIME]
    values = run.rows[column]
    if run.times is None or len(time) < 2:
        return _hours(time), values
    known = []
    tp, tw = _milestone(run, TP), _milestone(run, TW)
    if tp is not None and run.rain is not None:
        known.append((tp, {F: run.rain * tp, RATE: run.rain}.get(column)))
    if tw is not None:
        known.append((tw, {F: run.summary.get(CUMFW), DEPTH: run.summary.get(ZSAT)}.get(column)))
    points = sorted([(t, v) for t, v in known
                     if v is not None and np.isfinite(v) and time[0] < t < time[-1]] +
                    list(zip(time, values)), key=lambda point: point[0])
    return _hours(np.array([t for t, _ in points])), np.array([v for _, v in points])


def _shade_phases(axes: RunAxes, run: Run) -> None:
    from matplotlib.patches import Patch

    seen = []
    for phase, start, end in _phase_spans(run, axes.flux.get_xlim()[1]):
        for panel in (axes.flux, axes.depth):
            panel.axvspan(start, end, color=PHASE_COLOURS[phase],
                          alpha=_PHASE_ALPHA, linewidth=0)
        if phase not in seen:
            seen.append(phase)
    handles = [Patch(color=PHASE_COLOURS[p], alpha=0.35, label=PHASES[p])
               for p in seen]
    if handles:
        axes.depth.legend(handles=handles, fontsize="small", title="phase",
                          title_fontsize="small", **_LEGEND_PLACE)


def _milestone_lines(axes: RunAxes, run: Run, colour) -> None:
    """tp and tw across both panels, labelled above: for a run drawn alone."""
    for name in (TP, TW):
        seconds = _milestone(run, name)
        if seconds is None:
            continue
        hours = _hours(seconds)
        for panel in (axes.flux, axes.depth):
            panel.axvline(hours, color=colour, linestyle=":", linewidth=1.2)
        axes.flux.annotate(f"{_MILESTONE_SHOWN[name]} = {hours:.3g} h", xy=(hours, 1.0),
                           xycoords=("data", "axes fraction"),
                           xytext=(0, 3), textcoords="offset points",
                           ha="center", va="bottom", fontsize="small",
                           color=colour, annotation_clip=True)


def _values_at(run: Run, seconds: float, column: str) -> Optional[float]:
    """A row value at a time between the rows, from the table (which starts
    at F = z = 0); None for a single-time run, which cannot tell."""
    time = run.rows[TIME]
    if len(time) < 2:
        return None
    return float(np.interp(seconds, np.concatenate([[0.0], time]),
                           np.concatenate([[0.0], run.rows[column]])))


def _milestone_marks(axes: RunAxes, run: Run, colour) -> None:
    """tp and tw on the run's own F and z lines: where runs are compared.
    F at tp is all the rain so far, F at tw is cumfw and z at tw is zsat."""
    for name in (TP, TW):
        seconds = _milestone(run, name)
        if seconds is None:
            continue
        if name == TP:
            flux = run.rain * seconds if run.rain is not None else _values_at(run, seconds, F)
            depth = _values_at(run, seconds, DEPTH)
        else:
            flux, depth = run.summary.get(CUMFW), run.summary.get(ZSAT)
        for panel, value, unit in ((axes.flux, flux, CM_PER_M), (axes.depth, depth, CM_PER_M)):
            if value is not None and np.isfinite(value):
                panel.plot([_hours(seconds)], [value * unit], linestyle="none",
                           marker=MILESTONE_MARKERS[name], markersize=6, color=colour,
                           markerfacecolor="white", label=f"_{_MILESTONE_SHOWN[name]}")


def _mark_saturated_zone(axes: RunAxes, run: Run) -> None:
    zsat = run.summary.get(ZSAT)
    if zsat is not None and np.isfinite(zsat):
        axes.depth.axhline(zsat * CM_PER_M, color="0.45", linestyle="--",
                           linewidth=0.8)
        # At the left, which the front leaves at once.
        axes.depth.annotate(f"zsat = {zsat * CM_PER_M:.4g} cm", xy=(0.01, zsat * CM_PER_M),
                            xycoords=("axes fraction", "data"),
                            xytext=(0, 3), textcoords="offset points", ha="left",
                            fontsize="small", color="0.35", annotation_clip=True)


def _rain_line(axes: RunAxes, run: Run, colour, label: str):
    """The rain as a reference on the rate axis: what the soil takes while
    rain-limited, and the ceiling of the rate after."""
    if run.rain is None or not np.isfinite(run.rain) or run.rain <= 0.0:
        return None
    return axes.rate.axhline(run.rain * CM_H_PER_M_S, color=colour, linestyle=":",
                             linewidth=1.0, label=label)


def _finite(values) -> List[float]:
    return [float(v) for v in np.ravel(values) if v is not None and np.isfinite(v)]


def _top(values: Sequence[float]) -> float:
    top = max(values, default=0.0) * _HEADROOM
    return top if top > 0.0 else 1.0


def _rescale(axes: RunAxes, runs: Sequence[Run]) -> None:
    """Limits that hold every run drawn on the axes: time from 0 past the
    last row (and past the milestones of a run of a single row), F and f
    from 0, the depth from the surface down past the deepest front and
    zsat."""
    right = max((_hours(t) for run in runs for t in _finite(run.rows[TIME][-1:])), default=0.0)
    for run in runs:
        if len(run.rows[TIME]) == 1:
            moments = _finite([run.rows[TIME][0], _milestone(run, TP), _milestone(run, TW)])
            right = max(right, _HEADROOM * _hours(max(moments, default=0.0)))
    if right > 0.0:
        axes.flux.set_xlim(0.0, right)

    def at_tw(run: Run, name: str) -> float:
        """cumfw or zsat, where tw is within the time drawn (else the rows,
        ending before it, would be squeezed under a value off the picture)."""
        tw = _milestone(run, TW)
        return run.summary.get(name, np.nan) if tw is not None and _hours(tw) <= right else np.nan

    axes.flux.set_ylim(0.0, _top([CM_PER_M * v for run in runs for v in _finite(
        np.concatenate([run.rows[F], [at_tw(run, CUMFW)]]))]))
    axes.rate.set_ylim(0.0, _top([CM_H_PER_M_S * v for run in runs for v in _finite(
        np.concatenate([run.rows[RATE], [run.rain if run.rain is not None else np.nan]]))]))
    axes.depth.set_ylim(_top([CM_PER_M * v for run in runs for v in _finite(
        np.concatenate([run.rows[DEPTH], [at_tw(run, ZSAT)]]))]), 0.0)


def _runs_drawn(axes: RunAxes, run: Run) -> List[Run]:
    """The runs drawn on these axes so far, this one included (kept on the
    upper Axes, so that a later call on the same axes scales to all)."""
    drawn = getattr(axes.flux, "_kolvat_runs", []) + [run]
    axes.flux._kolvat_runs = drawn
    return drawn


def _described(run: Run) -> List[Tuple[str, str]]:
    """(what, its value as shown) for what is known of a run's inputs."""
    parts = []
    if run.soil is not None:
        parts.append(("soil", run.soil))
    if run.wtd is not None:
        parts.append(("water table", f"water table {run.wtd:g} m"))
    if run.rain is not None:
        parts.append(("rain", "ponded from the start" if run.rain == 0.0
                      else f"rain {run.rain * CM_H_PER_M_S:.4g} cm/h"))
    if run.setim is not None:
        parts.append(("time", f"at {_hours(run.setim):.4g} h"))
    return parts


def _title(run: Run) -> str:
    text = ", ".join(shown for what, shown in _described(run) if what != "soil")
    name = run.soil if run.soil is not None else run.label
    return f"{name}: {text}" if name and text else (name or text)


_PLURALS = {"soil": "soils", "water table": "water tables", "rain": "rains", "time": "times"}


def compared(runs: Sequence[Run]) -> Tuple[str, List[str]]:
    """The title of several runs, which says what varies between them and
    what they share, and each run's name in the legend: its label where the
    labels differ, and the values that vary."""
    described = [dict(_described(run)) for run in runs]
    common, varying = [], []
    for what in _PLURALS:
        values = [d.get(what) for d in described]
        if None in values:
            continue
        (common if len(set(values)) == 1 else varying).append(what)
    labels_differ = len({run.label for run in runs}) == len(runs) and all(r.label for r in runs)
    names = []
    for run, values in zip(runs, described):
        shown = [values[what] for what in varying
                 if not (labels_differ and values[what] == run.label)]
        names.append(", ".join(([run.label] if labels_differ else []) + shown))
    what_varies = [_PLURALS[what] for what in varying] or ["runs"]
    if labels_differ and "soil" not in varying and "runs" not in what_varies:
        what_varies.insert(0, "runs")
    title = " and ".join(what_varies) + " compared"
    shared = [described[0][what] for what in common]
    return (f"{title}: {', '.join(shared)}" if shared else title), names


def plot(run: Run, ax=None, *, label: Optional[str] = None, colour=None,
         phases: bool = True) -> RunAxes:
    """Draws one run and returns its axes (`.figure` is their Figure).

    F(t) (cm) is drawn solid and f(t) (cm/h) dashed on its twin axis, z(t)
    (cm, down from the surface) below; time in h; the rain is a dotted line
    on the rate axis. `ax` is None (a new figure), an Axes (split into the
    two panels), a pair of Axes (upper, lower) or the RunAxes of an earlier
    call, to draw several runs on one picture; the limits then hold them all.
    Without `colour`, F and z are blue and f red, each axis label in its
    line's colour, and tp and tw are marked across both panels; with it, all
    of the run's lines take that colour (one per run) and tp and tw are
    marked on its own lines (circle tp, square tw). `phases` shades the
    rain-limited, ponded and saturated stretches, around the row's time for
    a single-time run.
    """
    axes = _axes_for(ax)
    label = label if label is not None else run.label
    flux_colour = colour or FLUX_COLOUR
    rate_colour = colour or RATE_COLOUR
    if colour is None:
        axes.flux.yaxis.label.set_color(flux_colour)
        axes.rate.yaxis.label.set_color(rate_colour)
    marker = "o" if len(run.rows[TIME]) == 1 else None
    time, values = _drawn(run, F)
    axes.flux.plot(time, values * CM_PER_M, color=flux_colour,
                   marker=marker, label=f"F {label}".rstrip())
    time, values = _drawn(run, RATE)
    axes.rate.plot(time, values * CM_H_PER_M_S, color=rate_colour,
                   linestyle="--", marker=marker, label=f"f {label}".rstrip())
    time, values = _drawn(run, DEPTH)
    axes.depth.plot(time, values * CM_PER_M, color=flux_colour,
                    marker=marker, label=f"z {label}".rstrip())
    rain = _rain_line(axes, run, rate_colour,
                      "_rain" if colour else f"rain {(run.rain or 0) * CM_H_PER_M_S:.4g} cm/h")
    if colour is None:
        _milestone_lines(axes, run, MILESTONE_COLOUR)
    else:
        _milestone_marks(axes, run, colour)
    _mark_saturated_zone(axes, run)
    _rescale(axes, _runs_drawn(axes, run))
    if phases:
        _shade_phases(axes, run)
    lines = [line for line in axes.flux.get_lines() + axes.rate.get_lines()
             if not line.get_label().startswith("_") and line is not rain]
    axes.flux.legend(handles=lines + ([rain] if rain is not None and colour is None else []),
                     fontsize="small", **_LEGEND_PLACE)
    if axes.flux.get_title() == "":
        axes.flux.set_title(_title(run), pad=18)
    return axes


def _comparison_legend(axes: RunAxes, runs: Sequence[Run], names: Sequence[str],
                       colours: Sequence[str]) -> None:
    from matplotlib.lines import Line2D

    runs_shown = [Line2D([], [], color=c, label=name or f"run {i + 1}")
                  for i, (name, c) in enumerate(zip(names, colours))]
    grey = MILESTONE_COLOUR
    styles = [Line2D([], [], color=grey, label="F"),
              Line2D([], [], color=grey, linestyle="--", label="f"),
              Line2D([], [], color=grey, linestyle=":", label="rain")]
    styles += [Line2D([], [], color=grey, linestyle="none", marker=MILESTONE_MARKERS[m],
                      markerfacecolor="white", label=f"{_MILESTONE_SHOWN[m]} ({_MILESTONE_NAMES[m]})")
               for m in MILESTONE_MARKERS
               if any(_milestone(run, m) is not None for run in runs)]
    if axes.flux.get_legend() is not None:
        axes.flux.get_legend().remove()
    axes.depth.legend(handles=runs_shown + styles, fontsize="small", **_LEGEND_PLACE)


def _as_runs(given, ids) -> List[Run]:
    """Run values from what plot_runs is given: Runs, or a sweep's tables
    (a SweepResult, a (runs, rows) pair, or a rows table, DataFrame or dict,
    such as rows_with_inputs gives), of which the runs of `ids`."""
    from .sweep_views import runs_of

    if isinstance(given, Run):
        given = [given]
    if isinstance(given, tuple) and len(given) == 2 and not isinstance(given[0], Run):
        return runs_of(given[0], given[1], ids)
    if hasattr(given, "columns") or isinstance(given, dict):
        return runs_of(None, given, ids)
    runs = list(given)
    if ids is not None:
        by_label = {run.label: run for run in runs}
        from .sweep_views import refuse_unknown_ids

        refuse_unknown_ids(list(ids), list(by_label))
        runs = [by_label[i] for i in ids]
    return runs


def plot_runs(runs, ax=None, *, ids: Optional[Sequence[str]] = None) -> RunAxes:
    """Runs on one picture: Run values, or what a sweep gives (a
    SweepResult or its (runs, rows) pair, or a rows table, DataFrame or
    dict, with the runs' inputs or without), of which the runs of `ids`
    (default: all). One run is drawn as `plot` draws it; several take one
    colour each, with tp and tw on their own lines and no phase shading, in
    limits fitted to the data drawn, under a title that says what varies
    (soils, water tables, rains) and what they share, the legends beside
    the panels."""
    runs = _as_runs(runs, ids)
    if not runs:
        raise ValueError("plot_runs needs at least one run")
    storms = [run.label for run in runs if not isinstance(run, Run)]
    if storms and len(runs) > 1:
        raise ValueError(f"a storm run is drawn alone, with its hyetograph: name one id, not "
                         f"{len(runs)} ({', '.join(storms[:3])})")
    if len(runs) == 1 and not isinstance(runs[0], Run):
        from .storm_plotting import plot_storm

        return plot_storm(runs[0])
    axes = None if ax is None else _axes_for(ax)
    if len(runs) == 1:
        return plot(runs[0], axes)
    title, names = compared(runs)
    colours = [f"C{number % 10}" for number in range(len(runs))]
    for run, name, colour in zip(runs, names, colours):
        axes = plot(run, axes, label=name, colour=colour, phases=False)
    _comparison_legend(axes, runs, names, colours)
    axes.flux.set_title(title, pad=18)
    return axes

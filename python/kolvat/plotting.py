"""Pictures of a run: F(t) and f(t) on twin axes, z(t) below them.

The rows are drawn in the report's units (time in h, F and z in cm, f in
cm/h), the phases are shaded (rain-limited, ponded, saturated) and the
milestones tp and tw are marked on both panels.
"""

from __future__ import annotations

from typing import NamedTuple, Optional, Sequence

import numpy as np

from .result_columns import CM_H_PER_M_S, CM_PER_M, SECONDS_PER_HOUR
from .run_result import PHASES, Run

FLUX_COLOUR = "#1f5fa8"
RATE_COLOUR = "#c0392b"
MILESTONE_COLOUR = "0.25"
PHASE_COLOURS = {"A": "#4c9be8", "B": "#f0a73a", "C": "#5bb56a"}
_PHASE_ALPHA = 0.13


class RunAxes(NamedTuple):
    """The axes of a run picture: `flux` holds F(t) (cm), `rate` its twin
    with f(t) (cm/h), `depth` the front depth z(t) (cm, downwards)."""

    flux: object
    rate: object
    depth: object


def _new_axes() -> RunAxes:
    import matplotlib.pyplot as plt

    figure, (flux, depth) = plt.subplots(
        2, 1, sharex=True, figsize=(8.0, 6.4),
        gridspec_kw={"height_ratios": [3, 2], "hspace": 0.08})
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
    depth.invert_yaxis()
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


def _phase_spans(run: Run):
    """(phase, start h, end h) for each stretch of rows in one phase. A
    stretch opens at its milestone (tp for ponded, tw for saturated; 0 for
    the first) and closes where the next opens, or at the last row."""
    phase = run.rows["phase"]
    time = run.rows["time"] / SECONDS_PER_HOUR
    opens = {"B": run.summary.get("tp", 0.0) / SECONDS_PER_HOUR,
             "C": run.summary.get("tw", 0.0) / SECONDS_PER_HOUR}
    firsts = [i for i in range(len(phase)) if i == 0 or phase[i] != phase[i - 1]]
    starts = [0.0] + [opens.get(phase[i], time[i - 1]) for i in firsts[1:]]
    ends = starts[1:] + [time[-1]] if len(time) else []
    return [(phase[i], start, end) for i, start, end in zip(firsts, starts, ends)]


def _shade_phases(axes: RunAxes, run: Run) -> None:
    from matplotlib.patches import Patch

    seen = []
    for phase, start, end in _phase_spans(run):
        for panel in (axes.flux, axes.depth):
            panel.axvspan(start, end, color=PHASE_COLOURS[phase],
                          alpha=_PHASE_ALPHA, linewidth=0)
        if phase not in seen:
            seen.append(phase)
    handles = [Patch(color=PHASE_COLOURS[p], alpha=0.35, label=PHASES[p])
               for p in seen]
    if handles:
        axes.depth.legend(handles=handles, loc="lower left", fontsize="small",
                          framealpha=0.9, title="phase", title_fontsize="small")


def _mark_milestones(axes: RunAxes, run: Run, colour) -> None:
    tp = run.summary.get("tp", 0.0)
    tw = run.summary.get("tw")
    marks = [("tp", tp)] if tp > 0.0 else []
    if tw is not None and np.isfinite(tw):
        marks.append(("tw", tw))
    for name, seconds in marks:
        hours = seconds / SECONDS_PER_HOUR
        for panel in (axes.flux, axes.depth):
            panel.axvline(hours, color=colour, linestyle=":", linewidth=1.2)
        axes.flux.annotate(f"{name} = {hours:.3g} h", xy=(hours, 1.0),
                           xycoords=("data", "axes fraction"),
                           xytext=(0, 3), textcoords="offset points",
                           ha="center", va="bottom", fontsize="small",
                           color=colour, annotation_clip=True)
    zsat = run.summary.get("zsat")
    if zsat is not None and np.isfinite(zsat):
        axes.depth.axhline(zsat * CM_PER_M, color="0.45", linestyle="--",
                           linewidth=0.8)
        axes.depth.annotate(f"zsat = {zsat * CM_PER_M:.4g} cm", xy=(0.5, zsat * CM_PER_M),
                            xycoords=("axes fraction", "data"),
                            xytext=(0, 3), textcoords="offset points", ha="center",
                            fontsize="small", color="0.35", annotation_clip=True)


def _title(run: Run) -> str:
    parts = []
    if run.wtd is not None:
        parts.append(f"water table {run.wtd:g} m")
    if run.rain is not None:
        parts.append("ponded from the start" if run.rain == 0.0
                     else f"rain {run.rain * CM_H_PER_M_S:.4g} cm/h")
    text = ", ".join(parts)
    return f"{run.label}: {text}" if run.label and text else (run.label or text)


def plot(run: Run, ax=None, *, label: Optional[str] = None, colour=None,
         phases: bool = True) -> RunAxes:
    """Draws one run and returns its axes.

    F(t) (cm) is drawn solid and f(t) (cm/h) dashed on its twin axis, z(t)
    (cm, downwards) below; time in h. `ax` is None (a new figure), an Axes
    (split into the two panels), a pair of Axes (upper, lower) or the
    RunAxes of an earlier call, to draw several runs on one picture.
    Without `colour`, F and z are blue and f red, each axis label in its
    line's colour; with it, all three lines take that colour (one per run).
    `phases` shades the rain-limited, ponded and saturated stretches; tp and
    tw are marked on both panels.
    """
    axes = _axes_for(ax)
    label = label if label is not None else run.label
    flux_colour = colour or FLUX_COLOUR
    rate_colour = colour or RATE_COLOUR
    if colour is None:
        axes.flux.yaxis.label.set_color(flux_colour)
        axes.rate.yaxis.label.set_color(rate_colour)
    time = run.rows["time"] / SECONDS_PER_HOUR
    marker = "o" if len(time) == 1 else None
    axes.flux.plot(time, run.rows["F"] * CM_PER_M, color=flux_colour,
                   marker=marker, label=f"F {label}".rstrip())
    axes.rate.plot(time, run.rows["f"] * CM_H_PER_M_S, color=rate_colour,
                   linestyle="--", marker=marker, label=f"f {label}".rstrip())
    axes.depth.plot(time, run.rows["z"] * CM_PER_M, color=flux_colour,
                    marker=marker, label=f"z {label}".rstrip())
    if phases:
        _shade_phases(axes, run)
    _mark_milestones(axes, run, colour or MILESTONE_COLOUR)
    axes.rate.set_ylim(bottom=0.0)
    axes.flux.set_ylim(bottom=0.0)
    ends = [line.get_xdata()[-1] for line in axes.flux.get_lines()
            if not line.get_label().startswith("_") and len(line.get_xdata())]
    right = max(ends, default=0.0)
    if len(time) == 1:
        # One row alone says little: show it against the milestones.
        marks = [run.summary.get(k, 0.0) / SECONDS_PER_HOUR for k in ("tp", "tw")]
        right = 1.05 * max([right, axes.flux.get_xlim()[1]] + marks)
    if right > 0.0:
        axes.flux.set_xlim(0.0, right)
    lines = [line for line in axes.flux.get_lines() + axes.rate.get_lines()
             if not line.get_label().startswith("_")]
    axes.flux.legend(handles=lines, loc="lower center", fontsize="small",
                     framealpha=0.9)
    if axes.flux.get_title() == "":
        axes.flux.set_title(_title(run), pad=18)
    return axes


def plot_runs(runs: Sequence[Run], ax=None) -> RunAxes:
    """Several runs on one picture (to compare soils): phases are shaded
    only when there is a single run."""
    axes = None if ax is None else _axes_for(ax)
    for number, run in enumerate(runs):
        colour = None if len(runs) == 1 else f"C{number % 10}"
        axes = plot(run, axes, colour=colour, phases=len(runs) == 1)
    if len(runs) > 1:
        axes.flux.set_title(", ".join(run.label for run in runs if run.label), pad=18)
    return axes

"""The picture of a storm run: the hyetograph on top, F and f below it, the
front depth at the bottom.

The hyetograph hangs its bars from the top of its panel, as hydrologists
draw rain. Below it F(t) (cm) and the cumulative runoff share the left axis,
f(t) and the rain (cm/h, as steps) the right one, the runoff rate shaded
above f; the ponding intervals are shaded across every panel, and tw and
zsat marked as in the picture of a constant-rain run. Time in h.
"""

from __future__ import annotations

from typing import List, NamedTuple, Tuple

import numpy as np

from .plotting import (FLUX_COLOUR, MILESTONE_COLOUR, PHASE_COLOURS, RATE_COLOUR,
                       _LEGEND_PLACE, _PANELS_RIGHT, _hours, _mark_saturated_zone)
from .result_columns import CM_H_PER_M_S, CM_PER_M
from .storm_result import (CUM_RUNOFF, DEPTH, F, PHASE, RAIN, RATE, RUNOFF, STORAGE, TIME,
                           StormRun)

RAIN_COLOUR = "#3a6fb0"
RUNOFF_COLOUR = "#7b4f2c"
PONDED_COLOUR = PHASE_COLOURS["B"]
_PONDED_ALPHA = 0.16
_HEADROOM = 1.08


class StormAxes(NamedTuple):
    """The axes of a storm picture: `rain` the hyetograph (cm/h, bars
    hanging from the top), `flux` F(t) and the cumulative runoff (cm),
    `rate` its twin with f(t), the rain and the shaded runoff rate (cm/h),
    `depth` the front depth (cm, down from the surface); `figure` holds
    them."""

    rain: object
    flux: object
    rate: object
    depth: object

    @property
    def figure(self):
        return self.flux.figure


def _new_axes() -> StormAxes:
    import matplotlib.pyplot as plt

    figure, (rain, flux, depth) = plt.subplots(
        3, 1, sharex=True, figsize=(10.5, 7.6),
        gridspec_kw={"height_ratios": [1.3, 3, 1.6], "hspace": 0.08})
    figure.subplots_adjust(right=_PANELS_RIGHT)
    rate = flux.twinx()
    rain.set_ylabel("rain (cm/h)")
    flux.set_ylabel("F, runoff (cm)")
    rate.set_ylabel("f, rain (cm/h)")
    depth.set_ylabel("front depth z (cm)")
    depth.set_xlabel("time (h)")
    for axes in (rain, flux, depth):
        axes.grid(True, color="0.88", linewidth=0.6)
        axes.set_axisbelow(True)
    return StormAxes(rain, flux, rate, depth)


def run_end(run: StormRun) -> float:
    """The run's last time (s): its last row's."""
    time = run.rows[TIME]
    return float(time[-1]) if len(time) else 0.0


def hyetograph_bars(run: StormRun) -> Tuple[np.ndarray, np.ndarray, np.ndarray]:
    """(start h, width h, rain cm/h) of each step that rains within the run."""
    end = run_end(run)
    starts = run.storm.starts
    ends = np.minimum(np.append(starts[1:], np.inf), end)
    within = starts < end
    starts, ends = starts[within], ends[within]
    return (_hours(starts), _hours(ends - starts),
            run.storm.rains[within] * CM_H_PER_M_S)


def rate_path(run: StormRun, column: str) -> Tuple[np.ndarray, np.ndarray]:
    """(hours, values) of a rate as it runs between the rows: a row holds
    the rate of the interval that starts there, constant while rain-limited
    or saturated (f is the rain, or the saturated rate) and falling with the
    capacity between two ponded rows, drawn there as a line. Of the rows
    at one time, the last holds the rate that follows."""
    time, values, phase = run.rows[TIME], run.rows[column], run.rows[PHASE]
    xs: List[float] = []
    ys: List[float] = []
    for i in range(len(time)):
        if i + 1 < len(time) and time[i + 1] == time[i]:
            continue
        xs.append(time[i])
        ys.append(values[i])
        if i + 1 == len(time):
            continue
        follows = phase[i] == "B" and phase[i + 1] == "B"
        xs.append(time[i + 1])
        ys.append(values[i + 1] if follows else values[i])
    return _hours(np.asarray(xs, dtype=float)), np.asarray(ys, dtype=float)


def ponded_spans(run: StormRun) -> List[Tuple[float, float]]:
    """(start h, end h) of each ponding interval, an open one to the end."""
    end = run_end(run)
    return [(_hours(p.start_s), _hours(p.end_s if np.isfinite(p.end_s) else end))
            for p in run.ponding]


def _draw_hyetograph(axes: StormAxes, run: StormRun) -> None:
    left, width, height = hyetograph_bars(run)
    axes.rain.bar(left, height, width=width, align="edge", color=RAIN_COLOUR,
                  edgecolor=RAIN_COLOUR, linewidth=0.5, label="rain")
    top = max(float(height.max(initial=0.0)) * _HEADROOM, 1e-9)
    axes.rain.set_ylim(top, 0.0)  # the bars hang from the top


def _draw_flux(axes: StormAxes, run: StormRun, label: str) -> None:
    hours = _hours(run.rows[TIME])
    axes.flux.plot(hours, run.rows[F] * CM_PER_M, color=FLUX_COLOUR, label=f"F {label}".rstrip())
    if run.rows[CUM_RUNOFF].max(initial=0.0) > 0.0:
        axes.flux.plot(hours, run.rows[CUM_RUNOFF] * CM_PER_M, color=RUNOFF_COLOUR,
                       linestyle="-.", label="cumulative runoff")
    if run.depression_storage > 0.0:
        axes.flux.plot(hours, run.rows[STORAGE] * CM_PER_M, color=PONDED_COLOUR,
                       linestyle=":", label="surface storage")


def _draw_rates(axes: StormAxes, run: StormRun, label: str) -> None:
    rain_x, rain_y = rate_path(run, RAIN)
    axes.rate.plot(rain_x, rain_y * CM_H_PER_M_S, color=RAIN_COLOUR, linewidth=1.0,
                   linestyle=":", label="rain")
    f_x, f_y = rate_path(run, RATE)
    axes.rate.plot(f_x, f_y * CM_H_PER_M_S, color=RATE_COLOUR, linestyle="--",
                   label=f"f {label}".rstrip())
    _, runoff = rate_path(run, RUNOFF)
    if runoff.max(initial=0.0) > 0.0:
        base = f_y * CM_H_PER_M_S
        axes.rate.fill_between(f_x, base, base + runoff * CM_H_PER_M_S, where=runoff > 0.0,
                               color=RUNOFF_COLOUR, alpha=0.35, linewidth=0,
                               label="runoff rate")


def _mark_ponding(axes: StormAxes, run: StormRun) -> None:
    for start, end in ponded_spans(run):
        for panel in (axes.rain, axes.flux, axes.depth):
            panel.axvspan(start, end, color=PONDED_COLOUR, alpha=_PONDED_ALPHA, linewidth=0,
                          zorder=0)


def _mark_tw(axes: StormAxes, run: StormRun) -> None:
    if not np.isfinite(run.tw) or run.tw > run_end(run):
        return
    hours = _hours(run.tw)
    for panel in (axes.flux, axes.depth):
        panel.axvline(hours, color=MILESTONE_COLOUR, linestyle=":", linewidth=1.2)
    axes.flux.annotate(f"tw = {hours:.3g} h", xy=(hours, 1.0), xycoords=("data", "axes fraction"),
                       xytext=(0, 3), textcoords="offset points", ha="center", va="bottom",
                       fontsize="small", color=MILESTONE_COLOUR, annotation_clip=True)


def _limits(axes: StormAxes, run: StormRun) -> None:
    right = _hours(run_end(run))
    if right > 0.0:
        axes.flux.set_xlim(0.0, right)

    def top(values) -> float:
        finite = [v for v in np.ravel(values) if np.isfinite(v)]
        peak = max(finite, default=0.0) * _HEADROOM
        return peak if peak > 0.0 else 1.0

    axes.flux.set_ylim(0.0, top(np.concatenate([run.rows[F], run.rows[CUM_RUNOFF]]) * CM_PER_M))
    axes.rate.set_ylim(0.0, top(np.concatenate([run.rows[RATE], run.rows[RAIN]]) * CM_H_PER_M_S))
    zsat = run.zsat if run.tw <= run_end(run) else np.nan
    axes.depth.set_ylim(top(np.append(run.rows[DEPTH], zsat) * CM_PER_M), 0.0)


def _title(run: StormRun) -> str:
    parts = []
    if run.wtd is not None:
        parts.append(f"water table {run.wtd:g} m")
    parts.append(f"storm {run.storm.name}")
    if run.depression_storage > 0.0:
        parts.append(f"depression storage {run.depression_storage * CM_PER_M:.3g} cm")
    name = run.soil or run.label
    return f"{name}: {', '.join(parts)}" if name else ", ".join(parts)


def _legends(axes: StormAxes) -> None:
    from matplotlib.patches import Patch

    handles = [h for h in axes.flux.get_lines() + axes.rate.get_lines()
               if not h.get_label().startswith("_")]
    handles += [c for c in axes.rate.collections if not c.get_label().startswith("_")]
    if axes.flux.patches or axes.depth.patches:
        handles.append(Patch(color=PONDED_COLOUR, alpha=0.35, label="ponded"))
    axes.flux.legend(handles=handles, fontsize="small", **_LEGEND_PLACE)


def plot_storm(run: StormRun, *, label: str = "") -> StormAxes:
    """Draws a storm run on a new figure and returns its StormAxes
    (`.figure` is the picture). The rates between the rows are drawn as
    the rows tell them (see rate_path): ask the run for times= between its
    events where a ponded stretch should be drawn as a curve."""
    if len(run.rows[TIME]) == 0:
        raise ValueError(f"the storm run {run.label!r} has no rows to draw "
                         f"(status {run.status}: {run.message})")
    axes = _new_axes()
    _draw_hyetograph(axes, run)
    _draw_flux(axes, run, label)
    _draw_rates(axes, run, label)
    _mark_ponding(axes, run)
    _mark_tw(axes, run)
    _mark_saturated_zone(axes, run)
    axes.depth.plot(_hours(run.rows[TIME]), run.rows[DEPTH] * CM_PER_M, color=FLUX_COLOUR,
                    label=f"z {label}".rstrip())
    _limits(axes, run)
    _legends(axes)
    axes.rain.set_title(_title(run), pad=18)
    return axes

// The picture of one run or several: F (cm, solid) and f (cm/h or the rate
// unit chosen, dashed, right axis) over time (h or the unit chosen) above, the front depth z (cm, downwards) below,
// the two panels on one time axis (the same plot width and ticks, one
// cursor). tp and tw are marked on both panels; the rain on the rate axis;
// zsat, the saturated zone and the water table below. A single run has its
// phases shaded from its milestones; overlaid runs take one colour each,
// and a converged run is dotted (F and z) and dash-dotted (f).
// A single-time run is drawn as its table's curve up to its time, with a
// marker at the time. A storm run (drawStorm) has its hyetograph above
// the two panels, on the same time axis: the rain's steps, the
// infiltration rate and the runoff shaded between them; its ponding
// intervals shaded on every panel.
(function (root) {
  "use strict";

  const { CM_PER_M, fromSi } = root.Kolvat.units;
  const MM_PER_M = 1000;
  const MM_PER_H_PER_M_PER_S = fromSi("rain", "mm/h", 1);

  // Distinct for 12 runs (hue, then lightness), in light and dark mode.
  const RUN_COLOURS = [
    "#1f77b4",
    "#d62728",
    "#2ca02c",
    "#9467bd",
    "#ff7f0e",
    "#17becf",
    "#8c564b",
    "#e377c2",
    "#7f7f7f",
    "#bcbd22",
    "#393b79",
    "#ad494a",
  ];
  const PHASES = {
    A: { name: "rain-limited", fill: "rgba(76, 155, 232, 0.14)" },
    B: { name: "ponded", fill: "rgba(240, 167, 58, 0.16)" },
    C: { name: "saturated", fill: "rgba(91, 181, 106, 0.16)" },
  };
  const SATURATED_ZONE_FILL = "rgba(76, 155, 232, 0.16)";
  const RAIN_FILL = "rgba(76, 155, 232, 0.35)";
  const RUNOFF_FILL = "rgba(214, 96, 39, 0.55)";
  const RAIN_HEIGHT = 170;
  const BAND_EDGE = "infiltration and storage (mm/h)";
  const RAIN_AREA = "rain's area (mm/h)";
  const FLUX_HEIGHT = 300;
  const DEPTH_HEIGHT = 220;
  // Both panels have the same axes' sizes, so the same plot area.
  const LEFT_AXIS = 64;
  const RIGHT_AXIS = 64;
  const LABEL_ROWS = 2;
  const LABEL_ROW = 14;
  // The deepest water table drawn: from 10 m on no curve is read.
  const DEEPEST_DRAWN_WTD = 10;

  // The page's colours for a picture, from its style (light or dark).
  function palette() {
    const style = getComputedStyle(document.documentElement);
    const read = (name, fallback) => style.getPropertyValue(name).trim() || fallback;
    return {
      text: read("--plot-text", "#1d2329"),
      grid: read("--plot-grid", "rgba(0,0,0,0.08)"),
      flux: read("--plot-flux", "#1f5fa8"),
      rate: read("--plot-rate", "#c0392b"),
      milestone: read("--plot-milestone", "#404040"),
      zsat: read("--plot-zsat", "#737373"),
      water: read("--plot-water", "#1f5fa8"),
      rain: read("--plot-rain", "#2f7dc4"),
      runoff: read("--plot-runoff", "#c2561f"),
    };
  }

  const finite = (v) => typeof v === "number" && Number.isFinite(v);

  // The units the picture shows times and rates in: the report's (h,
  // cm/h) unless others are chosen (setUnits), by the engine's factors.
  const outputUnits = { time: "h", rate: "cm/h" };
  const shownTime = (seconds) => fromSi("time", outputUnits.time, seconds);
  const shownRate = (metresPerSecond) => fromSi("rain", outputUnits.rate, metresPerSecond);
  function setUnits({ time, rate }) {
    outputUnits.time = time;
    outputUnits.rate = rate;
  }

  // A run in the picture's units: time and f in the units shown (h and
  // cm/h unless chosen), F and z in cm. The
  // line is the run's rows, or for a single-time run its table's rows up
  // to its time; `point` is the single time's row.
  function drawnRun(run, index, count, colours) {
    const { rows, summary } = run.result;
    const single = count === 1;
    const colour = RUN_COLOURS[index % RUN_COLOURS.length];
    const singleTime = run.setim !== undefined;
    const convert = (source, limit) => {
      const keep = [];
      for (let i = 0; i < source.time.length; ++i) if (source.time[i] <= limit) keep.push(i);
      return {
        times: keep.map((i) => shownTime(source.time[i])),
        F: keep.map((i) => source.F[i] * CM_PER_M),
        f: keep.map((i) => shownRate(source.f[i])),
        z: keep.map((i) => source.z[i] * CM_PER_M),
        phase: keep.map((i) => source.phase[i]).join(""),
      };
    };
    const line =
      singleTime && run.curve && run.curve.status === "ok"
        ? convert(run.curve.rows, run.setim)
        : convert(rows, Infinity);
    const point =
      singleTime && rows.time.length === 1
        ? {
            times: shownTime(rows.time[0]),
            F: rows.F[0] * CM_PER_M,
            f: shownRate(rows.f[0]),
            z: rows.z[0] * CM_PER_M,
          }
        : null;
    if (point && (line.times.length === 0 || line.times.at(-1) < point.times)) {
      line.times.push(point.times);
      line.F.push(point.F);
      line.f.push(point.f);
      line.z.push(point.z);
    }
    // Every run starts with nothing infiltrated and the front at the
    // surface: F and z start from 0 at the time 0, where the rate has no
    // row of its own (at rain 0 the capacity there is unbounded).
    if (line.times.length > 0 && line.times[0] > 0) {
      line.times.unshift(0);
      line.F.unshift(0);
      line.f.unshift(null);
      line.z.unshift(0);
      line.phase = line.phase[0] + line.phase;
    }
    const ponding = run.result.ponding;
    return {
      label: run.label,
      converged: Boolean(run.converged),
      fluxColour: single ? colours.flux : colour,
      rateColour: single ? colours.rate : colour,
      milestoneColour: single ? colours.milestone : colour,
      ...line,
      point,
      ponding,
      end: point ? point.times : (line.times.at(-1) ?? 0),
      tp: summary && ponding === "during_rain" ? shownTime(summary.tp) : NaN,
      tw: summary && finite(summary.tw) && ponding !== "saturated" ? shownTime(summary.tw) : NaN,
      zsat: summary ? summary.zsat * CM_PER_M : NaN,
      wtd: finite(run.wtd) && run.wtd >= 0 && run.wtd < DEEPEST_DRAWN_WTD ? run.wtd * CM_PER_M : NaN,
      rain: finite(run.rain) && run.rain > 0 ? shownRate(run.rain) : NaN,
    };
  }

  // The milestones marked: tp where the surface ponds during the rain, tw
  // where the front reaches zsat; those past a single time's end are not.
  function milestones(run) {
    const marks = [];
    if (finite(run.tp)) marks.push({ name: "tp", times: run.tp });
    if (finite(run.tw)) marks.push({ name: "tw", times: run.tw });
    return run.point ? marks.filter((m) => m.times <= run.end) : marks;
  }

  // (phase, start, end in the time unit shown) from the run's milestones and ponding case:
  // rain-limited until tp (or tw where it never ponds), ponded from tp (or
  // from the start at rain 0) until tw, saturated from tw (or from the
  // start with the water table at the surface).
  function phaseSpans(run) {
    const end = run.end;
    const tp = finite(run.tp) ? run.tp : 0;
    const tw = finite(run.tw) ? run.tw : Infinity;
    const bounds = {
      during_rain: [
        ["A", 0, tp],
        ["B", tp, tw],
        ["C", tw, end],
      ],
      from_start: [
        ["B", 0, tw],
        ["C", tw, end],
      ],
      never: [
        ["A", 0, tw],
        ["C", tw, end],
      ],
      saturated: [["C", 0, end]],
    }[run.ponding];
    if (!bounds) return [];
    return bounds
      .map(([phase, start, stop]) => ({ phase, start, end: Math.min(stop, end) }))
      .filter((span) => span.end > span.start);
  }

  const finiteMax = (values) => values.reduce((m, v) => (finite(v) && v > m ? v : m), 0);

  // An upper limit a little above every run's largest value; 1 when all
  // are 0 (the water table at the surface), so that ticks stay distinct.
  function upperLimit(runs, pick) {
    const largest = finiteMax(runs.flatMap(pick));
    return largest > 0 ? largest * 1.05 : 1;
  }

  function smallestPositive(runs) {
    let smallest = Infinity;
    for (const run of runs) for (const h of run.times) if (h > 0 && h < smallest) smallest = h;
    return Number.isFinite(smallest) ? smallest : 1e-3;
  }

  function shadePhases(u, run) {
    const { ctx, bbox } = u;
    ctx.save();
    for (const span of phaseSpans(run)) {
      const left = Math.max(bbox.left, u.valToPos(Math.max(span.start, u.scales.x.min), "x", true));
      const right = Math.min(bbox.left + bbox.width, u.valToPos(span.end, "x", true));
      if (!(right > left)) continue;
      ctx.fillStyle = PHASES[span.phase].fill;
      ctx.fillRect(left, bbox.top, right - left, bbox.height);
    }
    ctx.restore();
  }

  // Labels of the milestones in up to LABEL_ROWS rows above the plot,
  // each in the first row where it overlaps no other; one that fits
  // nowhere is left out (the milestones table lists every value).
  function placeLabels(ctx, marks, left, right) {
    const rows = Array.from({ length: LABEL_ROWS }, () => []);
    const placed = [];
    for (const mark of marks) {
      const width = ctx.measureText(mark.text).width;
      const from = Math.max(left, Math.min(mark.x - width / 2, right - width));
      const to = from + width;
      const row = rows.findIndex((taken) => taken.every(([a, b]) => to + 6 < a || from > b + 6));
      if (row < 0) continue;
      rows[row].push([from, to]);
      placed.push({ ...mark, x: from + width / 2, row });
    }
    return placed;
  }

  function verticalLine(ctx, x, top, bottom) {
    ctx.beginPath();
    ctx.moveTo(x, top);
    ctx.lineTo(x, bottom);
    ctx.stroke();
  }

  function horizontalLine(ctx, y, left, right) {
    ctx.beginPath();
    ctx.moveTo(left, y);
    ctx.lineTo(right, y);
    ctx.stroke();
  }

  const visible = (u, times) => times >= u.scales.x.min && times <= u.scales.x.max;

  function markMilestones(u, runs, labelled) {
    const { ctx, bbox } = u;
    const pixel = devicePixelRatio;
    ctx.save();
    ctx.lineWidth = 1.2 * pixel;
    ctx.setLineDash([2 * pixel, 3 * pixel]);
    ctx.font = `${12 * pixel}px system-ui, sans-serif`;
    const marks = [];
    for (const run of runs) {
      for (const mark of milestones(run)) {
        if (!visible(u, mark.times)) continue;
        const x = Math.round(u.valToPos(mark.times, "x", true));
        ctx.strokeStyle = run.milestoneColour;
        verticalLine(ctx, x, bbox.top, bbox.top + bbox.height);
        const text = runs.length === 1 ? `${mark.name} = ${Number(mark.times.toPrecision(3))} ${outputUnits.time}` : mark.name;
        marks.push({ x, text, colour: run.milestoneColour });
      }
    }
    if (labelled) {
      ctx.textAlign = "center";
      ctx.textBaseline = "alphabetic";
      for (const mark of placeLabels(ctx, marks, bbox.left, bbox.left + bbox.width)) {
        ctx.fillStyle = mark.colour;
        ctx.fillText(mark.text, mark.x, bbox.top - (4 + LABEL_ROW * mark.row) * pixel);
      }
    }
    ctx.restore();
  }

  // The rain, a dotted line on the rate axis, where it is within it.
  function markRain(u, runs, colours) {
    const { ctx, bbox } = u;
    const pixel = devicePixelRatio;
    const rains = new Map();
    for (const run of runs)
      if (finite(run.rain)) rains.set(run.rain, runs.length === 1 ? colours.rate : run.rateColour);
    ctx.save();
    ctx.lineWidth = pixel;
    ctx.setLineDash([1 * pixel, 3 * pixel]);
    ctx.font = `${11 * pixel}px system-ui, sans-serif`;
    ctx.textAlign = "right";
    for (const [rain, colour] of rains) {
      const y = Math.round(u.valToPos(rain, "f", true));
      if (y < bbox.top || y > bbox.top + bbox.height) continue;
      ctx.strokeStyle = colour;
      ctx.fillStyle = colour;
      horizontalLine(ctx, y, bbox.left, bbox.left + bbox.width);
      // Below the line, clear of the milestones' labels above the plot.
      ctx.fillText(
        `rain ${Number(rain.toPrecision(3))} ${outputUnits.rate}`,
        bbox.left + bbox.width - 4 * pixel,
        y + 13 * pixel,
      );
    }
    ctx.restore();
  }

  // The saturated zone (from zsat down to the water table) shaded, the
  // water table as a solid line and zsat as a dashed one.
  function markColumn(u, runs, colours) {
    const { ctx, bbox } = u;
    const pixel = devicePixelRatio;
    const y = (depth) => Math.round(u.valToPos(depth, "z", true));
    ctx.save();
    ctx.font = `${12 * pixel}px system-ui, sans-serif`;
    ctx.textAlign = "left";
    const one = runs.length === 1;
    if (one && finite(runs[0].zsat) && finite(runs[0].wtd)) {
      const top = y(runs[0].zsat);
      ctx.fillStyle = SATURATED_ZONE_FILL;
      ctx.fillRect(bbox.left, top, bbox.width, Math.min(bbox.top + bbox.height, y(runs[0].wtd)) - top);
    }
    const lines = new Map();
    for (const run of runs) {
      for (const [name, depth, dash] of [
        ["water table", run.wtd, []],
        ["zsat", run.zsat, [5, 4]],
      ]) {
        if (!finite(depth)) continue;
        const key = `${name} ${depth}`;
        const colour = one ? (name === "zsat" ? colours.zsat : colours.water) : run.milestoneColour;
        lines.set(key, { name, depth, dash, colour: lines.has(key) ? colours.zsat : colour });
      }
    }
    const taken = [];
    for (const line of lines.values()) {
      const at = y(line.depth);
      if (at < bbox.top - 1 || at > bbox.top + bbox.height + 1) continue;
      ctx.strokeStyle = line.colour;
      ctx.fillStyle = line.colour;
      ctx.lineWidth = (line.name === "water table" ? 1.5 : 1) * pixel;
      ctx.setLineDash(line.dash.map((d) => d * pixel));
      horizontalLine(ctx, at, bbox.left, bbox.left + bbox.width);
      // A label where no other is within a line's height.
      const text = `${line.name} ${Number(line.depth.toPrecision(4))} cm`;
      const labelY = line.name === "water table" ? at - 4 * pixel : at + 14 * pixel;
      if (taken.some((other) => Math.abs(other - labelY) < 13 * pixel)) continue;
      taken.push(labelY);
      ctx.fillText(text, bbox.left + 6 * pixel, labelY);
    }
    ctx.restore();
  }

  // A single time's row: a filled disc on F and z, an open square on f,
  // so that neither hides the other.
  function markPoints(u, runs, panel) {
    const { ctx } = u;
    const pixel = devicePixelRatio;
    ctx.save();
    ctx.setLineDash([]);
    ctx.lineWidth = 2 * pixel;
    for (const run of runs) {
      if (!run.point) continue;
      const x = u.valToPos(run.point.times, "x", true);
      const discs = panel === "flux" ? [["F", run.point.F]] : [["z", run.point.z]];
      for (const [scale, value] of discs) {
        ctx.fillStyle = run.fluxColour;
        ctx.beginPath();
        ctx.arc(x, u.valToPos(value, scale, true), 5 * pixel, 0, 2 * Math.PI);
        ctx.fill();
      }
      if (panel === "flux") {
        const yf = u.valToPos(run.point.f, "f", true);
        ctx.strokeStyle = run.rateColour;
        ctx.strokeRect(x - 6 * pixel, yf - 6 * pixel, 12 * pixel, 12 * pixel);
      }
    }
    ctx.restore();
  }

  // The dashes of a line: F and z solid, f dashed; a converged run's F and
  // z dotted, its f dash-dotted.
  const DASHES = {
    fixed: { level: undefined, rate: [6, 4] },
    converged: { level: [2, 3], rate: [8, 3, 2, 3] },
  };
  function lineSeries(label, colour, scale, rate, converged) {
    return {
      label,
      scale,
      stroke: colour,
      width: 2,
      dash: DASHES[converged ? "converged" : "fixed"][rate ? "rate" : "level"],
      spanGaps: true,
      pxAlign: 0,
      points: { show: false },
    };
  }

  // Tick labels in 4 significant digits, so that ticks stay distinct at any
  // scale (a water table at the surface has times of microseconds).
  function tickLabel(v) {
    if (v == null) return "";
    if (v !== 0 && Math.abs(v) < 1e-3) return v.toExponential(2).replace(/\.?0+e/, "e");
    return String(Number(v.toPrecision(4)));
  }
  const tickLabels = (u, splits) => splits.map(tickLabel);

  function axis(colours, options) {
    return {
      values: tickLabels,
      stroke: colours.text,
      grid: { stroke: colours.grid, width: 1 },
      ticks: { stroke: colours.grid, width: 1 },
      ...options,
    };
  }

  let current = null;

  const SYNC = { key: "kolvat-picture" };
  // Room above a panel for the milestones' labels.
  const TOP_PADDING = [12 + LABEL_ROWS * LABEL_ROW, 8, 0, 0];

  // The time axis of a panel: labelled on the lowest panel only.
  const timeAxisOf = (colours) => (shown) =>
    axis(colours, {
      label: shown ? `time (${outputUnits.time})` : "",
      size: shown ? 44 : 28,
      labelSize: shown ? 18 : 0,
    });

  // The lowest panel: the front depth z downwards in cm, the depth in m on
  // the right, the time axis labelled.
  function depthPanel(container, { width, x, colours, range, series, drawClear, draw, data }) {
    return new root.uPlot(
      {
        width,
        height: DEPTH_HEIGHT,
        padding: [8, 8, 0, 0],
        legend: { live: false },
        scales: {
          x,
          z: { dir: -1, range },
          m: { dir: -1, range: () => range().map((v) => v / CM_PER_M) },
        },
        series: [{ label: `time (${outputUnits.time})` }, ...series],
        axes: [
          timeAxisOf(colours)(true),
          axis(colours, { scale: "z", label: "front depth z (cm)", size: LEFT_AXIS }),
          axis(colours, { scale: "m", side: 1, label: "depth (m)", size: RIGHT_AXIS, grid: { show: false } }),
        ],
        cursor: { sync: SYNC },
        hooks: { drawClear, draw },
      },
      data,
      container,
    );
  }

  // A shading's legend: its swatch, more opaque than the shading, and name.
  const shownFill = (fill) => fill.replace(/0\.1\d\)/, "0.5)");
  function legendItem(fill, text) {
    const item = document.createElement("li");
    const swatch = document.createElement("span");
    swatch.className = "swatch";
    swatch.style.background = fill;
    item.append(swatch, text);
    return item;
  }

  function destroy() {
    if (current) {
      for (const panel of current.panels) panel.destroy();
      current = null;
    }
  }

  function timeScale(drawn, logarithmic) {
    const right = upperLimit(drawn, (run) => [
      run.end,
      ...(run.point ? [] : milestones(run).map((m) => m.times)),
    ]);
    if (!logarithmic) return { time: false, range: () => [0, right] };
    return { time: false, distr: 3, log: 10, range: () => [smallestPositive(drawn) / 1.5, right] };
  }

  // The columns of a panel: the times of every run (joined), each run's
  // values; on a log axis the time 0 is left out.
  function panelData(drawn, pick, logarithmic) {
    const tables = drawn.map((run) => {
      const keep = run.times.map((h, i) => i).filter((i) => !logarithmic || run.times[i] > 0);
      return [keep.map((i) => run.times[i]), ...pick(run).map((values) => keep.map((i) => values[i]))];
    });
    return root.uPlot.join(tables);
  }

  // Draws `runs` ([{key, label, result, wtd, rain, setim, curve}], result
  // as the engine gives it, curve a single-time run's table) into
  // `container`, and the phase legend into `legend`. Options: {log} for a
  // logarithmic time axis. Returns the picture: the two uPlot panels and
  // the runs in their units.
  function draw(container, legend, runs, options = {}) {
    destroy();
    const colours = palette();
    const drawn = runs.map((run, i) => drawnRun(run, i, runs.length, colours));
    const single = drawn.length === 1;
    const logarithmic = Boolean(options.log);
    const width = Math.max(320, container.clientWidth);
    const x = timeScale(drawn, logarithmic);
    const sync = SYNC;
    const padding = TOP_PADDING;
    const timeAxis = timeAxisOf(colours);

    const flux = new root.uPlot(
      {
        width,
        height: FLUX_HEIGHT,
        padding,
        legend: { live: false },
        scales: {
          x,
          F: { range: () => [0, upperLimit(drawn, (run) => run.F)] },
          f: { range: () => [0, upperLimit(drawn, (run) => [...run.f, run.rain])] },
        },
        series: [
          { label: `time (${outputUnits.time})` },
          ...drawn.flatMap((run) => [
            lineSeries(single ? "F (cm)" : `F ${run.label}`, run.fluxColour, "F", false, run.converged),
            lineSeries(single ? `f (${outputUnits.rate})` : `f ${run.label}`, run.rateColour, "f", true, run.converged),
          ]),
        ],
        axes: [
          timeAxis(false),
          axis(colours, { scale: "F", label: "cumulative infiltration F (cm)", size: LEFT_AXIS }),
          axis(colours, {
            scale: "f",
            side: 1,
            label: `infiltration rate f (${outputUnits.rate})`,
            size: RIGHT_AXIS,
            grid: { show: false },
          }),
        ],
        cursor: { sync },
        hooks: {
          drawClear: single ? [(u) => shadePhases(u, drawn[0])] : [],
          draw: [
            (u) => markRain(u, drawn, colours),
            (u) => markMilestones(u, drawn, true),
            (u) => markPoints(u, drawn, "flux"),
          ],
        },
      },
      panelData(drawn, (run) => [run.F, run.f], logarithmic),
      container,
    );

    const depth = depthPanel(container, {
      width,
      x,
      colours,
      range: () => [0, upperLimit(drawn, (run) => [...run.z, run.zsat, run.wtd])],
      series: drawn.map((run) =>
        lineSeries(single ? "z (cm)" : `z ${run.label}`, run.fluxColour, "z", false, run.converged),
      ),
      drawClear: single ? [(u) => shadePhases(u, drawn[0])] : [],
      draw: [
        (u) => markColumn(u, drawn, colours),
        (u) => markMilestones(u, drawn, false),
        (u) => markPoints(u, drawn, "depth"),
      ],
      data: panelData(drawn, (run) => [run.z], logarithmic),
    });

    legend.replaceChildren();
    if (single) {
      for (const span of phaseSpans(drawn[0]))
        legend.append(legendItem(shownFill(PHASES[span.phase].fill), `${PHASES[span.phase].name} phase`));
    }
    current = {
      flux,
      depth,
      panels: [flux, depth],
      runs: drawn,
      log: logarithmic,
      options,
      units: { ...outputUnits },
    };
    return current;
  }

  // The panels at the container's width, or at `width` (for print).
  function resize(container, width = Math.max(320, container.clientWidth)) {
    if (!current) return;
    if (current.rain) current.rain.setSize({ width, height: RAIN_HEIGHT });
    current.flux.setSize({ width, height: FLUX_HEIGHT });
    current.depth.setSize({ width, height: DEPTH_HEIGHT });
  }

  // A sentence saying what the picture shows, for its caption and for
  // readers who do not see it.
  function describe(runs) {
    const colours = { flux: "", rate: "", milestone: "" };
    const drawn = runs.map((run, i) => drawnRun(run, i, runs.length, colours));
    const sentences = drawn.map((run, index) => {
      const rows = runs[index].result.rows.time.length;
      const marks = milestones(run).map((m) => `${m.name} at ${m.times.toPrecision(4)} ${outputUnits.time}`);
      if (run.point) {
        return `${run.label}: at ${run.point.times.toPrecision(4)} ${outputUnits.time} F is ${run.point.F.toPrecision(4)} cm${marks.length ? `, ${marks.join(", ")}` : ""}.`;
      }
      const end = run.times.length > 0 ? run.F[run.F.length - 1].toPrecision(4) : "0";
      return `${run.label}: ${rows} rows, F reaches ${end} cm${marks.length ? `, ${marks.join(", ")}` : ""}.`;
    });
    const what = `Cumulative infiltration F (cm) and infiltration rate f (${outputUnits.rate}) over time (${outputUnits.time}), front depth z (cm) below`;
    return `${what}${runs.length > 1 ? `, ${runs.length} runs overlaid` : ""}. ${sentences.join(" ")}`;
  }


  // --- a storm run ------------------------------------------------------

  // A storm run in the units of storms (the time unit shown; rain, f and
  // runoff in mm/h, F and runoff in mm; z in cm). Its rows hold the state
  // at each time and the rates of the interval that starts there. Where
  // the rates jump at a row (a step's rain begins, the surface ponds or
  // stops ponding) a point at the same time closes the interval before
  // it, so that the steps are drawn upright: its rain, and its f and
  // runoff where they were constant (rain-limited); a ponded f goes on
  // continuously into the row.
  function drawnStorm(run, colours) {
    const { rows, summary } = run.result;
    const columns = { times: [], F: [], f: [], z: [], rain: [], runoff: [], cumRunoff: [], storage: [] };
    const push = (i, rates) => {
      columns.times.push(shownTime(rows.time[i]));
      columns.F.push(rows.F[i] * MM_PER_M);
      columns.z.push(rows.z[i] * CM_PER_M);
      columns.cumRunoff.push(rows.cumRunoff[i] * MM_PER_M);
      columns.storage.push(rows.storage[i] * MM_PER_M);
      columns.f.push(rates.f * MM_PER_H_PER_M_PER_S);
      columns.rain.push(rates.rain * MM_PER_H_PER_M_PER_S);
      columns.runoff.push(rates.runoff * MM_PER_H_PER_M_PER_S);
    };
    const ratesOf = (i) => ({ f: rows.f[i], rain: rows.rain[i], runoff: rows.runoff[i] });
    for (let i = 0; i < rows.time.length; ++i) {
      const jumps =
        i > 0 &&
        rows.time[i] > rows.time[i - 1] &&
        (rows.rain[i] !== rows.rain[i - 1] || rows.phase[i] !== rows.phase[i - 1]);
      if (jumps) {
        const ponded = rows.phase[i - 1] === "B";
        const f = ponded ? rows.f[i] : rows.f[i - 1];
        const runoff = ponded && rows.runoff[i - 1] > 0 ? Math.max(0, rows.rain[i - 1] - f) : rows.runoff[i - 1];
        push(i, { f, rain: rows.rain[i - 1], runoff });
      }
      push(i, ratesOf(i));
    }
    const end = columns.times.at(-1) ?? 0;
    const intervals = run.result.pondingIntervals.map((interval) => ({
      start: shownTime(interval.start),
      end: finite(interval.end) ? shownTime(interval.end) : end,
    }));
    return {
      label: run.label,
      storm: true,
      converged: Boolean(run.converged),
      fluxColour: colours.flux,
      rateColour: colours.rate,
      milestoneColour: colours.milestone,
      ...columns,
      intervals,
      point: null,
      ponding: null,
      end,
      tp: NaN,
      tw: summary && finite(summary.tw) ? shownTime(summary.tw) : NaN,
      zsat: summary ? summary.zsat * CM_PER_M : NaN,
      wtd: finite(run.wtd) && run.wtd >= 0 && run.wtd < DEEPEST_DRAWN_WTD ? run.wtd * CM_PER_M : NaN,
    };
  }

  // The ponding intervals shaded across a panel.
  function shadeIntervals(u, run) {
    const { ctx, bbox } = u;
    ctx.save();
    ctx.fillStyle = PHASES.B.fill;
    for (const interval of run.intervals) {
      const left = Math.max(bbox.left, u.valToPos(Math.max(interval.start, u.scales.x.min), "x", true));
      const right = Math.min(bbox.left + bbox.width, u.valToPos(interval.end, "x", true));
      if (right > left) ctx.fillRect(left, bbox.top, right - left, bbox.height);
    }
    ctx.restore();
  }

  // Each ponding interval's start and end as a label above the
  // hyetograph, in the rows left free.
  function markIntervals(u, run, colours) {
    const { ctx, bbox } = u;
    const pixel = devicePixelRatio;
    ctx.save();
    ctx.font = `${12 * pixel}px system-ui, sans-serif`;
    ctx.textAlign = "center";
    const marks = run.intervals
      .filter((interval) => visible(u, interval.start))
      .map((interval) => ({
        x: u.valToPos(interval.start, "x", true),
        text: `ponds ${Number(interval.start.toPrecision(3))}–${Number(interval.end.toPrecision(3))} ${outputUnits.time}`,
      }));
    ctx.fillStyle = colours.milestone;
    for (const mark of placeLabels(ctx, marks, bbox.left, bbox.left + bbox.width))
      ctx.fillText(mark.text, mark.x, bbox.top - (4 + LABEL_ROW * mark.row) * pixel);
    ctx.restore();
  }

  function stormScale(drawn, logarithmic) {
    const right = drawn.end > 0 ? drawn.end : 1;
    if (!logarithmic) return { time: false, range: () => [0, right] };
    return { time: false, distr: 3, log: 10, range: () => [smallestPositive([drawn]) / 1.5, right] };
  }

  function stormData(drawn, names, logarithmic) {
    const keep = drawn.times.map((h, i) => i).filter((i) => !logarithmic || drawn.times[i] > 0);
    return [keep.map((i) => drawn.times[i]), ...names.map((name) => keep.map((i) => drawn[name][i]))];
  }

  // Draws a storm run ({key, label, result, wtd, converged}, its result as
  // the engine's storm run gives it) into `container`: the hyetograph, F
  // and f, the front depth; the legend of the shading into `legend`.
  function drawStorm(container, legend, run, options = {}) {
    destroy();
    const colours = palette();
    const drawn = drawnStorm(run, colours);
    const logarithmic = Boolean(options.log);
    const width = Math.max(320, container.clientWidth);
    const x = stormScale(drawn, logarithmic);
    const sync = SYNC;
    const padding = TOP_PADDING;
    const timeAxis = timeAxisOf(colours);
    const rateRange = () => [0, upperLimit([drawn], (d) => [...d.rain, ...d.f])];
    const rateSeries = (label, colour, rate) => lineSeries(label, colour, "r", rate, drawn.converged);
    const rainPanel = new root.uPlot(
      {
        width,
        height: RAIN_HEIGHT,
        padding,
        legend: { live: false },
        scales: { x, r: { range: rateRange }, cm: { range: () => rateRange().map((v) => v / 10) } },
        series: [
          { label: `time (${outputUnits.time})` },
          // The rain's area (a band's edge fills only the band), then its
          // line: the storm's, whatever the numerics, solid.
          { ...lineSeries(RAIN_AREA, "transparent", "r", false, false), fill: RAIN_FILL, width: 0 },
          { ...lineSeries("rain (mm/h)", colours.rain, "r", false, false), width: 1.5 },
          // The rain less its runoff: the lower edge of the runoff's band.
          { ...rateSeries(BAND_EDGE, "transparent", false), width: 0 },
          rateSeries("f (mm/h)", colours.rate, true),
        ],
        bands: [{ series: [2, 3], fill: RUNOFF_FILL }],
        axes: [
          timeAxis(false),
          axis(colours, { scale: "r", label: "rain, f (mm/h)", size: LEFT_AXIS }),
          axis(colours, { scale: "cm", side: 1, label: "cm/h", size: RIGHT_AXIS, grid: { show: false } }),
        ],
        cursor: { sync },
        hooks: {
          drawClear: [(u) => shadeIntervals(u, drawn)],
          draw: [(u) => markIntervals(u, drawn, colours), (u) => markMilestones(u, [drawn], false)],
        },
      },
      (() => {
        const [times, rain, runoff, f] = stormData(drawn, ["rain", "runoff", "f"], logarithmic);
        return [times, rain, rain, rain.map((r, i) => r - runoff[i]), f];
      })(),
      container,
    );
    // The rain's area and the band's lower edge are no lines of their own:
    // out of the legend.
    for (const entry of rainPanel.root.querySelectorAll(".u-legend .u-series"))
      if (entry.textContent.includes(BAND_EDGE) || entry.textContent.includes(RAIN_AREA)) entry.remove();
    const flux = new root.uPlot(
      {
        width,
        height: FLUX_HEIGHT,
        padding,
        legend: { live: false },
        scales: {
          x,
          F: { range: () => [0, upperLimit([drawn], (d) => [...d.F, ...d.cumRunoff])] },
          f: { range: rateRange },
        },
        series: [
          { label: `time (${outputUnits.time})` },
          lineSeries("F (mm)", drawn.fluxColour, "F", false, drawn.converged),
          { ...lineSeries("cumulative runoff (mm)", colours.runoff, "F", false, drawn.converged), dash: [3, 3] },
          lineSeries("f (mm/h)", drawn.rateColour, "f", true, drawn.converged),
        ],
        axes: [
          timeAxis(false),
          axis(colours, { scale: "F", label: "F, runoff (mm)", size: LEFT_AXIS }),
          axis(colours, {
            scale: "f",
            side: 1,
            label: "infiltration rate f (mm/h)",
            size: RIGHT_AXIS,
            grid: { show: false },
          }),
        ],
        cursor: { sync },
        hooks: {
          drawClear: [(u) => shadeIntervals(u, drawn)],
          draw: [(u) => markMilestones(u, [drawn], true)],
        },
      },
      stormData(drawn, ["F", "cumRunoff", "f"], logarithmic),
      container,
    );
    const depth = depthPanel(container, {
      width,
      x,
      colours,
      range: () => [0, upperLimit([drawn], (d) => [...d.z, d.zsat, d.wtd])],
      series: [lineSeries("z (cm)", drawn.fluxColour, "z", false, drawn.converged)],
      drawClear: [(u) => shadeIntervals(u, drawn)],
      draw: [(u) => markColumn(u, [drawn], colours), (u) => markMilestones(u, [drawn], false)],
      data: stormData(drawn, ["z"], logarithmic),
    });
    legend.replaceChildren(
      legendItem(RAIN_FILL, "rain"),
      legendItem(RUNOFF_FILL, "runoff (rain above infiltration and storage)"),
      legendItem(shownFill(PHASES.B.fill), "ponded"),
    );
    current = {
      rain: rainPanel,
      flux,
      depth,
      panels: [rainPanel, flux, depth],
      runs: [drawn],
      log: logarithmic,
      options,
      units: { ...outputUnits },
    };
    return current;
  }

  // A storm run's picture in words.
  function describeStorm(run) {
    const drawn = drawnStorm(run, { flux: "", rate: "", milestone: "" });
    const intervals = drawn.intervals.map(
      (i) => `${Number(i.start.toPrecision(4))} to ${Number(i.end.toPrecision(4))} ${outputUnits.time}`,
    );
    const ponds = intervals.length === 0 ? "it never ponds" : `it ponds from ${intervals.join(", from ")}`;
    const tw = finite(drawn.tw) ? `, tw at ${drawn.tw.toPrecision(4)} ${outputUnits.time}` : "";
    return (
      `The storm's rain and the infiltration rate f (mm/h) over time (${outputUnits.time}), the runoff shaded; cumulative ` +
      `infiltration F and runoff (mm) below, front depth z (cm) at the bottom. ${run.label}: ${ponds}; ` +
      `F reaches ${(drawn.F.at(-1) ?? 0).toPrecision(4)} mm and the runoff ` +
      `${(drawn.cumRunoff.at(-1) ?? 0).toPrecision(4)} mm by ${drawn.end.toPrecision(4)} ${outputUnits.time}${tw}.`
    );
  }

  (root.Kolvat = root.Kolvat || {}).picture = {
    RUN_COLOURS,
    PHASES,
    draw,
    drawStorm,
    resize,
    describe,
    describeStorm,
    setUnits,
    shownTime,
    shownRate,
    milestones,
    phaseSpans,
    get current() {
      return current;
    },
  };
})(self);

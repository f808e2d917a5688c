// The picture of one run or several, drawn as kolvat.plot draws it: F (cm,
// solid) and f (cm/h, dashed, right axis) over time (h) above, the front
// depth z (cm, downwards) below; tp and tw marked on both panels and zsat
// below. A single run has its phases shaded (rain-limited, ponded,
// saturated); overlaid runs take one colour each, with their own tp and tw.
(function (root) {
  "use strict";

  const { SECONDS_PER_HOUR, CM_PER_M, CM_PER_H_PER_M_PER_S } = root.Kolvat.units;

  const FLUX_COLOUR = "#1f5fa8";
  const RATE_COLOUR = "#c0392b";
  const MILESTONE_COLOUR = "#404040";
  const ZSAT_COLOUR = "#737373";
  const AXIS_COLOUR = "#1d2329";
  const RUN_COLOURS = [
    "#1f77b4",
    "#d62728",
    "#2ca02c",
    "#9467bd",
    "#ff7f0e",
    "#17becf",
    "#8c564b",
    "#e377c2",
  ];
  const PHASES = {
    A: { name: "rain-limited", fill: "rgba(76, 155, 232, 0.13)" },
    B: { name: "ponded", fill: "rgba(240, 167, 58, 0.13)" },
    C: { name: "saturated", fill: "rgba(91, 181, 106, 0.13)" },
  };
  const FLUX_HEIGHT = 300;
  const DEPTH_HEIGHT = 210;

  // A run in the picture's units: time in h, F and z in cm, f in cm/h.
  function drawnRun(run, index, count) {
    const { rows, summary } = run.result;
    const single = count === 1;
    return {
      label: run.label,
      fluxColour: single ? FLUX_COLOUR : RUN_COLOURS[index % RUN_COLOURS.length],
      rateColour: single ? RATE_COLOUR : RUN_COLOURS[index % RUN_COLOURS.length],
      milestoneColour: single ? MILESTONE_COLOUR : RUN_COLOURS[index % RUN_COLOURS.length],
      hours: Array.from(rows.time, (t) => t / SECONDS_PER_HOUR),
      F: Array.from(rows.F, (v) => v * CM_PER_M),
      f: Array.from(rows.f, (v) => v * CM_PER_H_PER_M_PER_S),
      z: Array.from(rows.z, (v) => v * CM_PER_M),
      phase: rows.phase,
      tp: summary ? summary.tp / SECONDS_PER_HOUR : 0,
      tw: summary ? summary.tw / SECONDS_PER_HOUR : NaN,
      zsat: summary ? summary.zsat * CM_PER_M : NaN,
    };
  }

  // The milestones marked: tp where the surface ponds during the run, and
  // tw where it is finite.
  function milestones(run) {
    const marks = run.tp > 0 ? [{ name: "tp", hours: run.tp }] : [];
    if (Number.isFinite(run.tw)) marks.push({ name: "tw", hours: run.tw });
    return marks;
  }

  // (phase, start h, end h) for each stretch of rows in one phase: it opens
  // at its milestone (tp for ponded, tw for saturated, 0 for the first) and
  // closes where the next one opens, or at the last row.
  function phaseSpans(run) {
    const spans = [];
    for (let i = 0; i < run.phase.length; ++i) {
      if (i > 0 && run.phase[i] === run.phase[i - 1]) continue;
      const opens = { B: run.tp, C: run.tw };
      const start = i === 0 ? 0 : (opens[run.phase[i]] ?? run.hours[i - 1]);
      if (spans.length > 0) spans[spans.length - 1].end = start;
      spans.push({ phase: run.phase[i], start, end: run.hours[run.hours.length - 1] });
    }
    return spans;
  }

  const finiteMax = (values) => values.reduce((m, v) => (Number.isFinite(v) && v > m ? v : m), 0);

  // An upper limit a little above every run's largest value.
  function upperLimit(runs, pick) {
    const largest = finiteMax(runs.flatMap(pick));
    return largest > 0 ? largest * 1.05 : 1;
  }

  function shadePhases(u, run) {
    const { ctx, bbox } = u;
    ctx.save();
    for (const span of phaseSpans(run)) {
      const left = u.valToPos(span.start, "x", true);
      const right = u.valToPos(span.end, "x", true);
      ctx.fillStyle = PHASES[span.phase].fill;
      ctx.fillRect(left, bbox.top, right - left, bbox.height);
    }
    ctx.restore();
  }

  function markMilestones(u, runs, labelled) {
    const { ctx, bbox } = u;
    const pixel = devicePixelRatio;
    ctx.save();
    ctx.lineWidth = 1.2 * pixel;
    ctx.setLineDash([2 * pixel, 3 * pixel]);
    ctx.font = `${12 * pixel}px system-ui, sans-serif`;
    ctx.textAlign = "center";
    ctx.textBaseline = "alphabetic";
    runs.forEach((run, index) => {
      for (const mark of milestones(run)) {
        const x = Math.round(u.valToPos(mark.hours, "x", true));
        ctx.strokeStyle = run.milestoneColour;
        ctx.beginPath();
        ctx.moveTo(x, bbox.top);
        ctx.lineTo(x, bbox.top + bbox.height);
        ctx.stroke();
        if (labelled) {
          ctx.fillStyle = run.milestoneColour;
          ctx.fillText(
            `${mark.name} = ${Number(mark.hours.toPrecision(3))} h`,
            x,
            bbox.top - (4 + 14 * index) * pixel,
          );
        }
      }
    });
    ctx.restore();
  }

  function markZsat(u, runs) {
    const { ctx, bbox } = u;
    const pixel = devicePixelRatio;
    ctx.save();
    ctx.lineWidth = pixel;
    ctx.setLineDash([5 * pixel, 4 * pixel]);
    ctx.font = `${12 * pixel}px system-ui, sans-serif`;
    ctx.textAlign = "left";
    ctx.textBaseline = "alphabetic";
    // One line for each depth; in its run's colour when only one run has it.
    const depths = new Map();
    for (const run of runs.filter((r) => Number.isFinite(r.zsat))) {
      depths.set(run.zsat, depths.has(run.zsat) ? ZSAT_COLOUR : run.milestoneColour);
    }
    for (const [zsat, colour] of depths) {
      const y = Math.round(u.valToPos(zsat, "z", true));
      ctx.strokeStyle = runs.length === 1 ? ZSAT_COLOUR : colour;
      ctx.beginPath();
      ctx.moveTo(bbox.left, y);
      ctx.lineTo(bbox.left + bbox.width, y);
      ctx.stroke();
      ctx.fillStyle = ctx.strokeStyle;
      ctx.fillText(`zsat = ${Number(zsat.toPrecision(4))} cm`, bbox.left + 6 * pixel, y - 4 * pixel);
    }
    ctx.restore();
  }

  function lineSeries(label, colour, scale, dashed) {
    return {
      label,
      scale,
      stroke: colour,
      width: 2,
      dash: dashed ? [6, 4] : undefined,
      spanGaps: true,
      points: { show: (u, seriesIndex) => u.data[seriesIndex].filter((v) => v != null).length === 1 },
      value: (u, v) => (v == null ? "–" : v.toFixed(4)),
    };
  }

  const timeAxis = (shown) => ({ label: shown ? "time (h)" : "", show: true, size: shown ? 40 : 24 });

  let current = null;

  function destroy() {
    if (current) {
      current.flux.destroy();
      current.depth.destroy();
      current = null;
    }
  }

  // Draws `runs` ([{label, result}], result as the engine gives it) into
  // `container`, and the phase legend into `legend`. Returns the picture:
  // the two uPlot panels and the runs in their units.
  function draw(container, legend, runs) {
    destroy();
    const drawn = runs.map((run, i) => drawnRun(run, i, runs.length));
    const single = drawn.length === 1;
    const width = Math.max(320, container.clientWidth);
    const right = upperLimit(drawn, (run) => [
      run.hours[run.hours.length - 1],
      ...milestones(run).map((m) => m.hours),
    ]);
    const x = { time: false, range: () => [0, right] };
    const sync = { key: "kolvat-picture" };

    const flux = new root.uPlot(
      {
        width,
        height: FLUX_HEIGHT,
        padding: [16 + 14 * drawn.length, null, null, null],
        scales: {
          x,
          F: { range: () => [0, upperLimit(drawn, (run) => run.F)] },
          f: { range: () => [0, upperLimit(drawn, (run) => run.f)] },
        },
        series: [
          { label: "time (h)", value: (u, v) => (v == null ? "–" : v.toFixed(4)) },
          ...drawn.flatMap((run) => [
            lineSeries(single ? "F (cm)" : `F ${run.label}`, run.fluxColour, "F", false),
            lineSeries(single ? "f (cm/h)" : `f ${run.label}`, run.rateColour, "f", true),
          ]),
        ],
        axes: [
          timeAxis(false),
          { scale: "F", label: "cumulative infiltration F (cm)", stroke: single ? FLUX_COLOUR : AXIS_COLOUR },
          {
            scale: "f",
            side: 1,
            label: "infiltration rate f (cm/h)",
            grid: { show: false },
            stroke: single ? RATE_COLOUR : AXIS_COLOUR,
          },
        ],
        cursor: { sync },
        hooks: {
          drawClear: single ? [(u) => shadePhases(u, drawn[0])] : [],
          draw: [(u) => markMilestones(u, drawn, true)],
        },
      },
      root.uPlot.join(drawn.map((run) => [run.hours, run.F, run.f])),
      container,
    );

    const depth = new root.uPlot(
      {
        width,
        height: DEPTH_HEIGHT,
        scales: {
          x,
          z: { dir: -1, range: () => [0, upperLimit(drawn, (run) => [...run.z, run.zsat])] },
        },
        series: [
          { label: "time (h)", value: (u, v) => (v == null ? "–" : v.toFixed(4)) },
          ...drawn.map((run) => lineSeries(single ? "z (cm)" : `z ${run.label}`, run.fluxColour, "z", false)),
        ],
        axes: [timeAxis(true), { scale: "z", label: "front depth z (cm)" }],
        cursor: { sync },
        hooks: {
          drawClear: single ? [(u) => shadePhases(u, drawn[0])] : [],
          draw: [(u) => markMilestones(u, drawn, false), (u) => markZsat(u, drawn)],
        },
      },
      root.uPlot.join(drawn.map((run) => [run.hours, run.z])),
      container,
    );

    legend.replaceChildren();
    if (single) {
      const present = [...new Set(drawn[0].phase)];
      for (const phase of present) {
        const item = document.createElement("li");
        const swatch = document.createElement("span");
        swatch.className = "swatch";
        swatch.style.background = PHASES[phase].fill.replace("0.13", "0.45");
        item.append(swatch, `${PHASES[phase].name} phase`);
        legend.append(item);
      }
    }
    current = { flux, depth, runs: drawn };
    return current;
  }

  function resize(container) {
    if (!current) return;
    const width = Math.max(320, container.clientWidth);
    current.flux.setSize({ width, height: FLUX_HEIGHT });
    current.depth.setSize({ width, height: DEPTH_HEIGHT });
  }

  // A sentence saying what the picture shows, for its caption and for
  // readers who do not see it.
  function describe(runs) {
    const drawn = runs.map((run, i) => drawnRun(run, i, runs.length));
    const sentences = drawn.map((run) => {
      const marks = milestones(run).map((m) => `${m.name} at ${m.hours.toPrecision(4)} h`);
      const end = run.hours.length > 0 ? run.F[run.F.length - 1].toPrecision(4) : "0";
      return `${run.label}: ${run.hours.length} rows, F reaches ${end} cm${marks.length ? `, ${marks.join(", ")}` : ""}.`;
    });
    const what =
      "Cumulative infiltration F (cm) and infiltration rate f (cm/h) over time (h), front depth z (cm) below";
    return `${what}${runs.length > 1 ? `, ${runs.length} runs overlaid` : ""}. ${sentences.join(" ")}`;
  }

  (root.Kolvat = root.Kolvat || {}).picture = {
    draw,
    resize,
    describe,
    get current() {
      return current;
    },
  };
})(self);

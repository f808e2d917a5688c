// The figure for coursework: PNG (the two panels as drawn) and SVG (drawn
// again from the runs' values, so that it scales), each with the title,
// a legend of every run and the inputs.
(function (root) {
  "use strict";

  const SVG = "http://www.w3.org/2000/svg";

  function save(blob, name) {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  const fileName = (title, extension) =>
    `kolvat-${
      title
        .replace(/[^A-Za-z0-9.]+/g, "-")
        .replace(/^-|-$/g, "")
        .slice(0, 80) || "figure"
    }.${extension}`;

  // The dashes of a run's lines, as the picture draws them: F and z solid
  // (a converged run's dotted), f dashed (a converged run's dash-dotted);
  // null for a solid line.
  const dashOf = (run, rate) =>
    run.converged ? (rate ? [8, 3, 2, 3] : [2, 3]) : rate ? [6, 4] : null;

  // The legend's lines: a run's colour and label; one run's F and f.
  function legendItems(picture) {
    if (picture.rain) {
      const run = picture.runs[0];
      return [
        { colour: plotColour("--plot-rain", "#2f7dc4"), text: "rain (mm/h)", dash: null },
        { colour: run.rateColour, text: "f (mm/h)", dash: dashOf(run, true) },
        { colour: run.fluxColour, text: "F (mm), z (cm)", dash: dashOf(run, false) },
        { colour: plotColour("--plot-runoff", "#c2561f"), text: "cumulative runoff (mm)", dash: [3, 3] },
      ];
    }
    if (picture.runs.length === 1) {
      const run = picture.runs[0];
      return [
        { colour: run.fluxColour, text: "F (cm), z (cm)", dash: dashOf(run, false) },
        { colour: run.rateColour, text: `f (${picture.units.rate})`, dash: dashOf(run, true) },
      ];
    }
    return picture.runs.map((run) => ({ colour: run.fluxColour, text: run.label, dash: dashOf(run, false) }));
  }

  const plotColour = (name, fallback) =>
    getComputedStyle(document.documentElement).getPropertyValue(name).trim() || fallback;

  function textColour() {
    return getComputedStyle(document.documentElement).getPropertyValue("--plot-text").trim() || "#1d2329";
  }

  function backgroundColour() {
    return getComputedStyle(document.documentElement).getPropertyValue("--background").trim() || "#ffffff";
  }

  // --- PNG ------------------------------------------------------------------

  function downloadPng(picture, title, inputs) {
    const panels = picture.panels.map((panel) => panel.ctx.canvas);
    const scale = devicePixelRatio;
    const width = panels[0].width;
    const items = legendItems(picture);
    const line = 18 * scale;
    const top = 36 * scale;
    const legendHeight = items.length * line + 8 * scale;
    const height = top + panels.reduce((sum, c) => sum + c.height, 0) + legendHeight + 2 * line;
    const canvas = document.createElement("canvas");
    canvas.width = width;
    canvas.height = height;
    const ctx = canvas.getContext("2d");
    ctx.fillStyle = backgroundColour();
    ctx.fillRect(0, 0, width, height);
    ctx.fillStyle = textColour();
    ctx.font = `600 ${16 * scale}px system-ui, sans-serif`;
    ctx.fillText(title, 12 * scale, 24 * scale);
    let y = top;
    for (const panel of panels) {
      ctx.drawImage(panel, 0, y);
      y += panel.height;
    }
    ctx.font = `${13 * scale}px system-ui, sans-serif`;
    y += 8 * scale;
    for (const item of items) {
      ctx.strokeStyle = item.colour;
      ctx.lineWidth = 2 * scale;
      ctx.setLineDash(item.dash ? item.dash.map((d) => d * scale) : []);
      ctx.beginPath();
      ctx.moveTo(12 * scale, y + 9 * scale);
      ctx.lineTo(40 * scale, y + 9 * scale);
      ctx.stroke();
      ctx.fillStyle = textColour();
      ctx.fillText(item.text, 48 * scale, y + 13 * scale);
      y += line;
    }
    ctx.fillText(inputs, 12 * scale, y + 14 * scale);
    canvas.toBlob((blob) => save(blob, fileName(title, "png")), "image/png");
  }

  // --- SVG ------------------------------------------------------------------

  // About five round ticks over [lo, hi].
  function ticks(lo, hi) {
    const span = hi - lo;
    if (!(span > 0)) return [lo];
    const raw = span / 5;
    const power = 10 ** Math.floor(Math.log10(raw));
    const step = [1, 2, 5, 10].map((m) => m * power).find((s) => s >= raw);
    const out = [];
    for (let v = Math.ceil(lo / step) * step; v <= hi + step * 1e-9; v += step)
      out.push(Number(v.toPrecision(12)));
    return out;
  }

  function logTicks(lo, hi) {
    const out = [];
    for (let p = Math.ceil(Math.log10(lo)); p <= Math.floor(Math.log10(hi)); ++p) out.push(10 ** p);
    return out;
  }

  function node(name, attributes, text) {
    const n = document.createElementNS(SVG, name);
    for (const [key, value] of Object.entries(attributes))
      if (value !== undefined) n.setAttribute(key, String(value));
    if (text !== undefined) n.textContent = text;
    return n;
  }

  // One panel: its box, its time scale (shared) and its value scales.
  function panel(svg, { box, time, log, series, axes, marks, colour }) {
    const tx = log
      ? (h) => box.left + ((box.right - box.left) * Math.log(h / time[0])) / Math.log(time[1] / time[0])
      : (h) => box.left + ((box.right - box.left) * (h - time[0])) / (time[1] - time[0]);
    const ty = (axis, v) => {
      const [lo, hi] = axis.range;
      const share = (v - lo) / (hi - lo);
      return axis.down
        ? box.top + (box.bottom - box.top) * share
        : box.bottom - (box.bottom - box.top) * share;
    };
    svg.append(
      node("rect", {
        x: box.left,
        y: box.top,
        width: box.right - box.left,
        height: box.bottom - box.top,
        fill: "none",
        stroke: colour,
        "stroke-width": 0.5,
      }),
    );
    for (const t of log ? logTicks(time[0], time[1]) : ticks(time[0], time[1])) {
      svg.append(
        node("line", {
          x1: tx(t),
          x2: tx(t),
          y1: box.top,
          y2: box.bottom,
          stroke: colour,
          "stroke-opacity": 0.15,
        }),
      );
      svg.append(
        node(
          "text",
          { x: tx(t), y: box.bottom + 14, "text-anchor": "middle", "font-size": 11, fill: colour },
          String(Number(t.toPrecision(4))),
        ),
      );
    }
    for (const axis of axes) {
      const x = axis.side === "right" ? box.right : box.left;
      for (const v of ticks(axis.range[0], axis.range[1])) {
        svg.append(
          node(
            "text",
            {
              x: axis.side === "right" ? x + 4 : x - 4,
              y: ty(axis, v) + 4,
              "text-anchor": axis.side === "right" ? "start" : "end",
              "font-size": 11,
              fill: colour,
            },
            String(Number(v.toPrecision(4))),
          ),
        );
      }
      const mid = (box.top + box.bottom) / 2;
      const lx = axis.side === "right" ? box.right + 48 : box.left - 46;
      svg.append(
        node(
          "text",
          {
            x: lx,
            y: mid,
            "text-anchor": "middle",
            "font-size": 12,
            fill: colour,
            transform: `rotate(-90 ${lx} ${mid})`,
          },
          axis.label,
        ),
      );
    }
    for (const mark of marks) {
      if (mark.times < time[0] || mark.times > time[1]) continue;
      svg.append(
        node("line", {
          x1: tx(mark.times),
          x2: tx(mark.times),
          y1: box.top,
          y2: box.bottom,
          stroke: mark.colour,
          "stroke-dasharray": "2 3",
        }),
      );
      if (mark.label)
        svg.append(
          node(
            "text",
            {
              x: tx(mark.times),
              y: box.top - 4,
              "text-anchor": "middle",
              "font-size": 11,
              fill: mark.colour,
            },
            mark.label,
          ),
        );
    }
    for (const s of series) {
      const points = [];
      s.times.forEach((h, i) => {
        const v = s.values[i];
        if (Number.isFinite(v) && (!log || h > 0))
          points.push(`${tx(h).toFixed(2)},${ty(s.axis, v).toFixed(2)}`);
      });
      if (points.length > 1) {
        svg.append(
          node("polyline", {
            points: points.join(" "),
            fill: "none",
            stroke: s.colour,
            "stroke-width": 2,
            "stroke-dasharray": s.dash ? s.dash.join(" ") : undefined,
            "data-run": s.run,
          }),
        );
      }
      if (s.point) {
        svg.append(
          node("circle", {
            cx: tx(s.point[0]),
            cy: ty(s.axis, s.point[1]),
            r: 4,
            fill: s.colour,
            "data-run": s.run,
          }),
        );
      }
    }
  }

  // The figure as an SVG document: the title, both panels on one time
  // axis, the legend of every run and the inputs.
  function figureSvg(picture, title, inputs) {
    const colour = textColour();
    const items = legendItems(picture);
    const W = 900;
    // A storm's hyetograph above the two panels.
    const storm = Boolean(picture.rain);
    const below = storm ? 180 : 0;
    const rainBox = { left: 80, right: W - 80, top: 60, bottom: 200 };
    const flux = { left: 80, right: W - 80, top: 60 + below, bottom: 330 + below };
    const depth = { left: 80, right: W - 80, top: 370 + below, bottom: 570 + below };
    const legendTop = depth.bottom + 44;
    const H = legendTop + items.length * 18 + 36;
    const svg = node("svg", {
      xmlns: SVG,
      width: W,
      height: H,
      viewBox: `0 0 ${W} ${H}`,
      "font-family": "system-ui, sans-serif",
    });
    svg.append(node("rect", { width: W, height: H, fill: backgroundColour() }));
    svg.append(node("title", {}, title));
    svg.append(node("text", { x: 16, y: 28, "font-size": 16, "font-weight": 600, fill: colour }, title));
    const u = picture.flux;
    const time = [u.scales.x.min, u.scales.x.max];
    const F = {
      range: [u.scales.F.min, u.scales.F.max],
      label: storm ? "F, cumulative runoff (mm)" : "cumulative infiltration F (cm)",
      side: "left",
    };
    const f = {
      range: [u.scales.f.min, u.scales.f.max],
      label: `infiltration rate f (${storm ? "mm/h" : picture.units.rate})`,
      side: "right",
    };
    const z = {
      range: [picture.depth.scales.z.min, picture.depth.scales.z.max],
      label: "front depth z (cm)",
      side: "left",
      down: true,
    };
    const marks = (labelled) =>
      picture.runs.flatMap((run) =>
        root.Kolvat.picture.milestones(run).map((m) => ({
          times: m.times,
          colour: run.milestoneColour,
          label:
            labelled && picture.runs.length === 1
              ? `${m.name} = ${Number(m.times.toPrecision(3))} ${picture.units.time}`
              : undefined,
        })),
      );
    const point = (run, key) => (run.point ? [run.point.times, run.point[key]] : undefined);
    if (storm) {
      const run = picture.runs[0];
      const r = picture.rain.scales.r;
      const rates = { range: [r.min, r.max], label: "rain, f (mm/h)", side: "left" };
      panel(svg, {
        box: rainBox,
        time,
        log: picture.log,
        colour,
        axes: [rates],
        marks: marks(false),
        series: [
          { run: 0, times: run.times, values: run.rain, axis: rates, colour: legendItems(picture)[0].colour },
          { run: 0, times: run.times, values: run.f, axis: rates, colour: run.rateColour, dash: dashOf(run, true) },
        ],
      });
    }
    const runoffSeries = storm
      ? [
          {
            run: 0,
            times: picture.runs[0].times,
            values: picture.runs[0].cumRunoff,
            axis: F,
            colour: legendItems(picture)[3].colour,
            dash: [3, 3],
          },
        ]
      : [];
    panel(svg, {
      box: flux,
      time,
      log: picture.log,
      colour,
      axes: [F, f],
      marks: marks(true),
      series: picture.runs.flatMap((run, i) => [
        {
          run: i,
          times: run.times,
          values: run.F,
          axis: F,
          colour: run.fluxColour,
          dash: dashOf(run, false),
          point: point(run, "F"),
        },
        {
          run: i,
          times: run.times,
          values: run.f,
          axis: f,
          colour: run.rateColour,
          dash: dashOf(run, true),
          point: point(run, "f"),
        },
      ]).concat(runoffSeries),
    });
    panel(svg, {
      box: depth,
      time,
      log: picture.log,
      colour,
      axes: [z],
      marks: marks(false),
      series: picture.runs.map((run, i) => ({
        run: i,
        times: run.times,
        values: run.z,
        axis: z,
        colour: run.fluxColour,
        dash: dashOf(run, false),
        point: point(run, "z"),
      })),
    });
    svg.append(
      node(
        "text",
        {
          x: (depth.left + depth.right) / 2,
          y: depth.bottom + 30,
          "text-anchor": "middle",
          "font-size": 12,
          fill: colour,
        },
        `time (${picture.units.time})`,
      ),
    );
    items.forEach((item, i) => {
      const y = legendTop + i * 18;
      svg.append(
        node("line", {
          x1: 16,
          x2: 44,
          y1: y,
          y2: y,
          stroke: item.colour,
          "stroke-width": 2,
          "stroke-dasharray": item.dash ? item.dash.join(" ") : undefined,
        }),
      );
      svg.append(
        node("text", { x: 52, y: y + 4, "font-size": 12, fill: colour, class: "legend" }, item.text),
      );
    });
    svg.append(node("text", { x: 16, y: H - 14, "font-size": 11, fill: colour }, inputs));
    return `<?xml version="1.0" encoding="UTF-8"?>\n${new XMLSerializer().serializeToString(svg)}\n`;
  }

  function downloadSvg(picture, title, inputs) {
    save(new Blob([figureSvg(picture, title, inputs)], { type: "image/svg+xml" }), fileName(title, "svg"));
  }

  (root.Kolvat = root.Kolvat || {}).figureExport = { downloadPng, downloadSvg, figureSvg };
})(self);

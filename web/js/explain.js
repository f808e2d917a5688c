// What the model is, shown beside the run: a sketch of the soil column
// (the surface, the wetted zone down to the front at z, the saturated zone
// from zsat, the water table) at the time under the picture's cursor, or
// at the run's last row; and the soil's retention theta(h) and
// conductivity K(h), as the engine computes them for the soil run.
(function (root) {
  "use strict";

  const { CM_PER_M, CM_PER_H_PER_M_PER_S } = root.Kolvat.units;
  // Times and rates in the units the picture shows.
  const { shownTime, shownRate } = root.Kolvat.picture;
  const SVG = "http://www.w3.org/2000/svg";
  const element = (id) => document.getElementById(id);

  // The sketch's frame (its viewBox is 0 0 280 300).
  const SURFACE_Y = 40;
  const BOTTOM_Y = 290;
  const COLUMN = { left: 16, width: 90 };

  // Suction heads of the soil curves: 1 mm to 1 km, 12 points a decade.
  const HEADS = Float64Array.from({ length: 73 }, (_, i) => 10 ** (-3 + i / 12));

  let shown = null;

  function svgElement(name, attributes, text) {
    const node = document.createElementNS(SVG, name);
    for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, String(value));
    if (text !== undefined) node.textContent = text;
    return node;
  }

  const round = (value, digits = 3) => String(Number(value.toPrecision(digits)));

  // The sketch at row `index` of the run shown (the last when undefined).
  function drawSketch(index) {
    const sketch = element("column-sketch");
    if (!shown || !sketch) return;
    const { rows, summary, ponding } = shown.result;
    const count = rows.time.length;
    const at = Math.max(0, Math.min(count - 1, index ?? count - 1));
    const wtd = shown.wtd;
    const z = count > 0 ? rows.z[at] : 0;
    const zsat = summary ? summary.zsat : NaN;
    const deepest =
      Math.max(Number.isFinite(wtd) && wtd < 10 ? wtd : 0, z, Number.isFinite(zsat) ? zsat : 0) * 1.1 || 1;
    const y = (depth) => SURFACE_Y + ((BOTTOM_Y - SURFACE_Y) * depth) / deepest;
    const layer = element("sketch-layers");
    layer.replaceChildren();
    const { left, width } = COLUMN;
    const add = (name, attributes, text) => layer.append(svgElement(name, attributes, text));
    // Labels beside the column, each moved down clear of those above it.
    const labels = [];
    const label = (at, text, extra = "") => {
      let yLabel = at;
      for (const taken of [...labels].sort((a, b) => a - b))
        if (Math.abs(taken - yLabel) < 12) yLabel = taken + 12;
      labels.push(yLabel);
      add("text", { x: left + width + 6, y: yLabel, class: `sketch-label ${extra}` }, text);
    };
    add("rect", { x: left, y: SURFACE_Y, width, height: BOTTOM_Y - SURFACE_Y, class: "sketch-dry" });
    if (Number.isFinite(zsat) && Number.isFinite(wtd) && wtd < 10) {
      // Saturated from zsat down, the groundwater below the water table too.
      add("rect", {
        x: left,
        y: y(zsat),
        width,
        height: Math.max(0, BOTTOM_Y - y(zsat)),
        class: "sketch-saturated",
      });
      add("line", {
        x1: left - 8,
        x2: left + width + 8,
        y1: y(wtd),
        y2: y(wtd),
        class: "sketch-water-table",
      });
    }
    if (count > 0) {
      add("rect", {
        x: left,
        y: SURFACE_Y,
        width,
        height: Math.max(0, y(z) - SURFACE_Y),
        class: "sketch-wetted",
      });
      add("line", { x1: left, x2: left + width, y1: y(z), y2: y(z), class: "sketch-front" });
      label(y(z), `front z ${round(rows.z[at] * CM_PER_M)} cm`);
      const phase = rows.phase[at];
      if (phase === "B") add("rect", { x: left, y: SURFACE_Y - 8, width, height: 8, class: "sketch-ponded" });
      // Rain, drawn as falling strokes while it rains on an unponded surface.
      if (rows.rain ? rows.rain[at] > 0 : shown.rain > 0) {
        for (let i = 0; i < 6; ++i)
          add("line", { x1: left + 10 + i * 18, x2: left + 4 + i * 18, y1: 6, y2: 22, class: "sketch-rain" });
      }
      const units = root.Kolvat.picture.current.units;
      const names = { A: "rain-limited", B: "ponded", C: "saturated" };
      element("sketch-time").textContent =
        `t = ${round(shownTime(rows.time[at]), 4)} ${units.time}, ${names[phase]} phase; f = ${round(shownRate(rows.f[at]))} ${units.rate}, F = ${round(rows.F[at] * CM_PER_M)} cm`;
    } else {
      element("sketch-time").textContent = ponding ? "" : "No rows.";
    }
    add("line", {
      x1: left - 8,
      x2: left + width + 8,
      y1: SURFACE_Y,
      y2: SURFACE_Y,
      class: "sketch-surface",
    });
    label(SURFACE_Y + 4, "surface");
    if (Number.isFinite(zsat) && Number.isFinite(wtd) && wtd < 10) {
      label(y(zsat) + 4, `zsat ${round(zsat * CM_PER_M)} cm, saturated below`);
      label(y(wtd) + 4, `water table ${round(wtd)} m`);
    }
  }

  // The run shown in the sketch: the current run, at its last row until
  // the picture's cursor moves.
  function showRun(current) {
    shown = {
      result: current.result,
      wtd: current.prepared.request.wtd,
      rain: current.prepared.request.rain,
    };
    drawSketch();
  }

  function followCursor(picture) {
    const plots = element("picture-plots");
    let pending = false;
    const update = () => {
      pending = false;
      const now = picture.current;
      if (!now || !shown) return;
      const u = now.flux;
      const index = u.cursor.idx;
      if (index == null) return drawSketch();
      // The cursor's time in the run shown: its nearest row.
      const time = u.data[0][index];
      const times = shown.result.rows.time;
      let best = 0;
      for (let i = 1; i < times.length; ++i)
        if (Math.abs(shownTime(times[i]) - time) < Math.abs(shownTime(times[best]) - time)) best = i;
      drawSketch(best);
    };
    const schedule = () => {
      if (!pending) {
        pending = true;
        requestAnimationFrame(update);
      }
    };
    plots.addEventListener("mousemove", schedule);
    plots.addEventListener("mouseleave", () => requestAnimationFrame(() => drawSketch()));
  }

  // --- the soil's curves -------------------------------------------------

  // Decades from the smallest to the largest power of ten within [lo, hi].
  function decades(lo, hi) {
    const out = [];
    for (let p = Math.ceil(Math.log10(lo)); p <= Math.floor(Math.log10(hi)); ++p) out.push(p);
    return out;
  }

  // One small chart: x from `xs` (linear, or log10 when `logX`) against the
  // suction head on a log axis, upwards.
  function curveChart(svg, { xs, logX, xLabel, title }) {
    const W = 260;
    const H = 200;
    const box = { left: 48, right: W - 10, top: 24, bottom: H - 36 };
    svg.replaceChildren();
    svg.setAttribute("viewBox", `0 0 ${W} ${H}`);
    const points = [];
    HEADS.forEach((h, i) => {
      const v = xs[i];
      if (Number.isFinite(v) && (!logX || v > 0)) points.push([logX ? Math.log10(v) : v, Math.log10(h)]);
    });
    svg.append(svgElement("text", { x: W / 2, y: 14, class: "chart-title" }, title));
    if (points.length < 2) {
      svg.append(svgElement("text", { x: W / 2, y: H / 2, class: "chart-title" }, "no curve"));
      return;
    }
    let xMin = Math.min(...points.map((p) => p[0]));
    let xMax = Math.max(...points.map((p) => p[0]));
    if (logX) {
      xMax = Math.ceil(xMax);
      xMin = Math.max(Math.floor(xMin), xMax - 12);
    } else {
      xMin = 0;
      xMax = Math.max(xMax, 1e-9) * 1.05;
    }
    const yMin = Math.log10(HEADS[0]);
    const yMax = Math.log10(HEADS[HEADS.length - 1]);
    const px = (v) => box.left + ((box.right - box.left) * (Math.max(v, xMin) - xMin)) / (xMax - xMin);
    const py = (v) => box.bottom - ((box.bottom - box.top) * (v - yMin)) / (yMax - yMin);
    for (const p of decades(10 ** yMin, 10 ** yMax)) {
      if (p % 1 !== 0) continue;
      svg.append(
        svgElement("line", { x1: box.left, x2: box.right, y1: py(p), y2: py(p), class: "chart-grid" }),
      );
      svg.append(
        svgElement("text", { x: box.left - 4, y: py(p) + 4, class: "chart-tick chart-tick-y" }, `1e${p}`),
      );
    }
    const xTicks = logX
      ? Array.from({ length: xMax - xMin + 1 }, (_, i) => xMin + i).filter(
          (p, i, all) => (all.length - 1 - i) % Math.ceil(all.length / 5) === 0,
        )
      : [0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6].filter((v) => v <= xMax);
    for (const t of xTicks) {
      svg.append(
        svgElement("line", { x1: px(t), x2: px(t), y1: box.top, y2: box.bottom, class: "chart-grid" }),
      );
      svg.append(
        svgElement(
          "text",
          { x: px(t), y: box.bottom + 14, class: "chart-tick" },
          logX ? `1e${t}` : String(t),
        ),
      );
    }
    svg.append(svgElement("text", { x: (box.left + box.right) / 2, y: H - 4, class: "chart-axis" }, xLabel));
    svg.append(
      svgElement(
        "text",
        {
          x: 12,
          y: (box.top + box.bottom) / 2,
          class: "chart-axis",
          transform: `rotate(-90 12 ${(box.top + box.bottom) / 2})`,
        },
        "suction head h (m)",
      ),
    );
    const path = points
      .map(([x, yv], i) => `${i ? "L" : "M"}${px(x).toFixed(1)},${py(yv).toFixed(1)}`)
      .join("");
    svg.append(svgElement("path", { d: path, class: "chart-line" }));
  }

  // The curves of the soil of `request` (its parameter file), asked of the
  // engine, which reads the file's curves whatever the run's depth.
  async function showSoilCurves(engine, request) {
    const curves = await engine.curves({ parameterText: request.parameterText }, HEADS).catch(() => null);
    const theta = curves ? curves.theta : [];
    const K = curves ? Array.from(curves.kr, (kr) => kr * curves.ksat * CM_PER_H_PER_M_PER_S) : [];
    curveChart(element("retention-chart"), {
      xs: theta,
      logX: false,
      xLabel: "water content θ (m³/m³)",
      title: "retention θ(h)",
    });
    curveChart(element("conductivity-chart"), {
      xs: K,
      logX: true,
      xLabel: "conductivity K (cm/h)",
      title: "conductivity K(h)",
    });
  }

  function build(picture) {
    followCursor(picture);
  }

  (root.Kolvat = root.Kolvat || {}).explain = { build, showRun, showSoilCurves, drawSketch, HEADS };
})(self);

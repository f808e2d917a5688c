// Storms on the page: the teaching storms, each its steps as typed and the
// table in the form a storm file takes that holds them (a header
// time_UNIT,rain_UNIT, then one step a line: its start and its rain until
// the next), and what a storm run's result says
// of its water: the balance rain = infiltration + runoff + storage at the
// run's end, and how far from closing it is at the worst of its rows.
(function (root, factory) {
  const storms = factory();
  if (typeof module === "object" && module.exports) module.exports = storms;
  else (root.Kolvat = root.Kolvat || {}).storms = storms;
})(typeof self === "object" ? self : this, function () {
  "use strict";

  // A block, a triangle and two bursts with a dry spell between, at
  // intensities above a loam's ksat (about 10 mm/h) for a while, so that
  // each ponds; the triangle rises and falls in ten-minute steps. Each is
  // its steps (start in min, rain in mm/h until the next) and the table
  // that holds them.
  const TIME_UNIT = "min";
  const RAIN_UNIT = "mm/h";
  const preset = (name, label, steps) => ({
    name,
    label,
    timeUnit: TIME_UNIT,
    rainUnit: RAIN_UNIT,
    steps,
    table: `time_${TIME_UNIT},rain_${RAIN_UNIT.replace("/", "_")}\n${steps.map((step) => step.join(",")).join("\n")}\n`,
  });
  const PRESETS = [
    preset("block", "A block: 30 mm/h for an hour", [
      ["0", "30"],
      ["60", "0"],
    ]),
    preset(
      "triangle",
      "A triangle: up to 40 mm/h and down again over two hours",
      ["5", "10", "20", "30", "40", "40", "30", "20", "15", "10", "5", "0"].map((rain, i) => [String(i * 10), rain]),
    ),
    preset("two-bursts", "Two bursts of 40 mm/h, half an hour each, two hours apart", [
      ["0", "40"],
      ["30", "0"],
      ["150", "40"],
      ["180", "0"],
    ]),
  ];
  const TYPED = "table";

  const presetNamed = (name) => PRESETS.find((preset) => preset.name === name);

  // The water of a storm run's result (SI: m, m/s), as the balance line
  // says it: the totals at the run's end, and the largest |rain −
  // (infiltration + runoff + storage)| at any row, in m.
  function balance(result) {
    const { rows, totals } = result;
    let worst = 0;
    for (let i = 0; i < rows.time.length; ++i) {
      const residual = Math.abs(rows.cumRain[i] - (rows.F[i] + rows.cumRunoff[i] + rows.storage[i]));
      if (residual > worst) worst = residual;
    }
    const atEnd = Math.abs(totals.rain - (totals.infiltration + totals.runoff + totals.storage));
    return { ...totals, worst: Math.max(worst, atEnd) };
  }

  // The balance line: each total in mm to 3 decimals, the sum's residual
  // in m as a number with an exponent.
  function balanceText(result) {
    const water = balance(result);
    const mm = (m) => (m * 1000).toFixed(3);
    return (
      `Water balance at the end: rain ${mm(water.rain)} mm = infiltration ${mm(water.infiltration)} mm` +
      ` + runoff ${mm(water.runoff)} mm + surface storage ${mm(water.storage)} mm` +
      ` (closes at every row to ${water.worst.toExponential(1)} m).`
    );
  }

  return { PRESETS, TYPED, presetNamed, balance, balanceText };
});

// Storms on the page: the teaching storms, each a table in the form a storm
// file takes (a header time_UNIT,rain_UNIT, then one step a line: its
// start and its rain until the next), and what a storm run's result says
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
  // each ponds; the triangle rises and falls in ten-minute steps.
  const PRESETS = [
    {
      name: "block",
      label: "A block: 30 mm/h for an hour",
      table: "time_min,rain_mm_h\n0,30\n60,0\n",
    },
    {
      name: "triangle",
      label: "A triangle: up to 40 mm/h and down again over two hours",
      table: `time_min,rain_mm_h\n${[5, 10, 20, 30, 40, 40, 30, 20, 15, 10, 5, 0]
        .map((rain, i) => `${i * 10},${rain}`)
        .join("\n")}\n`,
    },
    {
      name: "two-bursts",
      label: "Two bursts of 40 mm/h, half an hour each, two hours apart",
      table: "time_min,rain_mm_h\n0,40\n30,0\n150,40\n180,0\n",
    },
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

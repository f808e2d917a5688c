// The page's own modules under Node: the fields read as numbers, the
// numbers of a run's id and the address (the units are the engine's:
// units_engine_test). The rows as CSV are
// the engine's (browser_test). The rules of the input checks are the
// engine's (engine_under_node).
//
//   node --test page_modules_test.mjs      (SOURCE_DIR in the environment)

import assert from "node:assert/strict";
import { readdirSync, readFileSync, existsSync } from "node:fs";
import { createRequire } from "node:module";
import { join } from "node:path";
import { test } from "node:test";

const sourceDir = process.env.SOURCE_DIR;
const require = createRequire(import.meta.url);
const page = (name) => require(join(sourceDir, "web", "js", `${name}.js`));
const fieldNumbers = page("field-numbers");
const soilForm = page("soil-form");
const address = page("address");
const storms = page("storms");

test("a field's text reads as the nearest double, or says why not", () => {
  const values = [
    ["1.5", 1.5],
    [" 5e-6 ", 5e-6],
    [".5", 0.5],
    ["5.", 5],
    ["-2E+3", -2000],
    ["0.0000012345678", 1.2345678e-6],
  ];
  for (const [text, value] of values) assert.deepEqual(fieldNumbers.readNumber(text), { value }, text);
  const errors = [
    ["", "enter a number"],
    ["1,5", "write the decimals after a point: 1.5, not 1,5"],
    ["abc", "abc is not a number"],
    ["1.5D+2", "1.5D+2 is not a number"],
    ["0x10", "0x10 is not a number"],
    ["1 2", "1 2 is not a number"],
    ["1e999", "1e999 is too large"],
  ];
  for (const [text, error] of errors) assert.deepEqual(fieldNumbers.readNumber(text), { error }, text);
  assert.deepEqual(fieldNumbers.readWholeNumber("2"), { value: 2 });
  assert.deepEqual(fieldNumbers.readWholeNumber("1.5"), { error: "1.5 is not a whole number" });
});

test("reals are written as the shipped files write them", () => {
  const written = [
    [2.888888888888889e-6, "2.888888888888889e-6"],
    [0.0889, "0.0889"],
    [1, "1.0"],
    [1e16, "1e16"],
    [1e15, "1000000000000000.0"],
    [0.0001, "0.0001"],
    [0.00001, "1e-5"],
    [123.456, "123.456"],
    [5e-324, "5e-324"],
    [-0, "-0.0"],
    [0, "0.0"],
    [0.1 + 0.2, "0.30000000000000004"],
    [1.7976931348623157e308, "1.7976931348623157e308"],
    [-1.5, "-1.5"],
  ];
  for (const [value, text] of written) assert.equal(soilForm.number(value), text);
});

test("the address gives back the inputs and the kept runs as typed", () => {
  const current = {
    soil: "entered",
    curve: "brooks-corey",
    values: { ksat: "5e-6", ths: "0.45", thr: "0.02", alpha: "10", lambda: "0.5", hae: "" },
    wtd: "1.5",
    rain: "18",
    rainUnit: "mm/h",
    time: "2.5",
    timeUnit: "h",
    ksatUnit: "cm/h",
    alphaUnit: "1/cm",
    numerics: "converged",
    tolerance: "1e-12",
    both: "1",
    rainKind: "",
    storm: "",
    stormTable: "",
    storage: "",
    storageUnit: "",
  };
  const kept = [
    {
      soil: "loam",
      curve: "",
      values: {},
      wtd: "0.5",
      rain: "",
      rainUnit: "",
      time: "",
      timeUnit: "",
      ksatUnit: "",
      alphaUnit: "",
      numerics: "",
      tolerance: "",
      both: "",
      // A storm of one's own: its table as typed, lines, commas and all.
      rainKind: "storm",
      storm: "table",
      stormTable: "time_min,rain_mm_h\r\n0,18\n30,0 & more=\n",
      storage: "2",
      storageUnit: "mm",
    },
    {
      soil: "sand",
      curve: "",
      values: {},
      wtd: "1,5 & more",
      rain: "+1e-5",
      rainUnit: "m/s",
      time: "",
      timeUnit: "",
      ksatUnit: "",
      alphaUnit: "",
      numerics: "",
      tolerance: "",
      both: "",
      rainKind: "",
      storm: "",
      stormTable: "",
      storage: "",
      storageUnit: "",
    },
  ];
  const fragment = address.encode({ inputs: current, kept });
  const { hae, ...typed } = current.values;
  assert.equal(hae, "");
  assert.deepEqual(address.decode(`#${fragment}`), {
    inputs: { ...current, values: typed },
    kept,
    log: false,
    shown: { time: "", rate: "" },
  });
  const logarithmic = address.encode({ inputs: current, kept: [], log: true, shown: { time: "min", rate: "" } });
  assert.equal(address.decode(logarithmic).log, true);
  assert.deepEqual(address.decode(logarithmic).shown, { time: "min", rate: "" });
  assert.equal(address.decode(""), null);
  assert.equal(address.decode("#wtd=1.5"), null);
});

test("a field of a crafted length is refused before it is read", () => {
  assert.deepEqual(fieldNumbers.readNumber("1".repeat(1001)), {
    error: "a number of at most 1000 characters",
  });
});


// A storm run's result as the engine gives it, made by hand: 10 mm of
// rain in an hour at 10 mm/h, ponding after half an hour; 1 mm held in
// the depression storage at the end, 1.5 mm run off.
const STORM_RESULT = {
  rows: {
    time: [0, 1800, 3600],
    F: [0, 0.005, 0.0075],
    cumRunoff: [0, 0, 0.0015],
    storage: [0, 0, 0.001],
    cumRain: [0, 0.005, 0.01],
  },
  totals: { rain: 0.01, infiltration: 0.0075, runoff: 0.0015, storage: 0.001 },
};

test("a storm's balance: the totals in mm, and the worst residual of any row", () => {
  assert.equal(
    storms.balanceText(STORM_RESULT),
    "Water balance at the end: rain 10.000 mm = infiltration 7.500 mm + runoff 1.500 mm + surface storage" +
      " 1.000 mm (closes at every row to 1.7e-18 m).",
  );
  // A row that loses a micrometre is the worst, wherever it is.
  const leaking = structuredClone(STORM_RESULT);
  leaking.rows.cumRunoff[1] = -1e-6;
  assert.ok(Math.abs(storms.balance(leaking).worst - 1e-6) < 1e-12);
  const endLeaking = structuredClone(STORM_RESULT);
  endLeaking.totals.runoff = 0.0015 + 2e-6;
  assert.ok(Math.abs(storms.balance(endLeaking).worst - 2e-6) < 1e-12);
});

test("the teaching storms are tables in the storm file's form, their steps in time order", () => {
  assert.deepEqual(
    storms.PRESETS.map((p) => p.name),
    ["block", "triangle", "two-bursts"],
  );
  for (const preset of storms.PRESETS) {
    const [header, ...lines] = preset.table.trimEnd().split("\n");
    assert.equal(header, "time_min,rain_mm_h", preset.name);
    const steps = lines.map((line) => line.split(",").map(Number));
    assert.ok(steps.every(([t, r], i) => r >= 0 && (i === 0 ? t === 0 : t > steps[i - 1][0])), preset.name);
    // Each ends dry, so that the run shows what follows the rain.
    assert.equal(steps.at(-1)[1], 0, preset.name);
  }
  assert.equal(storms.presetNamed("constructor"), undefined);
});

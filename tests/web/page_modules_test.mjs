// The page's own modules under Node: the fields read as numbers, the
// numbers of a run's id, the units, the address and the rows as
// CSV. The rules of the input checks are the engine's (engine_under_node).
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
const units = page("units");
const address = page("address");
const { rowsCsv, HEADER } = page("rows-csv");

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

test("a rain in mm/h or cm/h, a time in h, is the double nearest to its exact value", () => {
  const rains = [
    ["18", "mm/h", 5e-6],
    ["1.8", "cm/h", 5e-6],
    ["5e-6", "m/s", 5e-6],
    ["0", "mm/h", 0],
    // 0.3 / 3600000 in doubles gives 8.333333333333333e-8, a unit too low.
    ["0.3", "mm/h", Number("8.33333333333333333333333e-8")],
    ["-36", "cm/h", -1e-4],
  ];
  for (const [text, unit, value] of rains)
    assert.equal(units.rainInMetresPerSecond(text, unit), value, `${text} ${unit}`);
  assert.equal(units.timeInSeconds("2.5", "h"), 9000);
  assert.equal(units.timeInSeconds("0.1", "h"), 360);
  // In the engine's own units the conversion is reading the decimal, as
  // Number() does: every range, the subnormals and ties included.
  const texts = [
    "36.19",
    "1e-310",
    "4.9406564584124654e-324",
    "2.4703282292062328e-324",
    "1.7976931348623157e308",
    "9007199254740993",
    "0.1",
    "123456789012345678901234567890e-20",
  ];
  let seed = 1;
  const random = () => (seed = (seed * 16807) % 2147483647) / 2147483647;
  for (let i = 0; i < 2000; ++i) {
    const digits = String(Math.floor(random() * 1e15)) + String(Math.floor(random() * 1e6));
    texts.push(`${digits.slice(0, 1 + Math.floor(random() * 20))}e${Math.floor(random() * 640) - 330}`);
  }
  for (const text of texts) assert.equal(units.timeInSeconds(text, "s"), Number(text), text);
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
  };
  const kept = [
    {
      soil: "loam",
      curve: "",
      values: {},
      wtd: "0.5",
      rain: "5e-6",
      rainUnit: "m/s",
      time: "",
      timeUnit: "",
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
    },
  ];
  const fragment = address.encode({ inputs: current, kept });
  const { hae, ...typed } = current.values;
  assert.equal(hae, "");
  assert.deepEqual(address.decode(`#${fragment}`), { inputs: { ...current, values: typed }, kept });
  assert.equal(address.decode(""), null);
  assert.equal(address.decode("#wtd=1.5"), null);
});

test("the rows as CSV have the columns of the batch tool's rows.csv and read back to the same doubles", () => {
  const rows = {
    time: [313.8, 1e-7],
    F: [0.0015690000000000001, 0],
    f: [5e-6, 5e-6],
    z: [0.007188, 1.5],
    phase: "AC",
  };
  const text = rowsCsv("loam_w1.5_r5e-06", rows);
  const lines = text.trimEnd().split("\n");
  assert.equal(lines[0], HEADER);
  // The header of rows.csv as the result schema documents it.
  const columns = readFileSync(join(sourceDir, "docs", "result-columns.md"), "latin1");
  const documented = columns.slice(columns.indexOf("## `rows.csv`")).split("\n")[2].trim();
  assert.equal(HEADER, documented);
  assert.ok(text.endsWith("\n"));
  lines.slice(1).forEach((line, i) => {
    const [id, row, phase, ...values] = line.split(",");
    assert.equal(id, "loam_w1.5_r5e-06");
    assert.equal(Number(row), i + 1);
    assert.equal(phase, rows.phase[i]);
    assert.deepEqual(values.map(Number), [rows.time[i], rows.F[i], rows.f[i], rows.z[i]]);
  });
});

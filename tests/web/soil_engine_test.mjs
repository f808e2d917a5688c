// The page engine's soil calls under Node: every shipped soil read and
// written back byte for byte, the defaults of a soil given in part, the
// curves against their closed form, and the errors of what no file holds.
//
//   SOURCE_DIR=... KOLVAT_ENGINE_JS=... node --test soil_engine_test.mjs

import assert from "node:assert/strict";
import { existsSync, readdirSync, readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { join } from "node:path";
import test from "node:test";

const sourceDir = process.env.SOURCE_DIR;
const engine = await createRequire(import.meta.url)(process.env.KOLVAT_ENGINE_JS)();
const examples = join(sourceDir, "examples");
const shipped = readdirSync(examples).filter((name) => existsSync(join(examples, name, "kolvat.iso")));
const text = (name) => readFileSync(join(examples, name, "kolvat.iso"), "latin1");

test("every shipped soil is read and written back byte for byte", () => {
  assert.ok(shipped.length >= 18);
  for (const name of shipped) {
    const soil = engine.soilValues(text(name));
    assert.equal(soil.error, undefined, name);
    assert.equal(engine.parameterText(soil).text, text(name), name);
  }
});

test("the page's fields of every shipped soil give its file back", () => {
  const soilForm = createRequire(import.meta.url)(join(sourceDir, "web", "js", "soil-form.js"));
  const curves = new Set();
  for (const name of shipped) {
    const form = soilForm.formValues(engine.soilValues(text(name)), engine.parameterNumber);
    assert.ok(form, name);
    curves.add(form.curve);
    const values = Object.fromEntries(Object.entries(form.values).map(([key, v]) => [key, Number(v)]));
    assert.equal(engine.parameterText(soilForm.soilOf(form.curve, values)).text, text(name), name);
  }
  assert.deepEqual([...curves].sort(), ["brooks-corey", "gardner", "van-genuchten"]);
  // Entered with their defaults, as the Python module's Soil writes them.
  const made = [
    [
      "van-genuchten",
      { ksat: 2.888888888888889e-6, ths: 0.43, thr: 0.078, alpha: 3.6, n: 1.56 },
      "2.888888888888889e-6 0.0 0.43 0.078 0.0 0.0\n1.5\n1 0.078 3.6 1.56 0.35897435897435903\n1 0.35897435897435903\n1 1.0\n",
    ],
    [
      "brooks-corey",
      { ksat: 5e-6, ths: 0.45, thr: 0.02, alpha: 10, lambda: 0.5 },
      "5e-6 0.0 0.45 0.02 0.0 0.0\n1.5\n2 0.02 10.0 0.5\n2 7.0 10.0\n1 1.0\n",
    ],
    [
      "brooks-corey",
      { ksat: 5e-6, ths: 0.45, thr: 0.02, alpha: 10, lambda: 0.3, hae: 0.12, eta: 9.5 },
      "5e-6 0.0 0.45 0.02 0.0 0.0\n1.5\n2 0.02 10.0 0.3 0.12\n2 9.5 10.0 0.12\n1 1.0\n",
    ],
    [
      "gardner",
      { ksat: 1e-5, ths: 0.4, thr: 0.05, alpha: 2, n: 2, kpar: 1.5, psif: 0.1, isat: 2, xsat: 0.5 },
      "1e-5 0.1 0.4 0.05 0.0 0.0\n1.5\n1 0.05 2.0 2.0 0.5\n3 1.5\n2 0.5\n",
    ],
  ];
  for (const [curve, values, expected] of made) {
    assert.equal(engine.parameterText(soilForm.soilOf(curve, values)).text, expected, curve);
  }
});

test("the kinds are the engine's descriptions", () => {
  const kinds = engine.curveKinds();
  assert.deepEqual(
    kinds.map((kind) => kind.name),
    ["van_genuchten", "brooks_corey", "mualem", "power_law", "gardner_exponential", "gardner_rational"],
  );
  const m = kinds[0].fields.find((field) => field.name === "m");
  assert.deepEqual(m, { name: "m", unit: "", symbol: "m", fileValue: "vmmvg", default: "1 - 1/n" });
});

test("a soil given in part takes the kinds' defaults", () => {
  const base = { saturated_conductivity: 1e-6, saturated_water_content: 0.4 };
  const records = (soil) => engine.parameterText({ ...base, ...soil }).text.split("\n").slice(2, 5);
  assert.deepEqual(
    records({
      retention: { curve: "van_genuchten", residual_water_content: 0.05, alpha: 2, n: 1.25 },
      conductivity: { curve: "mualem" },
    }),
    ["1 0.05 2.0 1.25 0.19999999999999996", "1 0.19999999999999996", "1 1.0"],
  );
  assert.deepEqual(
    records({
      retention: { curve: "brooks_corey", residual_water_content: 0.05, alpha: 4, pore_size_index: 0.5 },
      conductivity: { curve: "power_law" },
      saturated_rate: { rule: "fixed_fraction", divisor: 2 },
    }),
    ["2 0.05 4.0 0.5", "2 7.0 4.0", "3 2.0"],
  );
});

test("what no parameter file holds is an error", () => {
  const soil = {
    saturated_conductivity: 1e-6,
    saturated_water_content: 0.4,
    retention: { curve: "van_genuchten", residual_water_content: 0.05, alpha: 2, n: 1.5 },
  };
  const error = (conductivity) => engine.parameterText({ ...soil, conductivity }).error;
  assert.match(error({ curve: "gardner_rational", head_scale: 1, exponent: 2 }), /no record/);
  assert.equal(error({ curve: "power_law" }), "PowerLaw needs exponent");
  assert.equal(error({ curve: "clapp" }), 'no curve kind "clapp"');
  assert.match(engine.soilValues("1 2\nx\n").error ?? "", /./);
});

test("the curves are the closed forms", () => {
  const loam = engine.soilValues(text("loam"));
  const { residual_water_content: thr, alpha, n, m } = loam.retention;
  const ths = loam.saturated_water_content;
  const heads = [0, 0.01, 0.1, 1, 5];
  const { theta, kr } = engine.soilCurves(text("loam"), heads);
  heads.forEach((h, i) => {
    const se = (1 + Math.abs(alpha * h) ** n) ** -m;
    assert.ok(Math.abs(theta[i] - (thr + se * (ths - thr))) <= 1e-15, `theta(${h})`);
    const mm = loam.conductivity.m;
    const expected = Math.sqrt(se) * (1 - (1 - se ** (1 / mm)) ** mm) ** 2;
    assert.ok(Math.abs(kr[i] - expected) <= 1e-14 * Math.max(expected, 1e-300), `kr(${h})`);
  });
  assert.match(engine.soilCurves(text("loam"), [-1]).error, /cannot be negative/);
});

test("numbers are written as the parameter files write them", () => {
  const written = [[1, "1.0"], [2.5e-7, "2.5e-7"], [1e16, "1e16"], [0.0001, "0.0001"], [-0, "-0.0"]];
  for (const [value, text] of written) assert.equal(engine.parameterNumber(value), text);
});

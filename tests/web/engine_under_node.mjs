// The page's engine (kolvat-engine.js) under Node, on the golden cases it
// can express: a parameter file's text and the numbers as JavaScript reads
// them. Its report must be the expected output byte for byte, its code the
// exit status and a read failure's message the diagnostic; its summary and
// rows must be the numbers the report prints, within the report's
// rounding. Its input checks must find what kolvat finds: an error for
// the arguments kolvat refuses (status 2), and the warning kolvat prints
// first for a soil, a water table or a rain.
//
//   node engine_under_node.mjs SOURCE_DIR KOLVAT_ENGINE_JS
//
// Left out: the usage cases (the page always makes a run), argument texts
// that only kolvat's reader takes ("5D-6", "1.5,5e-6", words, overflow),
// cases without a parameter file or with a directory for it, and the pause
// answered by anything but a stop: a page never waits, it stops at a
// missing bracket as a terminal answered "stop" does.

import { existsSync, readdirSync, readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { join, resolve } from "node:path";
import { describeDifference, expectedOutput, readCases } from "./golden_cases.mjs";

if (process.argv.length !== 4) {
  console.error("usage: node engine_under_node.mjs SOURCE_DIR KOLVAT_ENGINE_JS");
  process.exit(2);
}
const [sourceDir, enginePath] = process.argv.slice(2).map((path) => resolve(path));
const engine = await createRequire(import.meta.url)(enginePath)();

const PAGE_INPUTS = new Set(["null", "tty:stop", "tty:eof"]);
const PLAIN_NUMBER = /^[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?$/;

function expressible(testCase) {
  if (!PAGE_INPUTS.has(testCase.input) || testCase.soil === null) return false;
  if (testCase.args.length < 2 || testCase.args.length > 3) return false;
  if (!testCase.args.every((word) => PLAIN_NUMBER.test(word) && Number.isFinite(Number(word)))) {
    return false;
  }
  return !testCase.soil.endsWith("directory");
}

// The four values of each table row, as printed in 12-character fields;
// NaN for a field of asterisks.
function printedRows(report) {
  const lines = report.split("\n");
  const dashes = lines.findIndex((line) => /^-+$/.test(line));
  if (dashes < 0) return [];
  return lines
    .slice(dashes + 1)
    .filter((line) => line.length === 48)
    .map((line) => [0, 1, 2, 3].map((i) => Number(line.slice(12 * i, 12 * i + 12))));
}

// The first value of a summary line ("... tp(s,h)=   4075.11535101773 ...").
function printedSummaryValue(report, label) {
  const line = report.split("\n").find((candidate) => candidate.includes(label));
  return line === undefined
    ? undefined
    : Number(
        line
          .slice(line.indexOf("=") + 1)
          .trim()
          .split(/\s+/)[0],
      );
}

function close(printed, value, tolerance) {
  if (Number.isNaN(printed)) return true; // asterisks: too wide to show
  return Math.abs(printed - value) <= tolerance;
}

function valueProblems(result) {
  const found = [];
  const rows = result.rows;
  const printed = printedRows(result.report);
  if (printed.length !== rows.time.length || rows.phase.length !== rows.time.length) {
    found.push(`${rows.time.length} rows and ${rows.phase.length} phases, ${printed.length} printed`);
    return found;
  }
  // The report's units and four decimals: half a unit of the last one.
  const half = 0.5e-4 * (1 + 1e-9);
  printed.forEach((fields, i) => {
    const values = [rows.time[i] / 3600, rows.F[i] * 100, rows.f[i] * 360000, rows.z[i] * 100];
    if (!fields.every((field, k) => close(field, values[k], half))) {
      found.push(`row ${i + 1}: printed ${fields.join(" ")}, values ${values.join(" ")}`);
    }
    if (!"ABC".includes(rows.phase[i])) found.push(`row ${i + 1}: phase ${rows.phase[i]}`);
  });
  if (result.summary) {
    const labels = { tp: "tp(s,h)", to: "to(s,h)", zsat: "saturation (m)", tw: "tw(s,h)", cumfw: "tw(m,cm)" };
    for (const [key, label] of Object.entries(labels)) {
      const value = result.summary[key];
      if (!close(printedSummaryValue(result.report, label), value, 1e-14 * Math.abs(value) + 1e-300)) {
        found.push(`summary ${key} = ${value}, printed ${printedSummaryValue(result.report, label)}`);
      }
    }
  } else if (result.report.includes("tp(s,h)")) {
    found.push("no summary, but the report prints one");
  }
  return found;
}

function problems(testCase, result) {
  const found = [];
  const difference = describeDifference(
    Buffer.from(result.report, "latin1"),
    expectedOutput(sourceDir, testCase.name),
  );
  if (difference) found.push(difference);
  if (result.code !== testCase.status) found.push(`code ${result.code}, expected ${testCase.status}`);
  const failed = result.status === "read_error";
  if (failed !== testCase.stderrClass.startsWith("kolvat: severe")) found.push(`status ${result.status}`);
  if (failed && !result.message.startsWith(testCase.stderrClass)) {
    found.push(`message ${JSON.stringify(result.message)}, expected ${testCase.stderrClass}`);
  }
  const warnings = result.report
    .split("\n")
    .filter((line) => line.startsWith(" warning:") || line.startsWith(" !!"));
  if (warnings.join("\n") !== result.warnings.map((text) => ` ${text}`).join("\n")) {
    found.push(`warnings ${JSON.stringify(result.warnings)}, printed ${JSON.stringify(warnings)}`);
  }
  return found.concat(valueProblems(result));
}

const WARNING = "kolvat: warning: ";

// What the checks find, against kolvat's refusal or first warning (the
// rain's plausibility among them), the warning's line cut as the stderr
// column cuts it: up to and including its first closing parenthesis.
function checkProblems(testCase, findings) {
  const refused = testCase.status === 2;
  const errors = findings.filter((f) => f.severity === "error");
  if (refused !== (errors.length > 0 && errors.every((f) => ["WTD", "rain", "setim"].includes(f.field)))) {
    return [`findings ${JSON.stringify(findings)}, status ${testCase.status}`];
  }
  const warned = testCase.stderrClass.startsWith(WARNING);
  const first = findings.length > 0 ? findings[0].text : "";
  const close = first.indexOf(")");
  if (warned && (close < 0 ? first : first.slice(0, close + 1)) !== testCase.stderrClass.slice(WARNING.length)) {
    return [`first finding ${JSON.stringify(first)}, expected ${testCase.stderrClass}`];
  }
  if (!warned && !refused && findings.length > 0) return [`findings ${JSON.stringify(findings)}`];
  return [];
}

// The soils entered in the page, written by the engine as the page asks, and
// checked by the engine: each rule refuses its side of the boundary, and
// the edges run.
function enteredSoilProblems() {
  const soilForm = createRequire(import.meta.url)(join(sourceDir, "web", "js", "soil-form.js"));
  const common = { ksat: 2.888888888888889e-6, ths: 0.43, thr: 0.078, alpha: 3.6 };
  const base = {
    "van-genuchten": { ...common, n: 1.56, m: 0.358974358974359 },
    gardner: { ...common, n: 1.56, m: 0.358974358974359, kpar: 1 },
    "brooks-corey": { ...common, lambda: 0.3 },
  };
  const cases = [
    ["van-genuchten", { ksat: 0 }, ["ksat = 0 m/s: the saturated conductivity must be greater than 0"]],
    [
      "brooks-corey",
      { ksat: -1e-6 },
      ["ksat = -1e-06 m/s: the saturated conductivity must be greater than 0"],
    ],
    [
      "van-genuchten",
      { ths: 43 },
      ["ths = 43 m3/m3: the saturated water content must be at most 1 (a fraction, not a percentage)"],
    ],
    ["gardner", { thr: 0.43 }, ["thr = 0.43 m3/m3: the residual water content must be less than ths = 0.43"]],
    // hae left empty is 1/alpha.
    [
      "brooks-corey",
      { alpha: 0 },
      ["alpha = 0 1/m: alpha must be greater than 0", "hae = inf m: not a finite number"],
    ],
    ["van-genuchten", { n: 1 }, ["n = 1: the van Genuchten n must be greater than 1"]],
    // m left empty is 1 - 1/n, which breaks its own rule.
    [
      "gardner",
      { n: 0.9, m: undefined },
      [
        "n = 0.9: the van Genuchten n must be greater than 1",
        "m = -0.11111111111111116: the van Genuchten m must be greater than 0 and at most 1",
      ],
    ],
    ["van-genuchten", { m: 0 }, ["m = 0: the van Genuchten m must be greater than 0 and at most 1"]],
    ["gardner", { m: 1.01 }, ["m = 1.01: the van Genuchten m must be greater than 0 and at most 1"]],
    ["van-genuchten", { ths: 1, m: 1 }, []],
    ["van-genuchten", { m: undefined }, []],
    ["brooks-corey", { n: 0.5, m: 2 }, []],
  ];
  const found = [];
  for (const [curve, change, expected] of cases) {
    const text = engine.parameterText(soilForm.soilOf(curve, { ...base[curve], ...change })).text;
    const texts = engine.check(text, 1.5, 5e-6, undefined).map((finding) => finding.text);
    if (JSON.stringify(texts) !== JSON.stringify(expected)) {
      found.push(
        `${curve} ${JSON.stringify(change)}: ${JSON.stringify(texts)}, expected ${JSON.stringify(expected)}`,
      );
    }
  }
  return found;
}

// The soil's curves the page draws, against their closed forms: van
// Genuchten with Mualem (the loam) and Brooks-Corey with the power law;
// none for a file that does not read.
function soilCurveProblems() {
  const heads = Float64Array.from([1e-3, 0.05, 0.1115, 0.2, 1, 3.3, 50, 900]);
  const found = [];
  const near = (a, b) => Math.abs(a - b) <= 1e-12 * Math.max(Math.abs(b), 1e-300);
  const check = (name, text, theta, K) => {
    const asked = engine.soilCurves(text, heads);
    if (asked.error !== undefined) return found.push(`${name}: ${asked.error}`);
    const ksat = engine.soilValues(text).saturated_conductivity;
    const curves = { theta: asked.theta, K: Array.from(asked.kr, (kr) => kr * ksat) };
    heads.forEach((h, i) => {
      if (!near(curves.theta[i], theta(h)))
        found.push(`${name} theta(${h}) = ${curves.theta[i]}, expected ${theta(h)}`);
      if (!near(curves.K[i], K(h))) found.push(`${name} K(${h}) = ${curves.K[i]}, expected ${K(h)}`);
    });
  };
  const vg = { ksat: 2.888888888888889e-6, ths: 0.43, thr: 0.078, alpha: 3.6, n: 1.56, m: 0.358974358974359 };
  const se = (h) => (1 + (vg.alpha * h) ** vg.n) ** -vg.m;
  check(
    "loam",
    readFileSync(join(sourceDir, "examples", "loam", "kolvat.iso"), "latin1"),
    (h) => vg.thr + (vg.ths - vg.thr) * se(h),
    (h) => vg.ksat * se(h) ** 0.5 * (1 - (1 - se(h) ** (1 / vg.m)) ** vg.m) ** 2,
  );
  const bc = {
    ksat: 3.6666666666666666e-6,
    ths: 0.463,
    thr: 0.027,
    lambda: 0.22,
    hae: 0.1115,
    eta: 12.090909090909092,
  };
  const bcSe = (h) => (h <= bc.hae ? 1 : (bc.hae / h) ** bc.lambda);
  check(
    "brooks-corey-loam",
    readFileSync(join(sourceDir, "examples", "brooks-corey-loam", "kolvat.iso"), "latin1"),
    (h) => bc.thr + (bc.ths - bc.thr) * bcSe(h),
    (h) => bc.ksat * bcSe(h) ** bc.eta,
  );
  if (engine.soilCurves("not a parameter file\n", heads).error === undefined)
    found.push("a file that does not read has curves");
  return found;
}

// The id and the rows as the batch tool writes them: its run ids, and
// each number in the shortest form that reads back to the same double.
function rowsCsvProblems() {
  const found = [];
  const id = engine.runId("loam", 1.5, 5e-6, undefined);
  if (id !== "loam_w1.5_r5e-06") found.push(`run id ${id}`);
  if (engine.runId("my soil", 0.8, 2e-4, 3600) !== "my_soil_w0.8_r2e-04_t3600")
    found.push("a single time's id");
  const text = readFileSync(join(sourceDir, "examples", "loam", "kolvat.iso"), "latin1");
  const { rows } = engine.run(text, 1.5, 5e-6, undefined);
  const lines = engine.rowsCsv(id, rows).split("\n");
  if (lines[0] !== "id,row,phase,time_s,F_m,f_m_s,z_m") found.push(`header ${lines[0]}`);
  if (lines.length !== rows.time.length + 2 || lines.at(-1) !== "") found.push(`${lines.length} lines`);
  lines.slice(1, -1).forEach((line, i) => {
    const fields = line.split(",");
    const values = [rows.time[i], rows.F[i], rows.f[i], rows.z[i]];
    if (fields[0] !== id || fields[1] !== String(i + 1) || fields[2] !== rows.phase[i])
      found.push(`row ${i + 1}: ${line}`);
    fields.slice(3).forEach((field, k) => {
      if (Number(field) !== values[k]) found.push(`row ${i + 1} field ${k + 4}: ${field} for ${values[k]}`);
    });
  });
  if (!lines[1].includes(",5e-06,")) found.push(`the rain's rate as rows.csv writes it: ${lines[1]}`);
  return found;
}

const entered = [...enteredSoilProblems(), ...soilCurveProblems(), ...rowsCsvProblems()];
if (entered.length > 0) {
  console.log(`FAIL the checks of entered soils, soil curves or rows\n  ${entered.join("\n  ")}`);
}

const cases = readCases(sourceDir).filter(expressible);
let failed = entered.length > 0 ? 1 : 0;
for (const testCase of cases) {
  const text = readFileSync(join(sourceDir, testCase.soil), "latin1");
  const [wtd, rain, setim] = testCase.args.map(Number);
  let found = checkProblems(testCase, engine.check(text, wtd, rain, setim));
  // kolvat refuses these before the run: there is no report to compare.
  if (testCase.status !== 2) found = found.concat(problems(testCase, engine.run(text, wtd, rain, setim)));
  if (found.length > 0) {
    ++failed;
    console.log(
      `FAIL ${testCase.name} (cases.tsv line ${testCase.line})\n  ${found.slice(0, 5).join("\n  ")}`,
    );
  }
}
console.log(
  `the page's engine on ${cases.length} golden cases: ${cases.length - failed} as expected, ${failed} not`,
);

// Converged runs give the native builds' bits: the digest of
// tests/digest/converged_digest.cpp (FNV-1a over the bits of each run's
// milestones and rows), every shipped soil at 1.5 m under rain 0 and 3 ksat.
function convergedDigest() {
  const bytes = new Uint8Array(8);
  const view = new DataView(bytes.buffer);
  let hash = 0xcbf29ce484222325n;
  const add = (value) => {
    view.setFloat64(0, value, true);
    for (const byte of bytes) hash = ((hash ^ BigInt(byte)) * 0x100000001b3n) & 0xffffffffffffffffn;
  };
  const soils = readdirSync(join(sourceDir, "examples"))
    .filter((name) => existsSync(join(sourceDir, "examples", name, "kolvat.iso")))
    .sort();
  let runs = 0;
  for (const name of soils) {
    const text = readFileSync(join(sourceDir, "examples", name, "kolvat.iso"), "latin1");
    const ksat = Number(text.trim().split(/\s+/)[0]);
    for (const rain of [0, 3 * ksat]) {
      const result = engine.runWith(text, 1.5, rain, undefined, "converged", 1e-10);
      if (result.status !== "ok" || result.numerics !== "converged") return `${name}: ${result.status}`;
      const s = result.summary;
      for (const value of [s.tp, s.to, s.zsat, s.tw, s.cumfw]) add(value);
      const { time, F, f, z } = result.rows;
      for (let k = 0; k < time.length; ++k) for (const value of [time[k], F[k], f[k], z[k]]) add(value);
      ++runs;
    }
  }
  return `converged ${runs} runs ${hash.toString(16).padStart(16, "0")}`;
}
const convergedWanted = readFileSync(join(sourceDir, "tests/digest/converged_digest.txt"), "latin1").trim();
const convergedMade = convergedDigest();
console.log(`the page's engine, converged: ${convergedMade}`);
if (convergedMade !== convergedWanted) {
  console.log(`FAIL the converged digest ${convergedMade}, expected ${convergedWanted}`);
  ++failed;
}
process.exit(failed === 0 && cases.length > 0 ? 0 : 1);

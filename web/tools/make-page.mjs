// Assembles the page, static files only, into one folder that works from
// file:// and from any static web server:
//   the page's own files (index.html, style.css, js/...) as they are;
//   lib/: uPlot, from the npm packages installed by npm ci;
//   soils.js: the shipped soils, each with its parameter file, source and
//     measured accuracy (validation.json);
//   unit-lists.js: the units the page offers, by kind, as the engine lists
//     them (its unitLists()), each with its factor;
//   worker-source-BUILD.js: the worker's script as text, the engine's
//     build BUILD (simd128, portable: the WebAssembly module inside)
//     followed by worker.js, from which the page makes its worker;
//   worker-source.js: which of them the page loads, chosen by the
//     browser's WebAssembly (web/tools/simd-probe.mjs).
//
//   KOLVAT_ENGINE_BUILDS=BUILD=JS,... node make-page.mjs OUT_DIR WEB_DIR EXAMPLES_DIR ENGINE_JS NODE_MODULES FILE...
//
// ENGINE_JS is the engine of both builds (kolvat-engine.js), and each
// BUILD=JS of KOLVAT_ENGINE_BUILDS one build's own script.

import { copyFileSync, mkdirSync, readdirSync, readFileSync, writeFileSync, existsSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, join, resolve } from "node:path";
import { buildChoice } from "./simd-probe.mjs";

const [outDir, webDir, examplesDir, enginePath, nodeModules, ...files] = process.argv.slice(2);
if (files.length === 0) {
  console.error("usage: node make-page.mjs OUT_DIR WEB_DIR EXAMPLES_DIR ENGINE_JS NODE_MODULES FILE...");
  process.exit(2);
}

function copy(from, to) {
  mkdirSync(dirname(to), { recursive: true });
  copyFileSync(from, to);
}

for (const file of files) copy(join(webDir, file), join(outDir, file));

const uplot = join(nodeModules, "uplot");
copy(join(uplot, "dist", "uPlot.iife.min.js"), join(outDir, "lib", "uPlot.iife.min.js"));
copy(join(uplot, "dist", "uPlot.min.css"), join(outDir, "lib", "uPlot.min.css"));
copy(join(uplot, "LICENSE"), join(outDir, "lib", "uPlot.LICENSE.txt"));

// The shipped soils by their curves (the codes of records 3 and 4).
const GROUPS = {
  "1 1": "van Genuchten retention, Mualem conductivity",
  "2 2": "Brooks-Corey retention, power-law conductivity",
  "1 3": "van Genuchten retention, Gardner conductivity",
};
// Each shipped soil's measured accuracy against the Richards-equation
// reference (docs/validation.md), one line a soil, or null.
const accuracy = JSON.parse(readFileSync(join(webDir, "validation.json"), "utf8")).soils;

// Each shipped soil's fields, from the soil the engine reads.
const require = createRequire(import.meta.url);
const engine = await require(resolve(enginePath))();
const soilForm = require(resolve(webDir, "js", "soil-form.js"));
const soils = readdirSync(examplesDir)
  .filter((name) => existsSync(join(examplesDir, name, "kolvat.iso")))
  .sort()
  .map((name) => {
    const text = readFileSync(join(examplesDir, name, "kolvat.iso"), "latin1");
    const records = text.split("\n").map((line) => line.trim().split(/\s+/));
    const group = GROUPS[`${records[2][0]} ${records[3][0]}`];
    if (!group) throw new Error(`${name}: curve codes ${records[2][0]} ${records[3][0]} have no group`);
    const description = readFileSync(join(examplesDir, name, "README.md"), "utf8").trim();
    const form = soilForm.formValues(engine.soilValues(text), engine.parameterNumber);
    if (!form) throw new Error(`${name}: its curves are none the page enters`);
    const measured = Object.hasOwn(accuracy, name) ? accuracy[name].line : null;
    return { name, group, description, text, curve: form.curve, values: form.values, accuracy: measured };
  });
const order = Object.values(GROUPS);
soils.sort((a, b) => order.indexOf(a.group) - order.indexOf(b.group));
writeFileSync(
  join(outDir, "soils.js"),
  `// The shipped soils (examples/), made by make-page.mjs.\n(self.Kolvat = self.Kolvat || {}).shippedSoils = ${JSON.stringify(soils, null, 1)};\n`,
);

writeFileSync(
  join(outDir, "unit-lists.js"),
  `// The engine's units, by kind, made by make-page.mjs.\n(self.Kolvat = self.Kolvat || {}).unitLists = ${JSON.stringify(engine.unitLists())};\n`,
);

// One worker script a build, so that a browser downloads one engine only.
const builds = (process.env.KOLVAT_ENGINE_BUILDS ?? "")
  .split(",")
  .filter(Boolean)
  .map((entry) => entry.split("="));
if (!builds.some(([name]) => name === "portable")) {
  console.error("make-page.mjs: KOLVAT_ENGINE_BUILDS names no portable build");
  process.exit(2);
}
for (const [name, path] of builds) {
  const workerSource = `${readFileSync(path, "utf8")}\nvar createKolvatEngine = createKolvatEngine_${name};\n${readFileSync(join(webDir, "worker.js"), "utf8")}`;
  writeFileSync(
    join(outDir, `worker-source-${name}.js`),
    `// The page's worker script as text, the engine's ${name} build, made by make-page.mjs.\nself.kolvatWorkerSource = ${JSON.stringify(workerSource)};\n`,
  );
}
// Written into the document while it is read, so that the chosen script
// runs before the page's own scripts, as a script of the page would.
const choice = builds.some(([name]) => name === "simd128") ? buildChoice : '"portable"';
writeFileSync(
  join(outDir, "worker-source.js"),
  `// Which build of the engine the page's worker runs, made by make-page.mjs:
// simd128 where this browser's WebAssembly has it, else portable.
self.kolvatEngineBuild = ${choice};
document.write('<script src="worker-source-' + self.kolvatEngineBuild + '.js"></' + "script>");
`,
);

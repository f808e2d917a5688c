// The page's engine in process under Node: the ponded loam table
// (examples/loam, 1.5 0) run ROUNDS times after one run to warm it, on
// each build of kolvat-engine.js (simd128 and portable, the build chosen
// by KOLVAT_ELEMENTARY_PATH in a process of its own), interleaved, the
// reports compared byte for byte; prints each build's median and best.
//
//   node bench/engine_in_node.mjs build/wasm/src/web/kolvat-engine.js [ROUNDS]
//
// With --cpu-prof after node, each child writes a CPU profile
// (CPU.*.cpuprofile) for Chrome's DevTools or `node --cpu-prof` readers.

import { execFileSync } from "node:child_process";
import { resolve } from "node:path";

const [enginePath, roundsText] = process.argv.slice(2);
if (!enginePath) {
  console.error("usage: node bench/engine_in_node.mjs KOLVAT_ENGINE_JS [ROUNDS]");
  process.exit(2);
}
const rounds = Number(roundsText ?? 21);
const source = resolve(new URL("..", import.meta.url).pathname);

// One child: the table `runs` times after a warm-up, its times in ms and
// the report.
const CHILD = `
const create = require(process.argv[1]);
const text = require("fs").readFileSync(process.argv[2], "utf8");
create().then((engine) => {
  const report = engine.run(text, 1.5, 0, undefined).report;
  const times = [];
  for (let k = 0; k < Number(process.argv[3]); ++k) {
    const start = performance.now();
    engine.run(text, 1.5, 0, undefined);
    times.push(performance.now() - start);
  }
  console.log(JSON.stringify({ build: create.build, times, report }));
});`;

function measure(build, runs) {
  const env = { ...process.env, KOLVAT_ELEMENTARY_PATH: build === "portable" ? "portable" : "" };
  const out = execFileSync(
    process.execPath,
    [...process.execArgv, "-e", CHILD, resolve(enginePath), `${source}/examples/loam/kolvat.iso`, String(runs)],
    { env, encoding: "utf8", maxBuffer: 1 << 26 },
  );
  return JSON.parse(out);
}

const builds = ["simd128", "portable"];
const times = Object.fromEntries(builds.map((b) => [b, []]));
let reference;
for (let r = 0; r < rounds; ++r) {
  for (const build of r % 2 ? [...builds].reverse() : builds) {
    const result = measure(build, 3);
    if (result.build !== build) throw new Error(`asked for ${build}, got ${result.build}`);
    reference ??= result.report;
    if (result.report !== reference) throw new Error(`the ${build} build's report differs`);
    times[build].push(Math.min(...result.times));
  }
}
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
for (const build of builds) {
  console.log(
    `${build}: median ${median(times[build]).toFixed(1)} ms, best ${Math.min(...times[build]).toFixed(1)} ms ` +
      `(the best of 3 runs in each of ${rounds} processes)`,
  );
}

// The two builds of the engine in kolvat.js and kolvat-engine.js: the
// simd128 build where WebAssembly validates a simd128 instruction (Node 20
// does), the portable build where it does not (WebAssembly.validate made
// to refuse everything, as an engine without simd128 refuses the probe)
// and where KOLVAT_ELEMENTARY_PATH=portable asks for it; the same bytes
// from both, those of the golden file; and the portable builds' modules
// valid without simd128 (binaryen's wasm-opt, when found).
//
//   KOLVAT_JS=... KOLVAT_ENGINE_JS=... PORTABLE_JS=... PORTABLE_ENGINE_JS=...
//   SOURCE_DIR=... [WASM_OPT=...] node --test engine_builds_test.mjs

import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { test } from "node:test";

const env = process.env;
const work = mkdtempSync(join(tmpdir(), "kolvat-builds-"));
process.on("exit", () => rmSync(work, { recursive: true, force: true }));

// A script Node loads first, for an engine without simd128.
const noSimd = join(work, "no-simd.cjs");
writeFileSync(noSimd, "WebAssembly.validate = () => false;\n");

const loam = join(env.SOURCE_DIR, "examples", "loam");
const goldenTable = readFileSync(join(env.SOURCE_DIR, "tests", "golden", "expected", "loam-ponded-table.out"), "utf8");

function node(args, extraEnv = {}, cwd = work) {
  return execFileSync(process.execPath, args, {
    cwd,
    env: { ...env, KOLVAT_ELEMENTARY_PATH: "", ...extraEnv },
    encoding: "utf8",
  });
}

// The build the engine chose and its report of the loam table, as JSON.
function engineRun(preload, extraEnv = {}) {
  const code = `
    const create = require(${JSON.stringify(env.KOLVAT_ENGINE_JS)});
    create().then((engine) => {
      const text = require("fs").readFileSync(${JSON.stringify(join(loam, "kolvat.iso"))}, "utf8");
      const result = engine.run(text, 1.5, 0, undefined);
      console.log(JSON.stringify({ build: create.build, report: result.report }));
    });`;
  return JSON.parse(node([...(preload ? ["-r", noSimd] : []), "-e", code], extraEnv));
}

test("the page's engine: simd128 where it validates, else portable, the same report", () => {
  const simd = engineRun(false);
  assert.equal(simd.build, "simd128");
  const without = engineRun(true);
  assert.equal(without.build, "portable");
  const asked = engineRun(false, { KOLVAT_ELEMENTARY_PATH: "portable" });
  assert.equal(asked.build, "portable");
  assert.equal(simd.report, goldenTable);
  assert.equal(without.report, goldenTable);
  assert.equal(asked.report, goldenTable);
});

test("kolvat.js: the same table from either build", () => {
  assert.equal(node([env.KOLVAT_JS, "1.5", "0"], {}, loam), goldenTable);
  assert.equal(node(["-r", noSimd, env.KOLVAT_JS, "1.5", "0"], {}, loam), goldenTable);
});

// The module inside a SINGLE_FILE script, as bytes.
function moduleOf(script) {
  const found = readFileSync(script, "utf8").match(/data:application\/octet-stream;base64,([A-Za-z0-9+/=]+)/);
  assert.ok(found, `no module inside ${script}`);
  return Buffer.from(found[1], "base64");
}

test("the portable builds need no simd128, the simd128 ones do", { skip: !env.WASM_OPT }, () => {
  const validWithoutSimd = (script) => {
    const wasm = join(work, "module.wasm");
    writeFileSync(wasm, moduleOf(script));
    try {
      execFileSync(env.WASM_OPT, ["--all-features", "--disable-simd", wasm, "-o", join(work, "out.wasm")], {
        stdio: "ignore",
      });
      return true;
    } catch {
      return false;
    }
  };
  assert.equal(validWithoutSimd(env.PORTABLE_JS), true);
  assert.equal(validWithoutSimd(env.PORTABLE_ENGINE_JS), true);
  assert.equal(validWithoutSimd(env.SIMD_JS), false);
});

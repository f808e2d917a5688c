// Writes kolvat.js and kolvat-engine.js, each holding two builds of the
// engine: one with WebAssembly simd128 vectors and one without (the
// portable path). Which one runs is decided when the script loads: the
// simd128 build where the WebAssembly engine validates a module that uses
// a simd128 instruction (Node 16.4 and later, every current browser), the
// portable build otherwise, or when KOLVAT_ELEMENTARY_PATH=portable asks
// Node for the portable path. Both give the same bytes.
//
//   node make-loaders.mjs cli|engine OUT PORTABLE_JS [SIMD128_JS]
//
// cli: OUT runs as `node kolvat.js WTD rain [setim]`, each build's script
// kept in a function of its own, the chosen one called.
// engine: OUT defines createKolvatEngine (a global in a worker, the module's
// export under Node), which starts the chosen build's factory; the builds'
// factories are createKolvatEngine_portable and createKolvatEngine_simd128,
// and createKolvatEngine.build names the one chosen.
import { readFileSync, writeFileSync } from "node:fs";
import { buildChoice } from "./simd-probe.mjs";

const [kind, out, portable, simd128] = process.argv.slice(2);
if (!["cli", "engine"].includes(kind) || !out || !portable) {
  console.error("usage: make-loaders.mjs cli|engine OUT PORTABLE_JS [SIMD128_JS]");
  process.exit(2);
}

const choice = (withSimd) => `
// Which build runs: simd128 where this WebAssembly engine has it.
var kolvatBuild = (function () {
  ${withSimd ? "" : 'return "portable";'}
  var env = typeof process === "object" && process.env ? process.env : {};
  if (env.KOLVAT_ELEMENTARY_PATH === "portable") return "portable";
  return ${buildChoice};
})();
`;

const header = `// kolvat's engine compiled to WebAssembly, two builds in one script (made
// by web/tools/make-loaders.mjs): with simd128 vectors, and portable for
// engines without them. The same results from both.
`;

const text = (path) => readFileSync(path, "utf8");
let script;
if (kind === "cli") {
  script = `${header}${choice(Boolean(simd128))}
function kolvatPortable() {
${text(portable)}
}
${simd128 ? `function kolvatSimd128() {\n${text(simd128)}\n}\n` : ""}
(kolvatBuild === "simd128" ? kolvatSimd128 : kolvatPortable)();
`;
} else {
  script = `${header}${text(portable)}
${simd128 ? text(simd128) : ""}
${choice(Boolean(simd128))}
var createKolvatEngine = function (options) {
  return (kolvatBuild === "simd128" ? createKolvatEngine_simd128 : createKolvatEngine_portable)(options);
};
createKolvatEngine.build = kolvatBuild;
if (typeof module === "object" && module.exports) module.exports = createKolvatEngine;
`;
}
writeFileSync(out, script);

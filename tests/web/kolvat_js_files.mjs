// kolvat.js under Node with the parameter files a user may give it: a FIFO
// and a socket are refused at once with status 39 and their reason, as the
// native build refuses them (a FIFO without a writer never holds the run);
// a file with CR-only line ends reads as its lines, as an LF file does.
//
//   node kolvat_js_files.mjs SOURCE_DIR KOLVAT_JS

import { spawnSync, execFileSync } from "node:child_process";
import { copyFileSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

if (process.argv.length !== 4) {
  console.error("usage: node kolvat_js_files.mjs SOURCE_DIR KOLVAT_JS");
  process.exit(2);
}
const [sourceDir, kolvatJs] = process.argv.slice(2).map((path) => resolve(path));
let failed = 0;

function check(what, condition, shown) {
  if (!condition) {
    failed += 1;
    console.error(`FAIL ${what}: ${shown}`);
  }
}

// Runs kolvat.js in `dir`; a run that waits is killed after 20 s.
function kolvat(dir, args) {
  return spawnSync(process.execPath, [kolvatJs, ...args], {
    cwd: dir, encoding: "latin1", timeout: 20000, killSignal: "SIGKILL", stdio: ["ignore", "pipe", "pipe"],
  });
}

function refusedAtOnce(what, dir, reason) {
  const run = kolvat(dir, ["1.5", "5e-6"]);
  const expected = `kolvat: severe (39): error during read, unit 7, file kolvat.iso: ${reason}, not a regular file\n`;
  check(`${what}: status`, run.status === 39, `${run.status} (signal ${run.signal})`);
  check(`${what}: standard output`, run.stdout === "", JSON.stringify(run.stdout));
  check(`${what}: diagnostic`, run.stderr === expected, JSON.stringify(run.stderr));
}

const dir = mkdtempSync(join(tmpdir(), "kolvat-node-files-"));
try {
  execFileSync("mkfifo", [join(dir, "kolvat.iso")]);
  refusedAtOnce("a FIFO", dir, "a FIFO");
  rmSync(join(dir, "kolvat.iso"));

  const server = createServer();
  await new Promise((done) => server.listen(join(dir, "kolvat.iso"), done));
  refusedAtOnce("a socket", dir, "a socket");
  await new Promise((done) => server.close(done));
  rmSync(join(dir, "kolvat.iso"), { force: true });

  const lf = join(sourceDir, "examples", "loam", "kolvat.iso");
  copyFileSync(lf, join(dir, "kolvat.iso"));
  const fromLf = kolvat(dir, ["1.5", "5e-6"]);
  writeFileSync(join(dir, "kolvat.iso"), readFileSync(lf, "latin1").replaceAll("\n", "\r"), "latin1");
  const fromCr = kolvat(dir, ["1.5", "5e-6"]);
  check("CR-only: status", fromLf.status === 0 && fromCr.status === 0, `${fromLf.status} ${fromCr.status}`);
  check("CR-only: the water table read", fromCr.stdout.startsWith(" Water table depth at (m): 1.500"),
        JSON.stringify(fromCr.stdout.slice(0, 80)));
  check("CR-only: the report of the LF file", fromCr.stdout === fromLf.stdout, "reports differ");
} finally {
  rmSync(dir, { recursive: true, force: true });
}
if (failed > 0) process.exit(1);
console.log("kolvat.js refuses a FIFO and a socket at once and reads a CR-only file by its lines");

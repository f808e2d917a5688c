// The golden cases run by kolvat.js under Node, as `node kolvat.js ARGS` in
// a fresh directory that holds only the case's kolvat.iso, and compared
// with the expected outputs of the native build: standard output byte for
// byte, the exit status, and the start of standard error's first line.
//
//   node golden_under_node.mjs SOURCE_DIR KOLVAT_JS
//
// Under Node the pause reads its answer from standard input, as at a
// terminal, so the terminal cases get their answer through a pipe. The
// cases answered by signal 15 and the Windows cases are set aside: Node
// gives the program no signals.

import { spawn } from "node:child_process";
import { copyFileSync, mkdirSync, mkdtempSync, rmSync, statSync } from "node:fs";
import { availableParallelism, tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { describeDifference, expectedOutput, readCases } from "./golden_cases.mjs";

if (process.argv.length !== 4) {
  console.error("usage: node golden_under_node.mjs SOURCE_DIR KOLVAT_JS");
  process.exit(2);
}
const [sourceDir, kolvatJs] = process.argv.slice(2).map((path) => resolve(path));

// What standard input gives a case; null for a case set aside.
const ANSWERS = { null: "", "tty:cont": "cont\n", "tty:stop": "stop\n", "tty:eof": "" };

function placeSoil(workdir, soil) {
  if (!soil) return;
  const from = join(sourceDir, soil);
  const target = join(workdir, "kolvat.iso");
  if (statSync(from).isDirectory()) mkdirSync(target);
  else copyFileSync(from, target);
}

function runCase(testCase) {
  const workdir = mkdtempSync(join(tmpdir(), `kolvat-node-${testCase.name}-`));
  placeSoil(workdir, testCase.soil);
  const answer = ANSWERS[testCase.input];
  return new Promise((resolve) => {
    const child = spawn(process.execPath, [kolvatJs, ...testCase.args], {
      cwd: workdir,
      stdio: [testCase.input === "null" ? "ignore" : "pipe", "pipe", "pipe"],
    });
    const out = [];
    const err = [];
    child.stdout.on("data", (chunk) => out.push(chunk));
    child.stderr.on("data", (chunk) => err.push(chunk));
    if (child.stdin) child.stdin.end(answer);
    child.on("close", (status, signal) => {
      rmSync(workdir, { recursive: true, force: true });
      resolve({ out: Buffer.concat(out), err: Buffer.concat(err).toString("latin1"), status, signal });
    });
  });
}

function problems(testCase, result) {
  const found = [];
  const difference = describeDifference(result.out, expectedOutput(sourceDir, testCase.name));
  if (difference) found.push(difference);
  if (result.status !== testCase.status) {
    found.push(`exit status ${result.status ?? result.signal}, expected ${testCase.status}`);
  }
  const firstLine = result.err.split("\n")[0];
  if (testCase.stderrClass === "" ? result.err !== "" : !firstLine.startsWith(testCase.stderrClass)) {
    const shown = JSON.stringify(result.err.slice(0, 200));
    found.push(`standard error ${shown}, expected ${JSON.stringify(testCase.stderrClass)}`);
  }
  return found;
}

const cases = readCases(sourceDir);
const runnable = cases.filter((c) => c.input in ANSWERS);
const asideCount = cases.length - runnable.length;
let failed = 0;
let next = 0;
async function worker() {
  while (next < runnable.length) {
    const testCase = runnable[next++];
    const found = problems(testCase, await runCase(testCase));
    if (found.length > 0) {
      ++failed;
      console.log(`FAIL ${testCase.name} (cases.tsv line ${testCase.line})\n  ${found.join("\n  ")}`);
    }
  }
}
await Promise.all(Array.from({ length: Math.min(8, availableParallelism()) }, worker));
console.log(
  `golden cases under Node: ${runnable.length - failed} of ${runnable.length} identical, ` +
    `${failed} differ; ${asideCount} set aside (signal 15 or Windows input)`,
);
process.exit(failed === 0 ? 0 : 1);

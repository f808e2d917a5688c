// The golden cases of tests/golden/cases.tsv, read for the runners of the
// WebAssembly build: the same table and expected outputs as the native
// golden test, which stays the reference for their format.

import { readFileSync } from "node:fs";
import { join } from "node:path";

const COLUMNS = ["name", "soil", "args", "input", "status", "stderr"];

// Every case of the table: {name, soil (relative to the source tree, or
// null), args (words), input, status (number), stderrClass (or ""), line}.
export function readCases(sourceDir) {
  const path = join(sourceDir, "tests", "golden", "cases.tsv");
  const cases = [];
  let headerSeen = false;
  readFileSync(path, "latin1")
    .split("\n")
    .forEach((raw, index) => {
      const line = raw.replace(/\r$/, "");
      if (line === "" || line.startsWith("#")) return;
      const fields = line.split("\t");
      const where = `${path}:${index + 1}`;
      if (fields.length !== COLUMNS.length) throw new Error(`${where}: expected ${COLUMNS.length} columns`);
      if (!headerSeen) {
        if (fields.join("\t") !== COLUMNS.join("\t")) throw new Error(`${where}: bad header`);
        headerSeen = true;
        return;
      }
      const [name, soil, args, input, status, stderrClass] = fields;
      cases.push({
        name,
        soil: soil === "-" ? null : soil,
        args: args === "-" ? [] : args.split(/ +/),
        input,
        status: Number(status),
        stderrClass: stderrClass === "-" ? "" : stderrClass,
        line: index + 1,
      });
    });
  return cases;
}

// The expected standard output of a case, as bytes.
export function expectedOutput(sourceDir, name) {
  return readFileSync(join(sourceDir, "tests", "golden", "expected", `${name}.out`));
}

// Where two outputs first differ: the line and both versions of it; ""
// when they are equal.
export function describeDifference(actual, expected) {
  if (Buffer.compare(actual, expected) === 0) return "";
  let at = 0;
  while (at < actual.length && at < expected.length && actual[at] === expected[at]) ++at;
  const lineStart = at === 0 ? 0 : actual.lastIndexOf(10, at - 1) + 1;
  const lineNumber = 1 + actual.subarray(0, lineStart).filter((byte) => byte === 10).length;
  const shown = (bytes) => {
    const end = bytes.indexOf(10, lineStart);
    return JSON.stringify(bytes.subarray(lineStart, end === -1 ? bytes.length : end).toString("latin1"));
  };
  return (
    `standard output differs from line ${lineNumber} (byte ${at}); ` +
    `${actual.length} bytes, expected ${expected.length}\n` +
    `  actual:   ${shown(actual)}\n  expected: ${shown(expected)}`
  );
}

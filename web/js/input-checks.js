// The checks of the page's inputs, all in one place: a field's text read as
// a number, the rules a soil must meet, and those of a run's numbers. Each
// message names the rule and the value. Input that fails a check is not run.
(function (root, factory) {
  const checks = factory();
  if (typeof module === "object" && module.exports) module.exports = checks;
  else (root.Kolvat = root.Kolvat || {}).inputChecks = checks;
})(typeof self === "object" ? self : this, function () {
  "use strict";

  const DECIMAL = /^[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?$/;
  const DECIMAL_COMMA = /^[-+]?\d*,\d+$/;

  // A field's text as a number: {value}, or {error} saying why not. The
  // number is the double nearest to the decimal, as kolvat reads it.
  function readNumber(text) {
    const typed = String(text).trim();
    if (typed === "") return { error: "enter a number" };
    if (DECIMAL_COMMA.test(typed)) {
      return { error: `write the decimals after a point: ${typed.replace(",", ".")}, not ${typed}` };
    }
    if (!DECIMAL.test(typed)) return { error: `${typed} is not a number` };
    const value = Number(typed);
    if (!Number.isFinite(value)) return { error: `${typed} is too large` };
    return { value };
  }

  // A whole number, such as the saturated-phase option isat.
  function readWholeNumber(text) {
    const read = readNumber(text);
    if (read.error === undefined && !Number.isInteger(read.value)) {
      return { error: `${String(text).trim()} is not a whole number` };
    }
    return read;
  }

  // The curves with van Genuchten retention, whose n and m have ranges.
  const VAN_GENUCHTEN_RETENTION = new Set(["van-genuchten", "gardner"]);

  const known = (...values) => values.every((value) => typeof value === "number");

  // The problems of a soil's values, as {field, message}: a rule is checked
  // when its values are numbers (undefined: not read, or an optional value
  // left to its default).
  function soilProblems(curve, values) {
    const problems = [];
    const rule = (field, involved, holds, message) => {
      if (known(...involved) && !holds) problems.push({ field, message });
    };
    const { ksat, ths, thr, alpha, n, m } = values;
    rule("ksat", [ksat], ksat > 0, `ksat must be greater than 0 (m/s); it is ${ksat}`);
    rule("ths", [ths], ths <= 1, `ths must be at most 1 (a fraction, not a percentage); it is ${ths}`);
    rule("thr", [thr, ths], thr < ths, `thr must be less than ths (${ths}); it is ${thr}`);
    rule("alpha", [alpha], alpha > 0, `alpha must be greater than 0 (1/m); it is ${alpha}`);
    if (VAN_GENUCHTEN_RETENTION.has(curve)) {
      rule("n", [n], n > 1, `n must be greater than 1; it is ${n}`);
      rule("m", [m], m > 0 && m <= 1, `m must be in (0, 1]; it is ${m}`);
    }
    return problems;
  }

  // The problems of a run's numbers (time undefined for a table run).
  function runProblems({ wtd, rain, time }) {
    const problems = [];
    if (known(wtd) && !(wtd >= 0)) {
      problems.push({ field: "wtd", message: `the water-table depth must not be negative; it is ${wtd} m` });
    }
    if (known(rain) && !(rain >= 0))
      problems.push({ field: "rain", message: `the rain must not be negative; it is ${rain}` });
    if (known(time) && !(time >= 0)) {
      problems.push({ field: "time", message: `the time must not be negative; it is ${time}` });
    }
    return problems;
  }

  // What a run does that its user may not expect, as {field, message}.
  function runNotes({ wtd }) {
    if (wtd >= 10) {
      return [
        {
          field: "wtd",
          message: `at ${wtd} m (10 m or deeper) no curve is read: the soil is taken without retention and conductivity curves`,
        },
      ];
    }
    return [];
  }

  return { readNumber, readWholeNumber, soilProblems, runProblems, runNotes };
});

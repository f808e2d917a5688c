// A field's text read as a number, as the page's fields take them. The
// rules a soil and a run's numbers must meet are the engine's own input
// checks, asked of the engine (engine-client.js).
(function (root, factory) {
  const fieldNumbers = factory();
  if (typeof module === "object" && module.exports) module.exports = fieldNumbers;
  else (root.Kolvat = root.Kolvat || {}).fieldNumbers = fieldNumbers;
})(typeof self === "object" ? self : this, function () {
  "use strict";

  const DECIMAL = /^[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?$/;
  // Far more than any double needs (its exact decimal has at most 767
  // significant digits): bounds the work of reading a crafted address.
  const LONGEST = 1000;
  const DECIMAL_COMMA = /^[-+]?\d*,\d+$/;

  // A field's text as a number: {value}, or {error} saying why not. The
  // number is the double nearest to the decimal, as kolvat reads it.
  function readNumber(text) {
    const typed = String(text).trim();
    if (typed === "") return { error: "enter a number" };
    if (typed.length > LONGEST) return { error: `a number of at most ${LONGEST} characters` };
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

  return { readNumber, readWholeNumber };
});

// The units the page offers, as the engine lists and converts them, under
// Node: every unit of every kind converts a typed decimal to the double
// nearest its exact value in SI (an exact rational oracle here, in BigInt,
// sharing nothing with the engine), a crafted exponent costs no more than
// its digits, and what is not a unit or a number gives null. The page's
// units.js shows SI values by the same lists.
//
//   SOURCE_DIR=... KOLVAT_ENGINE_JS=... node --test units_engine_test.mjs

import assert from "node:assert/strict";
import { createRequire } from "node:module";
import { join } from "node:path";
import test from "node:test";

const require = createRequire(import.meta.url);
const engine = await require(process.env.KOLVAT_ENGINE_JS)();
const lists = engine.unitLists();
const units = require(join(process.env.SOURCE_DIR, "web", "js", "units.js"))(lists);

// --- the oracle: a decimal as an exact fraction, rounded once -------------

const DECIMAL = /^([-+]?)(\d*)(?:\.(\d*))?(?:[eE]([-+]?\d+))?$/;
// Past these powers of ten every value is infinite or zero in SI.
const LARGEST_POWER = 400;

function decimalFraction(text) {
  const [, sign, integer, fraction = "", exponent = "0"] = DECIMAL.exec(text);
  const significant = `${integer}${fraction}`.replace(/^0+/, "");
  if (significant === "") return [0n, 1n];
  const negative = sign === "-" ? -1n : 1n;
  const scale = Math.max(-1e6, Math.min(1e6, Number(exponent))) - fraction.length;
  const leading = scale + significant.length - 1;
  if (leading > LARGEST_POWER) return [negative * 10n ** BigInt(LARGEST_POWER + 1), 1n];
  if (leading < -LARGEST_POWER) return [negative, 10n ** BigInt(LARGEST_POWER + 1)];
  const digits = negative * BigInt(significant);
  return scale >= 0 ? [digits * 10n ** BigInt(scale), 1n] : [digits, 10n ** BigInt(-scale)];
}

const bitLength = (n) => n.toString(2).length;

// The double nearest numerator / denominator (denominator > 0), ties to
// even, subnormals and overflow included.
function nearestDouble(numerator, denominator) {
  if (numerator === 0n) return 0;
  const magnitude = numerator < 0n ? -numerator : numerator;
  const quotient = (k) =>
    k >= 0 ? [magnitude << BigInt(k), denominator] : [magnitude, denominator << BigInt(-k)];
  let k = 53 - (bitLength(magnitude) - bitLength(denominator));
  for (;;) {
    const [n, d] = quotient(k);
    const q = n / d;
    if (q >= 1n << 53n) --k;
    else if (q < 1n << 52n && k < 1074) ++k;
    else break;
  }
  k = Math.min(k, 1074);
  const [n, d] = quotient(k);
  let q = n / d;
  const twiceRemainder = 2n * (n - q * d);
  if (twiceRemainder > d || (twiceRemainder === d && (q & 1n) === 1n)) ++q;
  const value = Number(q) * 2 ** -k;
  return numerator < 0n ? -value : value;
}

// The engine gives null for a value beyond the doubles (the page says it
// is too large), as for a text that is not a number.
function exactlyInSi(text, unit) {
  const [numerator, denominator] = decimalFraction(text);
  const value = nearestDouble(numerator * BigInt(unit.siMultiply), denominator * BigInt(unit.siDivide));
  return Number.isFinite(value) ? value : null;
}

// --- the tests ------------------------------------------------------------

test("the engine lists the page's units: rain and times as the batch tool takes them, ksat, alpha, depths", () => {
  const names = Object.fromEntries(Object.entries(lists).map(([kind, list]) => [kind, list.map((u) => u.name)]));
  assert.deepEqual(names, {
    rain: ["m/s", "cm/h", "mm/h", "mm/d", "in/h"],
    time: ["s", "min", "h", "d"],
    conductivity: ["m/s", "cm/h", "cm/d"],
    inverse_length: ["1/m", "1/cm"],
    depth: ["m", "cm", "mm"],
  });
  // Each factor is the unit's exact size, rounded once.
  for (const [kind, list] of Object.entries(lists)) {
    for (const unit of list) {
      const rate = kind === "rain" || kind === "conductivity";
      const size = rate ? unit.siDivide / unit.siMultiply : unit.siMultiply / unit.siDivide;
      assert.equal(unit.factor, nearestDouble(BigInt(rate ? unit.siDivide : unit.siMultiply),
                                              BigInt(rate ? unit.siMultiply : unit.siDivide)), `${kind} ${unit.name} ${size}`);
    }
  }
});

test("every unit offered converts a typed decimal to the double nearest its exact SI value", () => {
  const texts = ["0.3", "2", "18", "0.7", "1.8", "5.5555555", "1e-310", "-0.3", "3.6e-3", "0", "1.04",
    "24.96", "0.036", ".5", "5.", "36.19", "9007199254740993", "4.9406564584124654e-324",
    "1.7976931348623157e308", "123456789012345678901234567890e-20"];
  let seed = 1;
  const random = () => (seed = (seed * 16807) % 2147483647) / 2147483647;
  for (let i = 0; i < 300; ++i) {
    const digits = String(Math.floor(random() * 1e15)) + String(Math.floor(random() * 1e6));
    texts.push(`${digits.slice(0, 1 + Math.floor(random() * 20))}e${Math.floor(random() * 640) - 330}`);
  }
  for (const [kind, list] of Object.entries(lists)) {
    for (const unit of list) {
      for (const text of texts) {
        assert.ok(Object.is(engine.typedInSi(text, kind, unit.name), exactlyInSi(text, unit)),
                  `${text} ${unit.name}`);
      }
    }
  }
  // Rounded once: 0.3 / 3600000 in doubles is a unit too low.
  assert.equal(engine.typedInSi("0.3", "rain", "mm/h"), Number("8.33333333333333333333333e-8"));
  assert.equal(engine.typedInSi("1.04", "conductivity", "cm/h"), engine.typedInSi("24.96", "conductivity", "cm/d"));
  assert.equal(engine.typedInSi("0.036", "inverse_length", "1/cm"), 3.6);
  assert.equal(engine.typedInSi("2.5", "time", "h"), 9000);
});

test("a crafted exponent costs no more than its digits; no unit or no number gives null", () => {
  const cases = [
    ["0e300000000", "rain", "mm/h", 0],
    ["1e-100000000", "time", "s", 0],
    ["1e100000000", "time", "h", null],
    [`-1e${"9".repeat(400)}`, "rain", "m/s", null],
    ["1e308", "time", "d", null],
    ["0.000e99999999999", "time", "h", 0],
    ["1e-330", "rain", "m/s", 0],
  ];
  for (const [text, kind, unit, value] of cases) {
    const start = performance.now();
    assert.equal(engine.typedInSi(text, kind, unit), value, `${text.slice(0, 20)} ${unit}`);
    assert.ok(performance.now() - start < 1000, `${text.slice(0, 20)}: bounded work`);
  }
  for (const name of ["constructor", "__proto__", "toString", "furlong/fortnight", "M/S", ""]) {
    assert.equal(engine.typedInSi("1", "rain", name), null, name);
    assert.throws(() => units.fromSi("rain", name, 1), /unknown unit/);
  }
  assert.equal(engine.typedInSi("1", "length", "m"), null);
  for (const text of ["", "1,5", "1.5.2", "abc", "1e", "0x10"]) assert.equal(engine.typedInSi(text, "rain", "m/s"), null, text);
});

test("the page shows an SI value in a unit by the engine's factors", () => {
  assert.equal(units.fromSi("rain", "mm/h", 5e-6), 18);
  assert.equal(units.fromSi("rain", "cm/h", 5e-6), 1.8);
  assert.equal(units.fromSi("time", "h", 7200), 2);
  assert.equal(units.fromSi("time", "min", 90), 1.5);
  assert.equal(units.fromSi("depth", "mm", 0.002), 2);
  assert.equal(units.fromSi("inverse_length", "1/cm", 100), 1);
  assert.equal(units.fromSi("conductivity", "cm/d", 0.5), 4320000);
  assert.deepEqual(units.RAIN_UNITS, lists.rain.map((u) => u.name));
  assert.equal(units.SECONDS_PER_HOUR, 3600);
  assert.equal(units.CM_PER_H_PER_M_PER_S, 360000);
});

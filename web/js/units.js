// The units of the page. The engine takes and gives SI units (m, s, m/s);
// the page takes the rain in mm/h, cm/h or m/s, a time in h or s, ksat in
// m/s, cm/h or cm/d and alpha in 1/m or 1/cm, each converted once: the
// double nearest the typed decimal's exact value in SI. It shows the
// report's units: hours, centimetres and cm/h.
(function (root, factory) {
  const units = factory();
  if (typeof module === "object" && module.exports) module.exports = units;
  else (root.Kolvat = root.Kolvat || {}).units = units;
})(typeof self === "object" ? self : this, function () {
  "use strict";

  // How many of each unit make one of the engine's (m/s, s, 1/m): a rate
  // is divided by its factor, a time and an inverse length multiplied.
  const RAIN_UNITS = new Map([
    ["mm/h", 3600000n],
    ["cm/h", 360000n],
    ["m/s", 1n],
  ]);
  const CONDUCTIVITY_UNITS = new Map([
    ["m/s", 1n],
    ["cm/h", 360000n],
    ["cm/d", 8640000n],
  ]);
  const TIME_UNITS = new Map([
    ["h", 3600n],
    ["s", 1n],
  ]);
  const INVERSE_LENGTH_UNITS = new Map([
    ["1/m", 1n],
    ["1/cm", 100n],
  ]);

  const SECONDS_PER_HOUR = 3600;
  const CM_PER_M = 100;
  const CM_PER_H_PER_M_PER_S = 360000;

  const DECIMAL = /^([-+]?)(\d*)(?:\.(\d*))?(?:[eE]([-+]?\d+))?$/;

  // Beyond these powers of ten a value is infinite or zero as a double
  // whatever unit it is in (the largest factor is below 1e7, the smallest
  // subnormal near 4.9e-324): exact arithmetic stops there, so that a
  // typed exponent costs no more than its digits.
  const LARGEST_POWER = 400;
  const SMALLEST_POWER = -400;

  // A decimal text as the exact fraction numerator / denominator, its
  // magnitude clamped to 10^LARGEST_POWER and 10^SMALLEST_POWER.
  function decimalFraction(text) {
    const [, sign, integer, fraction = "", exponent = "0"] = DECIMAL.exec(text.trim());
    const significant = `${integer}${fraction}`.replace(/^0+/, "");
    if (significant === "") return [0n, 1n];
    const negative = sign === "-" ? -1n : 1n;
    // The value is significant x 10^scale; its leading digit's power is
    // scale + significant.length - 1. The exponent's text may be huge.
    const written = Number(exponent);
    const scale = Math.max(-1e6, Math.min(1e6, written)) - fraction.length;
    const leading = scale + significant.length - 1;
    if (leading > LARGEST_POWER) return [negative * 10n ** BigInt(LARGEST_POWER + 1), 1n];
    if (leading < SMALLEST_POWER) return [negative, 10n ** BigInt(-SMALLEST_POWER + 1)];
    const digits = negative * BigInt(significant);
    return scale >= 0 ? [digits * 10n ** BigInt(scale), 1n] : [digits, 10n ** BigInt(-scale)];
  }

  const bitLength = (n) => n.toString(2).length;

  // The double nearest to numerator / denominator (denominator > 0), ties
  // to even: the quotient scaled by 2^k to 53 bits, or to the subnormal
  // spacing 2^-1074 below the normal range, and rounded once.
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

  // The factor of `unit` among `units`; an unknown name (constructor,
  // __proto__, ...) is an error, never an inherited property.
  function factorOf(units, unit) {
    const factor = units.get(unit);
    if (factor === undefined) throw new RangeError(`unknown unit ${unit}`);
    return factor;
  }

  // The rain typed as `text` in `unit`, in m/s: the double nearest to its
  // exact value, so that 18 mm/h and 1.8 cm/h run as 5e-6 m/s does.
  function rainInMetresPerSecond(text, unit) {
    const [numerator, denominator] = decimalFraction(text);
    return nearestDouble(numerator, denominator * factorOf(RAIN_UNITS, unit));
  }

  // A conductivity typed in `unit` (m/s, cm/h, cm/d), in m/s.
  function conductivityInMetresPerSecond(text, unit) {
    const [numerator, denominator] = decimalFraction(text);
    return nearestDouble(numerator, denominator * factorOf(CONDUCTIVITY_UNITS, unit));
  }

  // An inverse length typed in `unit` (1/m, 1/cm), such as alpha, in 1/m.
  function inverseLengthInPerMetre(text, unit) {
    const [numerator, denominator] = decimalFraction(text);
    return nearestDouble(numerator * factorOf(INVERSE_LENGTH_UNITS, unit), denominator);
  }

  // The time typed as `text` in `unit`, in s: the double nearest to it.
  function timeInSeconds(text, unit) {
    const [numerator, denominator] = decimalFraction(text);
    return nearestDouble(numerator * factorOf(TIME_UNITS, unit), denominator);
  }

  return {
    RAIN_UNITS: [...RAIN_UNITS.keys()],
    TIME_UNITS: [...TIME_UNITS.keys()],
    CONDUCTIVITY_UNITS: [...CONDUCTIVITY_UNITS.keys()],
    INVERSE_LENGTH_UNITS: [...INVERSE_LENGTH_UNITS.keys()],
    SECONDS_PER_HOUR,
    CM_PER_M,
    CM_PER_H_PER_M_PER_S,
    nearestDouble,
    rainInMetresPerSecond,
    conductivityInMetresPerSecond,
    inverseLengthInPerMetre,
    timeInSeconds,
  };
});

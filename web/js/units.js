// The units of the page. The engine takes and gives SI units (m, s, m/s);
// the page takes the rain in mm/h, cm/h or m/s and a time in h or s, and
// shows the report's units: hours, centimetres and cm/h.
(function (root, factory) {
  const units = factory();
  if (typeof module === "object" && module.exports) module.exports = units;
  else (root.Kolvat = root.Kolvat || {}).units = units;
})(typeof self === "object" ? self : this, function () {
  "use strict";

  // How many of each unit make one of the engine's (m/s, s).
  const RAIN_UNITS = { "mm/h": 3600000n, "cm/h": 360000n, "m/s": 1n };
  const TIME_UNITS = { h: 3600n, s: 1n };

  const SECONDS_PER_HOUR = 3600;
  const CM_PER_M = 100;
  const CM_PER_H_PER_M_PER_S = 360000;

  const DECIMAL = /^([-+]?)(\d*)(?:\.(\d*))?(?:[eE]([-+]?\d+))?$/;

  // A decimal text as the exact fraction numerator / denominator.
  function decimalFraction(text) {
    const [, sign, integer, fraction = "", exponent = "0"] = DECIMAL.exec(text.trim());
    const scale = Number(exponent) - fraction.length;
    const digits = BigInt(`${sign === "-" ? "-" : ""}${integer}${fraction}` || "0");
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

  // The rain typed as `text` in `unit`, in m/s: the double nearest to its
  // exact value, so that 18 mm/h and 1.8 cm/h run as 5e-6 m/s does.
  function rainInMetresPerSecond(text, unit) {
    const [numerator, denominator] = decimalFraction(text);
    return nearestDouble(numerator, denominator * RAIN_UNITS[unit]);
  }

  // The time typed as `text` in `unit`, in s: the double nearest to it.
  function timeInSeconds(text, unit) {
    const [numerator, denominator] = decimalFraction(text);
    return nearestDouble(numerator * TIME_UNITS[unit], denominator);
  }

  return {
    RAIN_UNITS: Object.keys(RAIN_UNITS),
    TIME_UNITS: Object.keys(TIME_UNITS),
    SECONDS_PER_HOUR,
    CM_PER_M,
    CM_PER_H_PER_M_PER_S,
    nearestDouble,
    rainInMetresPerSecond,
    timeInSeconds,
  };
});

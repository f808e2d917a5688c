// The parameter file of a soil entered in the page, and the values of a
// shipped one. Every value is in SI units: conductivities in m/s, heads in
// m, alpha and the Gardner exponent in 1/m, water contents in m3/m3.
//
// A file has the five records kolvat reads: the soil constants, the
// water-table record, the retention record, the conductivity record and the
// option pair, one value per field separated by single blanks, each real in
// the shortest decimal that reads back to the same double (as the shipped
// files are written, so that a shipped soil's values give its file back).
(function (root, factory) {
  const parameterFile = factory();
  if (typeof module === "object" && module.exports) module.exports = parameterFile;
  else (root.Kolvat = root.Kolvat || {}).parameterFile = parameterFile;
})(typeof self === "object" ? self : this, function () {
  "use strict";

  // Record 2 only has to be present: the run's water-table depth replaces it.
  const WATER_TABLE_PLACEHOLDER = 1.5;
  const RETENTION_CODES = { "van-genuchten": 1, "brooks-corey": 2, gardner: 1 };
  const CONDUCTIVITY_CODES = { "van-genuchten": 1, "brooks-corey": 2, gardner: 3 };

  // The shortest decimal that reads back as `value`: fixed from 1e-4 up to
  // 1e16 (with ".0" when it has no fraction), else d.ddde-X.
  function number(value) {
    if (!Number.isFinite(value)) return String(value);
    if (value === 0) return Object.is(value, -0) ? "-0.0" : "0.0";
    const [mantissa, exponentText] = value.toExponential().split("e");
    const exponent = Number(exponentText);
    if (exponent < -4 || exponent >= 16) return `${mantissa}e${exponent}`;
    const text = String(value);
    return text.includes(".") ? text : `${text}.0`;
  }

  // One record: whole-number codes as written, reals by `number`.
  function record(codes, reals) {
    return codes.map(String).concat(reals.map(number)).join(" ");
  }

  // The van Genuchten m: 1 - 1/n unless given.
  function vanGenuchtenM(values) {
    return values.m === undefined ? 1 - 1 / values.n : values.m;
  }

  function curveRecords(curve, values) {
    const { thr, alpha } = values;
    const retentionCode = RETENTION_CODES[curve];
    const conductivityCode = CONDUCTIVITY_CODES[curve];
    if (curve === "brooks-corey") {
      const eta = values.eta === undefined ? 3 + 2 / values.lambda : values.eta;
      // Without hae kolvat takes the air-entry head as 1/alpha itself, so
      // no rounded reciprocal is written.
      const hae = values.hae === undefined ? [] : [values.hae];
      return [
        record([retentionCode], [thr, alpha, values.lambda, ...hae]),
        record([conductivityCode], [eta, alpha, ...hae]),
      ];
    }
    const m = vanGenuchtenM(values);
    const kpar = curve === "gardner" || values.kpar !== undefined ? values.kpar : m;
    return [record([retentionCode], [thr, alpha, values.n, m]), record([conductivityCode], [kpar])];
  }

  // The text of the parameter file of a soil with the `curve`
  // ("van-genuchten": van Genuchten retention and Mualem conductivity;
  // "brooks-corey": Brooks-Corey retention and the power law Kr = Se^eta;
  // "gardner": van Genuchten retention and Kr = exp(-kpar h)) and the
  // `values` (numbers; the optional ones undefined for their defaults: psif
  // 0, isat 1, xsat 1, m 1 - 1/n, the Mualem kpar m, eta 3 + 2/lambda, hae
  // 1/alpha).
  function parameterText(curve, values) {
    const psif = values.psif === undefined ? 0 : values.psif;
    const isat = values.isat === undefined ? 1 : values.isat;
    const xsat = values.xsat === undefined ? 1 : values.xsat;
    // The last three values of record 1 are read and not used; the residual
    // water content and two zeros keep the layout of the shipped soils.
    const lines = [
      record([], [values.ksat, psif, values.ths, values.thr, 0, 0]),
      record([], [WATER_TABLE_PLACEHOLDER]),
      ...curveRecords(curve, values),
      record([isat], [xsat]),
    ];
    return lines.map((line) => `${line}\n`).join("");
  }

  // The curve and the values (as the file writes them) of a parameter file
  // laid out as parameterText writes it, as the shipped soils are; null for
  // any other file.
  function parameterValues(text) {
    const records = text
      .split("\n")
      .filter((line) => line.trim() !== "")
      .map((line) => line.trim().split(/\s+/));
    if (records.length !== 5) return null;
    const [constants, , retention, conductivity, option] = records;
    const common = {
      ksat: constants[0],
      psif: constants[1],
      ths: constants[2],
      thr: retention[1],
      alpha: retention[2],
    };
    const options = { isat: option[0], xsat: option[1] };
    const codes = `${retention[0]} ${conductivity[0]}`;
    if (codes === "1 1") {
      return {
        curve: "van-genuchten",
        values: { ...common, n: retention[3], m: retention[4], kpar: conductivity[1], ...options },
      };
    }
    if (codes === "1 3") {
      return {
        curve: "gardner",
        values: { ...common, n: retention[3], m: retention[4], kpar: conductivity[1], ...options },
      };
    }
    if (codes === "2 2") {
      const hae = retention[4] === undefined ? {} : { hae: retention[4] };
      return {
        curve: "brooks-corey",
        values: { ...common, lambda: retention[3], ...hae, eta: conductivity[1], ...options },
      };
    }
    return null;
  }

  return { number, parameterText, parameterValues };
});

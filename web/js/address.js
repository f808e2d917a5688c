// The page's inputs in its address (the part after '#'), so that a link
// reproduces what it shows: the inputs of the current run, and each run
// kept for comparison as one `keep` value that holds its own inputs. The
// values are kept as typed, so a link runs the same doubles.
//
// Inputs: {soil: a shipped soil's name or "entered", curve, values (the
// entered soil's fields by name), wtd, rain, rainUnit, time, timeUnit,
// ksatUnit, alphaUnit, numerics ("converged", or empty for the fixed
// rule), tolerance (the converged runs'), both ("1": the fixed and the
// converged runs side by side), and for a storm in place of the rain:
// rainKind ("storm"), storm (a teaching storm's name, or "table" for one's
// own), stormTable (one's own table, as typed), storage and storageUnit
// (the depression storage)}, all texts. A storm's address holds storm=...
// and no rain_kind: the storm's presence says it.
(function (root, factory) {
  const address = factory();
  if (typeof module === "object" && module.exports) module.exports = address;
  else (root.Kolvat = root.Kolvat || {}).address = address;
})(typeof self === "object" ? self : this, function () {
  "use strict";

  const SOIL_FIELDS = [
    "ksat",
    "ths",
    "thr",
    "psif",
    "alpha",
    "n",
    "m",
    "kpar",
    "lambda",
    "hae",
    "eta",
    "isat",
    "xsat",
  ];
  const RUN_FIELDS = [
    ["wtd", "wtd"],
    ["rain", "rain"],
    ["rainUnit", "rain_unit"],
    ["time", "time"],
    ["timeUnit", "time_unit"],
    ["ksatUnit", "ksat_unit"],
    ["alphaUnit", "alpha_unit"],
    ["numerics", "numerics"],
    ["tolerance", "tolerance"],
    ["both", "both"],
    ["storm", "storm"],
    ["stormTable", "storm_table"],
    ["storage", "storage"],
    ["storageUnit", "storage_unit"],
  ];

  function inputParameters(inputs) {
    const parameters = new URLSearchParams();
    parameters.set("soil", inputs.soil);
    if (inputs.soil === "entered") {
      parameters.set("curve", inputs.curve);
      for (const field of SOIL_FIELDS) {
        const text = inputs.values[field];
        if (text !== undefined && text !== "") parameters.set(field, text);
      }
    }
    for (const [key, name] of RUN_FIELDS) {
      if (inputs[key] !== undefined && inputs[key] !== "") parameters.set(name, inputs[key]);
    }
    return parameters;
  }

  function inputsOf(parameters) {
    const inputs = { soil: parameters.get("soil") || "", curve: parameters.get("curve") || "", values: {} };
    for (const field of SOIL_FIELDS) {
      if (parameters.has(field)) inputs.values[field] = parameters.get(field);
    }
    for (const [key, name] of RUN_FIELDS) inputs[key] = parameters.get(name) || "";
    inputs.rainKind = inputs.storm ? "storm" : "";
    return inputs;
  }

  // The address fragment (without '#') of the current inputs, the runs
  // kept, with `log` the picture's log time axis, and the units the
  // results are shown in ({time, rate}, each empty for the report's).
  function encode({ inputs, kept, log = false, shown = {} }) {
    const parameters = inputParameters(inputs);
    for (const run of kept) parameters.append("keep", inputParameters(run).toString());
    if (log) parameters.set("axis", "log");
    if (shown.time) parameters.set("shown_time", shown.time);
    if (shown.rate) parameters.set("shown_rate", shown.rate);
    return parameters.toString();
  }

  // The inputs and the kept runs of an address fragment (with or without
  // '#'); null when it holds no soil.
  function decode(fragment) {
    const parameters = new URLSearchParams(fragment.replace(/^#/, ""));
    if (!parameters.get("soil")) return null;
    const kept = parameters.getAll("keep").map((text) => inputsOf(new URLSearchParams(text)));
    return {
      inputs: inputsOf(parameters),
      kept,
      log: parameters.get("axis") === "log",
      shown: { time: parameters.get("shown_time") || "", rate: parameters.get("shown_rate") || "" },
    };
  }

  return { SOIL_FIELDS, encode, decode };
});

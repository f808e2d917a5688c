// The units of the page, as the engine lists them (unit-lists.js, written
// by make-page.mjs from the engine's unitLists()): the rain and the times
// as the batch tool and Python take them, an entered soil's ksat and alpha
// in the units of coursework, a storm's depression storage as a depth. A
// typed value is converted to SI by the engine (its typedInSi, one
// rounding, asked through the worker); this file gives the names offered
// and the factors that show an SI value in a unit. The report's own units are hours, centimetres and cm/h.
(function (root, factory) {
  if (typeof module === "object" && module.exports) module.exports = factory;
  else (root.Kolvat = root.Kolvat || {}).units = factory(root.Kolvat.unitLists);
})(typeof self === "object" ? self : this, function (lists) {
  "use strict";

  // The kind of unit of each field that offers a choice.
  const FIELD_KINDS = {
    rain: "rain",
    time: "time",
    ksat: "conductivity",
    alpha: "inverse_length",
    storage: "depth",
  };
  // A rate's factor is how many of the unit make one m/s: shown = SI x
  // factor. A time's or an inverse length's is how many SI units one of
  // the unit is: shown = SI / factor.
  const RATE_KINDS = new Set(["rain", "conductivity"]);

  const factors = new Map(
    Object.entries(lists).map(([kind, units]) => [kind, new Map(units.map((u) => [u.name, u.factor]))]),
  );
  const names = (kind) => [...factors.get(kind).keys()];

  // The factor of `unit` among the kind's; an unknown name (constructor,
  // __proto__, ...) is an error, never an inherited property.
  function factorOf(kind, unit) {
    const factor = factors.has(kind) ? factors.get(kind).get(unit) : undefined;
    if (factor === undefined) throw new RangeError(`unknown unit ${unit}`);
    return factor;
  }

  // An SI value (m/s, s, 1/m) in `unit` of `kind`, for showing.
  function fromSi(kind, unit, value) {
    const factor = factorOf(kind, unit);
    return RATE_KINDS.has(kind) ? value * factor : value / factor;
  }

  const offers = (kind, unit) => factors.has(kind) && factors.get(kind).has(unit);

  return {
    FIELD_KINDS,
    RAIN_UNITS: names("rain"),
    TIME_UNITS: names("time"),
    CONDUCTIVITY_UNITS: names("conductivity"),
    INVERSE_LENGTH_UNITS: names("inverse_length"),
    DEPTH_UNITS: names("depth"),
    SECONDS_PER_HOUR: factorOf("time", "h"),
    CM_PER_M: 100,
    CM_PER_H_PER_M_PER_S: factorOf("rain", "cm/h"),
    fromSi,
    offers,
  };
});

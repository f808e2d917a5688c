// The page: its form, a run through the engine's worker, and the results
// (status, milestones, picture, table, report and downloads), with the
// inputs and the runs kept to compare held in the page's address.
(function (root) {
  "use strict";

  const { units, fieldNumbers, soilForm, address, engineClient, picture, explain, figureExport, storms } =
    root.Kolvat;

  // A property of the object itself: a name from an address or a field
  // (constructor, __proto__, toString) never reaches an inherited one.
  const own = (object, key) => (Object.hasOwn(object, key) ? object[key] : undefined);

  // The fields of a soil: label, unit and range shown beside the field.
  // An optional field may be left empty for its default.
  const SOIL_FIELDS = {
    ksat: {
      label: "Saturated conductivity ksat",
      units: units.CONDUCTIVITY_UNITS,
      range: "greater than 0",
      slider: { log: true, min: 1e-8, max: 1e-3, si: true },
    },
    ths: { label: "Saturated water content ths", unit: "m³/m³", range: "more than thr, at most 1" },
    thr: { label: "Residual water content thr", unit: "m³/m³", range: "less than ths" },
    alpha: {
      label: "van Genuchten alpha",
      units: units.INVERSE_LENGTH_UNITS,
      range: "greater than 0",
      slider: { log: true, min: 0.1, max: 100, si: true },
    },
    n: { label: "van Genuchten n", unit: "–", range: "greater than 1", slider: { min: 1.05, max: 4 } },
    m: { label: "van Genuchten m", unit: "–", range: "in (0, 1]; empty: 1 − 1/n", optional: true },
    kpar: { label: "Mualem exponent kpar", unit: "–", range: "any number; empty: m", optional: true },
    lambda: {
      label: "Pore-size index lambda",
      unit: "–",
      range: "any number",
      slider: { min: 0.05, max: 2 },
    },
    hae: { label: "Air-entry head hae", unit: "m", range: "any number; empty: 1/alpha", optional: true },
    eta: {
      label: "Power-law exponent eta (Kr = Se^eta)",
      unit: "–",
      range: "any number; empty: 3 + 2/lambda",
      optional: true,
    },
    psif: {
      label: "Green-Ampt suction head psif",
      unit: "m",
      range: "kept in the file, not used here; empty: 0",
      optional: true,
    },
  };
  // What a field means under another curve.
  const CURVE_LABELS = {
    "brooks-corey": { alpha: { label: "Brooks-Corey alpha (1 / air-entry head)" } },
    gardner: {
      kpar: {
        label: "Gardner exponent kpar (Kr = exp(−kpar h))",
        unit: "1/m",
        range: "any number",
        optional: false,
      },
    },
  };
  const CURVE_FIELDS = {
    "van-genuchten": ["ksat", "ths", "thr", "alpha", "n", "m", "kpar", "psif"],
    "brooks-corey": ["ksat", "ths", "thr", "alpha", "lambda", "hae", "eta", "psif"],
    gardner: ["ksat", "ths", "thr", "alpha", "n", "m", "kpar", "psif"],
  };
  const OPTION_FIELDS = {
    isat: {
      label: "Option isat",
      unit: "",
      range: "a whole number: 1, rate 0.02 WTD ksat/xsat; 2, ksat; other, 0.02 ksat/xsat; empty: 1",
      optional: true,
      whole: true,
    },
    xsat: { label: "Option xsat", unit: "", range: "any number; empty: 1", optional: true },
  };
  const RUN_FIELDS = {
    wtd: {
      label: "Water-table depth WTD",
      unit: "m",
      range: "any number; from 10 m on (or above the surface, in a table), no curve is read",
      slider: { min: 0.05, max: 5 },
    },
    rain: {
      label: "Rain",
      units: units.RAIN_UNITS,
      range: "0 or more; 0: the surface is ponded from the start",
      // In mm/h; the slider follows the unit chosen.
      slider: { log: true, min: 1e-7, max: 1e-3, si: true },
    },
    time: {
      label: "One time (optional)",
      units: units.TIME_UNITS,
      range: "0 or more; empty: the table of 210 rows",
      optional: true,
    },
  };
  // A storm's own field; its table is a text area of its own.
  const STORM_FIELDS = {
    storage: {
      label: "Depression storage",
      units: units.DEPTH_UNITS,
      range: "0 or more: surface water held before any runs off; empty: 0",
      optional: true,
    },
  };
  const STORM_TABLE = "storm-table";
  // The converged numerics' tolerance, beside the switch.
  const TOLERANCE_RANGE = [1e-14, 1e-3];
  const DEFAULT_TOLERANCE = "1e-10";
  const NUMERICS_FIELDS = {
    tolerance: {
      label: "Relative tolerance",
      unit: "–",
      range: "from 1e-14 to 1e-3; empty: 1e-10",
      optional: true,
    },
  };
  const NUMERICS_NAMES = { fixed: "fixed 20-point rule", converged: "converged" };
  const DEFAULT_INPUTS = {
    soil: "loam",
    curve: "",
    values: {},
    wtd: "1.5",
    rain: "18",
    rainUnit: "mm/h",
    time: "",
    timeUnit: "h",
    ksatUnit: "m/s",
    alphaUnit: "1/m",
    numerics: "",
    tolerance: "",
    both: "",
    rainKind: "",
    storm: "",
    stormTable: "",
    storage: "",
    storageUnit: "mm",
  };
  // What a soil's field defaults to from another: changing n gives m =
  // 1 - 1/n and (with Mualem) kpar = m, lambda gives eta = 3 + 2/lambda,
  // unless the user typed them.
  const DERIVED = {
    n: (values) => ({ m: 1 - 1 / Number(values.n) }),
    m: (values, curve) => (curve === "van-genuchten" ? { kpar: Number(values.m) } : {}),
    lambda: (values) => ({ eta: 3 + 2 / Number(values.lambda) }),
  };
  // The meaning of each milestone, on hover and focus.
  const MILESTONES = [
    [
      "tp",
      "Time to ponding tp",
      "s",
      "h",
      "when the rain first exceeds what the soil can take and water stands on the surface",
    ],
    [
      "to",
      "Shift time to",
      "s",
      "h",
      "the time shift of the ponded phase: its curve, its clock counted from to, holds at tp the water the rain brought by then",
    ],
    [
      "zsat",
      "Depth to the saturated zone zsat",
      "m",
      "cm",
      "where the saturated zone above the water table begins: the water-table depth less the air-entry head",
    ],
    [
      "tw",
      "Time the front reaches zsat, tw",
      "s",
      "h",
      "when the wetting front meets the saturated zone; from then on the column is saturated and the rate is the saturated-phase rate",
    ],
    [
      "cumfw",
      "Cumulative infiltration at tw",
      "m",
      "cm",
      "the water the soil has taken when the front reaches zsat",
    ],
  ];
  const PONDING_TEXTS = {
    during_rain: "ponds during the rain",
    from_start: "ponded from the start (rain 0)",
    never: "never ponds: all the rain infiltrates",
    saturated: "the saturated zone reaches the surface",
  };
  const ENTERED = "entered";
  // The results' units unless chosen: the report's.
  const DEFAULT_SHOWN_UNITS = { time: "h", rate: "cm/h" };

  // The unit fields beside a field, by the field's name, and their names in
  // the address's inputs.
  const UNIT_KEYS = {
    rain: "rainUnit",
    time: "timeUnit",
    ksat: "ksatUnit",
    alpha: "alphaUnit",
    storage: "storageUnit",
  };

  const element = (id) => document.getElementById(id);
  const form = element("inputs");
  const soilSelect = element("soil");
  const shippedSoils = new Map(root.Kolvat.shippedSoils.map((soil) => [soil.name, soil]));
  const engine = engineClient.startEngine(root.kolvatWorkerSource);

  // Every field's current text, so that switching curves keeps what was
  // typed; the fields the user typed, whose values no other field's
  // default replaces; and the units chosen.
  const typed = {};
  const userSet = new Set();
  const chosenUnits = {
    ...Object.fromEntries(Object.values(UNIT_KEYS).map((key) => [key, DEFAULT_INPUTS[key]])),
  };
  const state = {
    kept: [],
    current: null,
    writtenAddress: null,
    runToken: 0,
    downloads: [],
    busy: false,
    again: false,
    timer: null,
    inFlight: 0,
    printing: false,
    lastPush: 0,
    // The units the results show times and rates in.
    shownUnits: { ...DEFAULT_SHOWN_UNITS },
  };

  // The page's state on its body, for styles and scripts: running, done
  // (with data-shown counting the results shown), refused or failed.
  function setState(name) {
    document.body.dataset.state = name;
  }

  // --- the form ---------------------------------------------------------

  function fieldDefinition(name, curve) {
    const definition =
      own(SOIL_FIELDS, name) ||
      own(OPTION_FIELDS, name) ||
      own(RUN_FIELDS, name) ||
      own(STORM_FIELDS, name) ||
      own(NUMERICS_FIELDS, name);
    return { ...definition, ...(own(own(CURVE_LABELS, curve) || {}, name) || {}) };
  }

  // A number's text shown rounded to 6 digits when the field is not being
  // edited; the full text on focus (and always in the address).
  function shownText(text) {
    const read = fieldNumbers.readNumber(text ?? "");
    if (read.error !== undefined || String(text).trim().length <= 10) return text ?? "";
    const magnitude = Math.abs(read.value);
    if (magnitude !== 0 && (magnitude < 1e-3 || magnitude >= 1e6))
      return read.value
        .toExponential(5)
        .replace(/\.?0+e/, "e")
        .replace("e+", "e");
    return String(Number(read.value.toPrecision(6)));
  }

  function showFieldText(input, name) {
    const full = typed[name] ?? "";
    input.value = document.activeElement === input ? full : shownText(full);
    input.title = input.value === full ? "" : `full value: ${full}`;
  }

  function unitOf(name) {
    const key = own(UNIT_KEYS, name);
    return key ? chosenUnits[key] : undefined;
  }

  // A slider's position (0 to 1000) for a field's value, and back, on a log
  // scale where the quantity spans decades. A value in SI is shown in the
  // field's unit.
  const SLIDER_STEPS = 1000;
  function sliderScale(name, definition) {
    const { log, min, max, si } = definition.slider;
    const factor = si ? siFactor(name) : 1;
    const lo = min * factor;
    const hi = max * factor;
    return log
      ? {
          toPosition: (v) => (SLIDER_STEPS * Math.log(v / lo)) / Math.log(hi / lo),
          toValue: (p) => lo * (hi / lo) ** (p / SLIDER_STEPS),
        }
      : {
          toPosition: (v) => (SLIDER_STEPS * (v - lo)) / (hi - lo),
          toValue: (p) => lo + ((hi - lo) * p) / SLIDER_STEPS,
        };
  }

  // How many of the field's unit make one SI unit (for the sliders' ends).
  function siFactor(name) {
    const kind = own(units.FIELD_KINDS, name);
    return kind ? units.fromSi(kind, unitOf(name), 1) : 1;
  }

  function syncSlider(name) {
    const slider = element(`field-${name}-slider`);
    if (!slider) return;
    const read = fieldNumbers.readNumber(typed[name] ?? "");
    const scale = sliderScale(name, fieldDefinition(name, currentCurve()));
    if (read.error === undefined && read.value > 0) {
      slider.value = String(Math.max(0, Math.min(SLIDER_STEPS, Math.round(scale.toPosition(read.value)))));
    }
  }

  function makeField(name, definition) {
    const id = `field-${name}`;
    const field = document.createElement("div");
    field.className = "field";
    field.dataset.field = name;
    const label = document.createElement("label");
    label.htmlFor = id;
    label.textContent = definition.label;
    const input = document.createElement("input");
    Object.assign(input, {
      id,
      name,
      type: "text",
      inputMode: "decimal",
      autocomplete: "off",
      spellcheck: false,
    });
    input.setAttribute("aria-describedby", `${id}-range ${id}-error ${id}-note`);
    showFieldText(input, name);
    input.addEventListener("focus", () => showFieldText(input, name));
    input.addEventListener("blur", () => showFieldText(input, name));
    input.addEventListener("input", () => {
      typed[name] = input.value;
      userSet.add(name);
      fieldChanged(name);
    });
    const unit = document.createElement("span");
    unit.className = "unit";
    if (definition.units) {
      const select = document.createElement("select");
      select.id = `${id}-unit`;
      select.setAttribute("aria-label", `Unit of ${name}`);
      for (const unitName of definition.units) select.add(new Option(unitName, unitName));
      select.value = unitOf(name);
      select.addEventListener("change", () => unitChanged(name, select.value));
      unit.append(select);
    } else {
      unit.textContent = definition.unit;
    }
    const parts = [label, input, unit];
    if (definition.slider) {
      const slider = document.createElement("input");
      Object.assign(slider, {
        id: `${id}-slider`,
        type: "range",
        min: "0",
        max: String(SLIDER_STEPS),
        step: "1",
      });
      slider.className = "slider";
      slider.setAttribute("aria-label", `${definition.label}${definition.slider.log ? " (log scale)" : ""}`);
      slider.addEventListener("input", () => {
        const value = sliderScale(name, fieldDefinition(name, currentCurve())).toValue(Number(slider.value));
        // Four digits, so that every step of the slider is a value of its own.
        typed[name] = String(Number(value.toPrecision(4)));
        userSet.add(name);
        showFieldText(input, name);
        fieldChanged(name, { fromSlider: true });
      });
      parts.push(slider);
    }
    const range = document.createElement("p");
    range.className = "hint";
    range.id = `${id}-range`;
    range.textContent = definition.range;
    const error = document.createElement("p");
    error.className = "error";
    error.id = `${id}-error`;
    const note = document.createElement("p");
    note.className = "note";
    note.id = `${id}-note`;
    field.append(...parts, range, error, note);
    return field;
  }

  // A unit chosen: the value typed is read in it.
  function unitChanged(name, unit) {
    chosenUnits[own(UNIT_KEYS, name)] = unit;
    syncSlider(name);
    liveRun();
  }

  // A field changed by the user: the defaults derived from it follow, the
  // slider follows the text (unless it was the slider that moved: the
  // rounded text would move it back), and the inputs run.
  function fieldChanged(name, { fromSlider = false } = {}) {
    const derive = own(DERIVED, name);
    if (derive && soilSelect.value === ENTERED && fieldNumbers.readNumber(typed[name]).error === undefined) {
      for (const [other, value] of Object.entries(derive(typed, currentCurve()))) {
        if (userSet.has(other) || !CURVE_FIELDS[currentCurve()].includes(other)) continue;
        if (Number.isFinite(value)) setInputValue(other, String(value));
        const next = own(DERIVED, other);
        if (next) fieldChanged(other);
      }
    }
    if (!fromSlider) syncSlider(name);
    liveRun();
  }

  function currentCurve() {
    const checked = form.querySelector('input[name="curve"]:checked');
    return checked ? checked.value : "van-genuchten";
  }

  function renderSoilFields(curve) {
    const container = element("soil-fields");
    container.replaceChildren(
      ...CURVE_FIELDS[curve].map((name) => makeField(name, fieldDefinition(name, curve))),
    );
    for (const name of CURVE_FIELDS[curve]) syncSlider(name);
  }

  function setCurve(curve) {
    for (const radio of form.querySelectorAll('input[name="curve"]')) radio.checked = radio.value === curve;
    renderSoilFields(curve);
  }

  // A shipped soil shows its values, read-only; "Enter a soil" lets them be
  // changed, starting from those shown, in SI units.
  function showSoil(name) {
    const shipped = shippedSoils.get(name);
    element("soil-hint").textContent = shipped
      ? `${shipped.description} Its parameter file is run as shipped; to change a value, choose "Enter a soil".`
      : "Each field shows its unit and range; m, kpar and eta follow n and lambda until you type them.";
    // The model's measured error on this soil, where the reference has it.
    const accuracy = element("soil-accuracy");
    accuracy.textContent = shipped && shipped.accuracy ? `How accurate: ${shipped.accuracy}` : "";
    accuracy.hidden = !accuracy.textContent;
    element("curve-choice").disabled = Boolean(shipped);
    if (shipped) {
      Object.assign(typed, shipped.values);
      userSet.clear();
      chosenUnits.ksatUnit = "m/s";
      chosenUnits.alphaUnit = "1/m";
      setCurve(shipped.curve);
    } else {
      renderSoilFields(currentCurve());
    }
    for (const name of Object.keys(OPTION_FIELDS)) setInputValue(name, typed[name] ?? "");
    for (const input of form.querySelectorAll(
      "#soil-fields input, #soil-fields select, #option-fields input",
    )) {
      if (input.type === "text") input.readOnly = Boolean(shipped);
      else input.disabled = Boolean(shipped);
    }
  }

  function setInputValue(name, text) {
    typed[name] = text;
    const input = element(`field-${name}`);
    if (input) showFieldText(input, name);
    syncSlider(name);
  }

  // The form's inputs, as the address holds them.
  function readInputs() {
    const soil = soilSelect.value;
    const values = {};
    if (soil === ENTERED) {
      for (const name of [...CURVE_FIELDS[currentCurve()], ...Object.keys(OPTION_FIELDS)])
        values[name] = typed[name] ?? "";
    }
    return {
      soil,
      curve: soil === ENTERED ? currentCurve() : "",
      values,
      wtd: typed.wtd ?? "",
      rain: typed.rain ?? "",
      rainUnit: chosenUnits.rainUnit,
      time: typed.time ?? "",
      timeUnit: chosenUnits.timeUnit,
      ksatUnit: soil === ENTERED ? chosenUnits.ksatUnit : "",
      alphaUnit: soil === ENTERED ? chosenUnits.alphaUnit : "",
      ...numericsInputs(),
      ...stormInputs(),
    };
  }

  // A storm chosen, as the address holds it: nothing for constant rain; a
  // teaching storm by its name, a table of one's own as typed.
  function stormInputs() {
    if (!stormChosen()) return { rainKind: "", storm: "", stormTable: "", storage: "", storageUnit: "" };
    const storm = element("storm").value;
    return {
      rainKind: "storm",
      storm,
      stormTable: storm === storms.TYPED ? element("field-storm-table").value : "",
      storage: typed.storage ?? "",
      storageUnit: chosenUnits.storageUnit,
    };
  }

  function stormChosen() {
    const checked = form.querySelector('input[name="rain-kind"]:checked');
    return Boolean(checked && checked.value === "storm");
  }

  // A storm's fields in place of the rain and the time.
  function showRainKind() {
    const storm = stormChosen();
    element("storm-fields").hidden = !storm;
    for (const name of ["rain", "time"]) form.querySelector(`.field[data-field="${name}"]`).hidden = storm;
  }

  // The table of the storm chosen: a teaching storm's, or as typed.
  function showStorm(name, table) {
    element("storm").value = name;
    const preset = storms.presetNamed(name);
    element("field-storm-table").value = preset ? preset.table : table;
  }

  // The numerics chosen, as the address holds them: nothing for the fixed
  // rule alone; the tolerance only where a converged run uses it.
  function numericsInputs() {
    const converged = currentNumerics() === "converged";
    const both = element("both-numerics").checked;
    return {
      numerics: converged ? "converged" : "",
      tolerance: converged || both ? (typed.tolerance ?? "") : "",
      both: both ? "1" : "",
    };
  }

  function currentNumerics() {
    const checked = form.querySelector('input[name="numerics"]:checked');
    return checked ? checked.value : "fixed";
  }

  // The tolerance is shown where a converged run uses it.
  function showNumerics() {
    const used = currentNumerics() === "converged" || element("both-numerics").checked;
    form.querySelector('.field[data-field="tolerance"]').hidden = !used;
  }

  // The inputs of an address on the form; a missing water table or rain
  // takes the default, an unknown soil, curve or unit is named.
  function applyInputs(inputs) {
    const notices = [];
    const known = inputs.soil === ENTERED || shippedSoils.has(inputs.soil);
    if (!known)
      notices.push(`The address names no shipped soil "${inputs.soil}": ${DEFAULT_INPUTS.soil} is shown.`);
    soilSelect.value = known ? inputs.soil : DEFAULT_INPUTS.soil;
    for (const [name, key] of Object.entries(UNIT_KEYS)) {
      const allowed = fieldDefinition(name, "van-genuchten").units;
      const unit = inputs[key] ?? "";
      if (unit && !allowed.includes(unit))
        notices.push(
          `The address's unit "${unit}" of ${name} is not one of ${allowed.join(", ")}: ${DEFAULT_INPUTS[key]} is used.`,
        );
      chosenUnits[key] = unit && allowed.includes(unit) ? unit : DEFAULT_INPUTS[key];
    }
    if (!inputs.rain) chosenUnits.rainUnit = DEFAULT_INPUTS.rainUnit;
    if (inputs.soil === ENTERED) {
      Object.assign(typed, inputs.values);
      userSet.clear();
      for (const name of Object.keys(inputs.values)) userSet.add(name);
      const curve = Object.hasOwn(CURVE_FIELDS, inputs.curve) ? inputs.curve : "van-genuchten";
      if (inputs.curve && curve !== inputs.curve)
        notices.push(`The address names no curve "${inputs.curve}": van Genuchten is used.`);
      setCurve(curve);
    }
    showSoil(soilSelect.value);
    setInputValue("wtd", inputs.wtd || DEFAULT_INPUTS.wtd);
    setInputValue("rain", inputs.rain || DEFAULT_INPUTS.rain);
    setInputValue("time", inputs.time);
    const numerics = inputs.numerics || "fixed";
    if (!Object.hasOwn(NUMERICS_NAMES, numerics))
      notices.push(`The address names no numerics "${inputs.numerics}": the fixed rule is used.`);
    for (const radio of form.querySelectorAll('input[name="numerics"]'))
      radio.checked = radio.value === (Object.hasOwn(NUMERICS_NAMES, numerics) ? numerics : "fixed");
    element("both-numerics").checked = Boolean(inputs.both);
    setInputValue("tolerance", inputs.tolerance || DEFAULT_TOLERANCE);
    showNumerics();
    const storm = inputs.rainKind === "storm";
    for (const radio of form.querySelectorAll('input[name="rain-kind"]'))
      radio.checked = radio.value === (storm ? "storm" : "constant");
    const stormName = inputs.storm === storms.TYPED || storms.presetNamed(inputs.storm) ? inputs.storm : "";
    if (storm && inputs.storm && !stormName)
      notices.push(`The address names no storm "${inputs.storm}": the ${storms.PRESETS[0].name} is shown.`);
    showStorm(stormName || storms.PRESETS[0].name, inputs.stormTable);
    setInputValue("storage", inputs.storage);
    showRainKind();
    for (const [name, key] of Object.entries(UNIT_KEYS)) {
      const select = element(`field-${name}-unit`);
      if (select) select.value = chosenUnits[key];
      syncSlider(name);
    }
    return notices;
  }

  // --- checking and running ---------------------------------------------

  // An entered soil, named by its curve and the values that tell soils apart.
  function enteredSoilName(curve, texts, ksatUnit, alphaUnit) {
    const shape = curve === "brooks-corey" ? `lambda ${texts.lambda}` : `n ${texts.n}`;
    const curveName = {
      "van-genuchten": "van Genuchten",
      "brooks-corey": "Brooks-Corey",
      gardner: "Gardner",
    }[curve];
    return `${curveName} soil (ksat ${texts.ksat} ${ksatUnit}, alpha ${texts.alpha} ${alphaUnit}, ${shape})`;
  }

  // The run of some inputs: its request to the engine and its label, or
  // the fields that do not read as numbers. Each value typed in a unit is
  // converted to SI by the engine, once from the typed decimal.
  async function prepare(inputs) {
    const problems = [];
    const read = (name, text, definition) => {
      if (definition.optional && String(text ?? "").trim() === "") return undefined;
      const result = (definition.whole ? fieldNumbers.readWholeNumber : fieldNumbers.readNumber)(text ?? "");
      if (result.error !== undefined) problems.push({ field: name, message: result.error });
      return result.value;
    };
    const shipped = shippedSoils.get(inputs.soil);
    const ksatUnit = shipped || !units.offers("conductivity", inputs.ksatUnit) ? "m/s" : inputs.ksatUnit;
    const alphaUnit = shipped || !units.offers("inverse_length", inputs.alphaUnit) ? "1/m" : inputs.alphaUnit;
    let parameterText;
    let curve;
    let texts;
    if (shipped) {
      parameterText = shipped.text;
      ({curve, values: texts} = shipped);
    } else {
      curve = Object.hasOwn(CURVE_FIELDS, inputs.curve) ? inputs.curve : "van-genuchten";
      texts = inputs.values;
    }
    const values = {};
    for (const name of [...CURVE_FIELDS[curve], ...Object.keys(OPTION_FIELDS)]) {
      values[name] = read(name, own(texts, name), fieldDefinition(name, curve));
    }
    const wtd = read("wtd", inputs.wtd, RUN_FIELDS.wtd);
    // A storm takes the place of the rain and the time.
    const storm = inputs.rainKind === "storm" ? stormOf(inputs) : null;
    if (!storm) read("rain", inputs.rain, RUN_FIELDS.rain);
    const time = storm ? undefined : read("time", inputs.time, RUN_FIELDS.time);
    const storage = storm ? read("storage", inputs.storage, STORM_FIELDS.storage) : undefined;
    // The numerics: the one shown, and with `both` the fixed and the
    // converged side by side, at a tolerance within its range.
    const numerics = inputs.numerics === "converged" ? "converged" : "fixed";
    const both = Boolean(inputs.both);
    let tolerance = Number(DEFAULT_TOLERANCE);
    if (numerics === "converged" || both) {
      const checked = toleranceOf(inputs.tolerance);
      if (checked.error !== undefined) problems.push({ field: "tolerance", message: checked.error });
      else tolerance = checked.value;
    }
    const notes = [];
    if (problems.length > 0) return { curve, problems, notes };
    const rainUnit = units.offers("rain", inputs.rainUnit) ? inputs.rainUnit : "m/s";
    const timeUnit = units.offers("time", inputs.timeUnit) ? inputs.timeUnit : "s";
    const storageUnit = units.offers("depth", inputs.storageUnit) ? inputs.storageUnit : "m";
    const typedValues = [
      ...(storm ? [] : [["rain", inputs.rain, "rain", rainUnit]]),
      ...(time === undefined ? [] : [["time", inputs.time, "time", timeUnit]]),
      ...(storage === undefined ? [] : [["storage", inputs.storage, "depth", storageUnit]]),
      // A teaching storm's steps, each number in its unit (as a storm
      // file's reader converts them); a table of one's own is read whole.
      ...(storm && storm.preset
        ? storm.preset.steps.flatMap(([start, rain]) => [
            [STORM_TABLE, start, "time", storm.preset.timeUnit],
            [STORM_TABLE, rain, "rain", storm.preset.rainUnit],
          ])
        : []),
      ...(shipped
        ? []
        : [
            ["ksat", texts.ksat, "conductivity", ksatUnit],
            ["alpha", texts.alpha, "inverse_length", alphaUnit],
          ]),
    ];
    const inSi = await engine.inSi(typedValues.map(([, text, kind, unit]) => [String(text).trim(), kind, unit]));
    const converted = {};
    const stormNumbers = [];
    typedValues.forEach(([name, text], i) => {
      if (name === STORM_TABLE) {
        stormNumbers.push(inSi[i]);
        return;
      }
      // The text read as a number: only a value beyond the doubles in SI
      // is left.
      if (inSi[i] === null) problems.push({ field: name, message: `${String(text).trim()} ${typedValues[i][3]} is too large` });
      converted[name] = inSi[i];
    });
    if (problems.length > 0) return { curve, problems, notes };
    if (!shipped) Object.assign(values, { ksat: converted.ksat, alpha: converted.alpha });
    const soil = parameterText === undefined ? { soil: soilForm.soilOf(curve, values) } : { parameterText };
    const stormSteps = storm && storm.preset
      ? {
          starts: stormNumbers.filter((_, i) => i % 2 === 0),
          rains: stormNumbers.filter((_, i) => i % 2 === 1),
        }
      : { stormTable: storm && storm.table };
    const soilName = shipped ? shipped.name : "entered";
    const request = storm
      ? {
          ...soil,
          kind: "storm",
          wtd,
          ...stormSteps,
          storage: converted.storage ?? 0,
          stormName: storm.key,
          runId: stormRunId(soilName, inputs.wtd, storm.key, converted.storage),
        }
      : { ...soil, wtd, rain: converted.rain, setim: converted.time };
    // What tells runs apart, each part as it is shown.
    const parts = {
      soil: shipped ? shipped.name : enteredSoilName(curve, texts, ksatUnit, alphaUnit),
      wtd: `WTD ${inputs.wtd.trim()} m`,
      rain: storm ? storm.name : `rain ${inputs.rain.trim()} ${rainUnit}`,
      time: time === undefined ? "" : `t = ${inputs.time.trim()} ${timeUnit}`,
      storage: storage ? `depression storage ${inputs.storage.trim()} ${storageUnit}` : "",
      numerics: numerics === "converged" ? `converged to ${tolerance}` : "",
    };
    const label = Object.values(parts).filter(Boolean).join(", ");
    return {
      curve,
      problems,
      notes,
      request,
      label,
      parts,
      soilName,
      storm: Boolean(storm),
      // A storm is run by the numerics shown, not side by side.
      numerics: { shown: numerics, both: both && !storm, tolerance },
    };
  }

  // The storm of the inputs: a teaching storm's table, or one's own.
  function stormOf(inputs) {
    const preset = storms.presetNamed(inputs.storm);
    if (preset)
      return { name: `the ${preset.name.replace("-", " ")} storm`, key: preset.name, table: preset.table, preset };
    return { name: "the storm of the table", key: storms.TYPED, table: inputs.stormTable ?? "" };
  }

  // A storm run's id, as its rows name it: the soil, the water table as
  // typed, the storm and the depression storage (m), each made of the
  // characters an id allows.
  function stormRunId(soilName, wtd, stormKey, storage) {
    const safe = (text) => String(text).trim().replace(/[^A-Za-z0-9._-]/g, "_");
    return `${safe(soilName)}_w${safe(wtd)}_s${safe(stormKey)}${storage ? `_d${safe(storage)}` : ""}`;
  }

  // The tolerance typed: empty for the default, else a number in its range.
  function toleranceOf(text) {
    if (String(text ?? "").trim() === "") return { value: Number(DEFAULT_TOLERANCE) };
    const read = fieldNumbers.readNumber(text);
    if (read.error !== undefined) return read;
    const [lo, hi] = TOLERANCE_RANGE;
    if (!(read.value >= lo && read.value <= hi))
      return { error: `tolerance = ${String(text).trim()}: must be from 1e-14 to 1e-3` };
    return read;
  }

  // The page's field of a value the engine's checks name.
  function fieldOf(name, curve) {
    if (name === "WTD") return "wtd";
    if (name === "setim") return "time";
    if (name === "kpar" && curve === "brooks-corey") return "eta";
    return name;
  }

  // The inputs prepared and, when they read, checked by the engine: its
  // errors keep the run from running, its warnings are noted. Problems are
  // in the order of the form, so that the first is the first to mend.
  async function prepareAndCheck(inputs) {
    const prepared = await prepare(inputs);
    if (prepared.problems.length === 0) {
      const { request } = prepared;
      // A storm's rain is its table's, checked by the storm reader.
      const checked = prepared.storm ? { ...request, rain: 0, setim: undefined } : request;
      for (const finding of await engine.check(checked)) {
        if (prepared.storm && finding.field === "rain") continue;
        const shown = { field: fieldOf(finding.field, prepared.curve), message: finding.text };
        (finding.severity === "error" ? prepared.problems : prepared.notes).push(shown);
      }
      if (prepared.storm && request.stormTable !== undefined) {
        const read = await engine.readStorm(request.stormTable);
        if (read.error !== undefined) prepared.problems.push({ field: STORM_TABLE, message: read.error });
      }
    }
    const curve = prepared.curve;
    const order = [
      ...CURVE_FIELDS[curve],
      ...Object.keys(OPTION_FIELDS),
      ...Object.keys(RUN_FIELDS),
      STORM_TABLE,
      ...Object.keys(STORM_FIELDS),
      ...Object.keys(NUMERICS_FIELDS),
    ];
    prepared.problems.sort((a, b) => order.indexOf(a.field) - order.indexOf(b.field));
    return prepared;
  }

  function showProblems({ problems, notes }) {
    for (const field of form.querySelectorAll(".field[data-field]")) {
      const name = field.dataset.field;
      const input = field.querySelector('input[type="text"], textarea');
      const messages = problems.filter((p) => p.field === name).map((p) => p.message);
      field.querySelector(".error").textContent = messages.join("; ");
      field.querySelector(".note").textContent = notes
        .filter((n) => n.field === name)
        .map((n) => n.message)
        .join("; ");
      if (messages.length > 0) input.setAttribute("aria-invalid", "true");
      else input.removeAttribute("aria-invalid");
    }
  }

  // A run of the inputs; a single-time run brings its table too, for the
  // curve up to its time. The fixed rule always runs (its report is
  // kolvat's); the converged numerics run where shown or side by side.
  // `results` and `curves` hold each numerics run, by name.
  async function runInputs(inputs) {
    const prepared = await prepareAndCheck(inputs);
    if (prepared.problems.length > 0) return { inputs, prepared };
    const { shown, both, tolerance } = prepared.numerics;
    const results = {};
    const curves = {};
    if (prepared.storm) {
      const request = shown === "fixed" ? prepared.request : { ...prepared.request, numerics: shown, tolerance };
      results[shown] = await engine.run(request);
      return { inputs, prepared, label: prepared.label, parts: prepared.parts, result: results[shown], results, curves };
    }
    for (const numerics of shown === "converged" || both ? ["fixed", "converged"] : ["fixed"]) {
      const request =
        numerics === "fixed" ? prepared.request : { ...prepared.request, numerics, tolerance };
      results[numerics] = await engine.run(request);
      curves[numerics] =
        request.setim === undefined ? undefined : await engine.run({ ...request, setim: undefined });
    }
    prepared.id = await engine.runId(prepared.soilName, prepared.request);
    return {
      inputs,
      prepared,
      label: prepared.label,
      parts: prepared.parts,
      result: results[shown],
      curve: curves[shown],
      results,
      curves,
    };
  }

  // The results marked as not those of the inputs shown (refused or
  // failed inputs), or as current again.
  function markStale(stale) {
    const results = element("results");
    results.classList.toggle("stale", stale);
    element("model").classList.toggle("stale", stale);
    element("stale-note").hidden = !stale;
  }

  // Runs the form's inputs, with the runs kept to compare, unless a value
  // needs mending. `focus`: move to the first field to mend (a Run click,
  // not a live change).
  async function runForm(kept, options = {}) {
    state.inFlight += 1;
    updateIdle();
    try {
      await runFormOnce(kept, options);
    } finally {
      state.inFlight -= 1;
      updateIdle();
    }
  }

  async function runFormOnce(kept, { focus = true } = {}) {
    const inputs = readInputs();
    const token = ++state.runToken;
    let prepared;
    try {
      prepared = await prepareAndCheck(inputs);
    } catch (error) {
      element("form-status").textContent = `The engine failed: ${error.message}`;
      markStale(true);
      setState("failed");
      return;
    }
    if (token !== state.runToken) return;
    showProblems(prepared);
    if (prepared.problems.length > 0) {
      const count = prepared.problems.length;
      element("form-status").textContent =
        `Not run: ${count} ${count === 1 ? "value needs" : "values need"} mending (see beside the field${count === 1 ? "" : "s"}).`;
      const first = element(`field-${prepared.problems[0].field}`);
      if (first && focus) first.focus();
      markStale(true);
      setState("refused");
      return;
    }
    await show(inputs, kept, token);
  }

  // Whether nothing waits to run or is running: data-idle on the body,
  // for scripts that drive the page.
  function updateIdle() {
    document.body.dataset.idle = String(state.timer === null && !state.busy && state.inFlight === 0);
  }

  // Live what-if: the form's inputs run as they change, a moment after the
  // last keystroke or slider step, one run at a time, the newest inputs
  // winning: a change during a run runs once it ends.
  const LIVE_DELAY_MS = 120;
  function liveRun() {
    clearTimeout(state.timer);
    state.timer = setTimeout(() => {
      state.timer = null;
      liveLoop();
    }, LIVE_DELAY_MS);
    updateIdle();
  }

  async function liveLoop() {
    if (state.busy) {
      state.again = true;
      return;
    }
    state.busy = true;
    try {
      do {
        state.again = false;
        await runForm(state.kept, { focus: false });
      } while (state.again);
    } finally {
      state.busy = false;
      updateIdle();
    }
  }

  // Runs the kept runs not yet run and the current inputs, then shows them.
  // Each showing is measured from its start to its results on the page
  // (performance entries named "kolvat-run").
  async function show(inputs, kept, token) {
    const start = performance.now();
    setState("running");
    element("form-status").textContent = "Running…";
    try {
      const keptRuns = [];
      for (const run of kept) keptRuns.push(run.result ? run : await runInputs(run.inputs));
      const current = await runInputs(inputs);
      if (token !== state.runToken) return;
      state.kept = keptRuns.filter((run) => run.result);
      state.current = current;
      writeAddress();
      await render();
      if (token !== state.runToken) return;
      markStale(false);
      performance.measure("kolvat-run", { start, end: performance.now() });
      // From the page's start to its first results (docs/performance.md).
      if (!document.body.dataset.shown)
        performance.measure("kolvat-first-result", { start: 0, end: performance.now() });
      document.body.dataset.shown = String(Number(document.body.dataset.shown || 0) + 1);
      const skipped = keptRuns.length - state.kept.length;
      element("form-status").textContent =
        skipped > 0 ? `${skipped} kept run${skipped === 1 ? "" : "s"} of the address could not be run.` : "";
      setState("done");
    } catch (error) {
      if (token !== state.runToken) return;
      element("form-status").textContent = `The engine failed: ${error.message}`;
      markStale(true);
      setState("failed");
    }
  }

  // --- the results ------------------------------------------------------

  const precise = (value) =>
    Number.isFinite(value) ? Number(value.toPrecision(6)).toString() : String(value);

  // A milestone's name with its meaning, shown on hover and on focus.
  function milestoneName(text, meaning) {
    const term = document.createElement("span");
    term.className = "term";
    term.tabIndex = 0;
    const tip = document.createElement("span");
    tip.className = "tip";
    tip.textContent = meaning;
    term.append(text, tip);
    return term;
  }

  // The value of a milestone as shown, or why it has none: tp and to where
  // the surface does not pond during the rain.
  // The unit a milestone is shown in: its times in the time unit chosen
  // for the results ("h" in the list of milestones stands for it).
  const displayUnit = (unit) => (unit === "h" ? state.shownUnits.time : unit);

  function milestoneTexts(key, value, siUnit, shownUnit, ponding) {
    if ((key === "tp" || key === "to") && ponding && ponding !== "during_rain") {
      const why = {
        from_start: "0 (ponded from the start)",
        never: "none (never ponds)",
        saturated: "0 (saturated at the surface)",
      }[ponding];
      return [why, ""];
    }
    // tw of a storm whose front stops short of zsat.
    if (key === "tw" && Number.isNaN(value)) return ["not reached within the run", ""];
    const shown =
      shownUnit === "h" ? units.fromSi("time", state.shownUnits.time, value) : value * units.CM_PER_M;
    return [`${precise(value)} ${siUnit}`, `${precise(shown)} ${displayUnit(shownUnit)}`];
  }

  function renderSummary(result, storm = false) {
    const body = element("summary").querySelector("tbody");
    body.replaceChildren();
    const summary = result.summary;
    element("ponding-case").textContent = result.ponding
      ? `The surface ${PONDING_TEXTS[result.ponding]}.`
      : "";
    if (!summary) return;
    for (const [key, name, siUnit, shownUnit, meaning] of MILESTONES) {
      // A storm ponds in intervals of its own (their table): no one tp.
      if (storm && (key === "tp" || key === "to")) continue;
      const row = body.insertRow();
      const header = document.createElement("th");
      header.scope = "row";
      header.append(milestoneName(name, meaning));
      row.append(header);
      for (const text of milestoneTexts(key, summary[key], siUnit, shownUnit, result.ponding))
        row.insertCell().textContent = text;
    }
  }

  // The milestones of every run drawn, one line a run, in its colour.
  function renderMilestonesTable(runs, colours) {
    const table = element("milestones-table");
    table.hidden = runs.length < 2;
    const head = table.querySelector("thead tr");
    const column = (content) => {
      const cell = Object.assign(document.createElement("th"), { scope: "col" });
      cell.append(content);
      return cell;
    };
    head.replaceChildren(
      column("Run"),
      column("Ponding"),
      ...MILESTONES.map(([key, , , unit, meaning]) =>
        column(milestoneName(`${key} (${displayUnit(unit)})`, meaning)),
      ),
    );
    const body = table.querySelector("tbody");
    body.replaceChildren();
    runs.forEach((run, index) => {
      const row = body.insertRow();
      const header = document.createElement("th");
      header.scope = "row";
      const swatch = document.createElement("span");
      swatch.className = "swatch";
      swatch.style.background = colours[index];
      header.append(swatch, run.label);
      row.append(header);
      row.insertCell().textContent = run.result.ponding
        ? PONDING_TEXTS[run.result.ponding]
        : run.result.status;
      const summary = run.result.summary;
      for (const [key, , siUnit, shownUnit] of MILESTONES) {
        // The value in the column's unit, or why there is none.
        const [why, shown] = summary
          ? milestoneTexts(key, summary[key], siUnit, shownUnit, run.result.ponding)
          : ["–", ""];
        row.insertCell().textContent = shown === "" ? why : shown.replace(/ \S+$/, "");
      }
    });
  }

  // Relative difference, as the batch tool gives it: (fixed − converged) /
  // converged, or "–" where it has no value.
  function relativeDifference(fixed, converged) {
    const difference = (fixed - converged) / converged;
    return Number.isFinite(difference) ? difference.toExponential(2) : "–";
  }

  // The milestones tp, to, tw and cumfw of the fixed and the converged
  // runs side by side, and the converged run's error estimate.
  function renderNumerics(current) {
    const table = element("numerics-table");
    const { fixed, converged } = current.results;
    const both = Boolean(current.prepared.numerics.both && fixed && converged);
    table.hidden = !both;
    const body = table.querySelector("tbody");
    body.replaceChildren();
    if (both) {
      for (const [key, name, siUnit, shownUnit, meaning] of MILESTONES) {
        if (key === "zsat") continue;
        const row = body.insertRow();
        row.dataset.milestone = key;
        const header = document.createElement("th");
        header.scope = "row";
        header.append(milestoneName(`${key} (${displayUnit(shownUnit)})`, meaning));
        row.append(header);
        const values = [fixed, converged].map((result) => (result.summary ? result.summary[key] : NaN));
        [fixed, converged].forEach((result, index) => {
          const cell = row.insertCell();
          const [why, shown] = result.summary
            ? milestoneTexts(key, values[index], siUnit, shownUnit, result.ponding)
            : ["–", ""];
          cell.textContent = shown === "" ? why : shown.replace(/ \S+$/, "");
          cell.dataset.value = String(values[index]);
        });
        const pondsLater = (key === "tp" || key === "to") && converged.ponding !== "during_rain";
        row.insertCell().textContent = pondsLater ? "–" : relativeDifference(...values);
      }
    }
    const estimate = element("error-estimate");
    const run = converged && (both || current.result === converged) ? converged : null;
    estimate.hidden = !run;
    estimate.textContent = run
      ? `The converged run: relative tolerance ${current.prepared.numerics.tolerance}; its error estimate ${
          run.errorEstimate === null ? "–" : run.errorEstimate.toExponential(2)
        }.`
      : "";
  }

  // A storm's water: the balance line and its ponding intervals.
  function renderStormWater(result) {
    const balance = element("storm-balance");
    const table = element("ponding-intervals");
    balance.hidden = table.hidden = !result || result.status !== "ok";
    if (balance.hidden) return;
    balance.textContent = storms.balanceText(result);
    const hours = (s) =>
      Number.isFinite(s) ? precise(units.fromSi("time", state.shownUnits.time, s)) : "still ponded";
    const mm = (m) => (m * 1000).toFixed(3);
    const rows = result.pondingIntervals.map((interval) => {
      const row = document.createElement("tr");
      for (const text of [
        hours(interval.start),
        hours(interval.end),
        mm(interval.F_start),
        mm(interval.F_end),
        mm(interval.runoff),
      ])
        row.insertCell().textContent = text;
      return row;
    });
    if (rows.length === 0) {
      const row = document.createElement("tr");
      Object.assign(row.insertCell(), { colSpan: 5, textContent: "The surface never ponds: all the rain infiltrates." });
      rows.push(row);
    }
    table.querySelector("tbody").replaceChildren(...rows);
  }

  const rowsHead = () => [
    `time (${state.shownUnits.time})`,
    "F (cm)",
    `f (${state.shownUnits.rate})`,
    "z (cm)",
    "phase",
  ];
  const stormRowsHead = () => [
    `time (${state.shownUnits.time})`,
    "rain (mm/h)",
    "f (mm/h)",
    "F (mm)",
    "storage (mm)",
    "runoff (mm/h)",
    "cumulative runoff (mm)",
    "z (cm)",
    "phase",
    "event",
  ];
  const PHASE_NAMES = { A: "rain-limited", B: "ponded", C: "saturated" };

  function setRowsHead(names, caption) {
    const table = element("rows");
    table.querySelector("caption").textContent = caption;
    table.querySelector("thead tr").replaceChildren(
      ...names.map((name) => Object.assign(document.createElement("th"), { scope: "col", textContent: name })),
    );
  }

  // A storm's rows: the state at each event and requested time, the rates
  // of the interval that starts there.
  function renderStormRows(result) {
    setRowsHead(stormRowsHead(), "A storm's rain, infiltration, surface storage, runoff and front depth");
    const body = element("rows").querySelector("tbody");
    const { time, rain, f, F, storage, runoff, cumRunoff, z, phase, event } = result.rows;
    const perHour = units.fromSi("rain", "mm/h", 1);
    const rows = [];
    for (let i = 0; i < time.length; ++i) {
      const row = document.createElement("tr");
      const cells = [
        units.fromSi("time", state.shownUnits.time, time[i]).toFixed(4),
        (rain[i] * perHour).toFixed(3),
        (f[i] * perHour).toFixed(3),
        (F[i] * 1000).toFixed(3),
        (storage[i] * 1000).toFixed(3),
        (runoff[i] * perHour).toFixed(3),
        (cumRunoff[i] * 1000).toFixed(3),
        (z[i] * units.CM_PER_M).toFixed(4),
        PHASE_NAMES[phase[i]],
        // The grid's rows are the page's own: only the storm's events named.
        event[i] === "requested" ? "" : event[i].replaceAll("_", " "),
      ];
      for (const text of cells) row.insertCell().textContent = text;
      rows.push(row);
    }
    body.replaceChildren(...rows);
  }

  function renderRows(result) {
    setRowsHead(rowsHead(), "Cumulative infiltration F, infiltration rate f and front depth z");
    const body = element("rows").querySelector("tbody");
    const { time, F, f, z, phase } = result.rows;
    const names = { A: "rain-limited", B: "ponded", C: "saturated" };
    const rows = [];
    for (let i = 0; i < time.length; ++i) {
      const row = document.createElement("tr");
      const cells = [
        units.fromSi("time", state.shownUnits.time, time[i]),
        F[i] * units.CM_PER_M,
        units.fromSi("rain", state.shownUnits.rate, f[i]),
        z[i] * units.CM_PER_M,
      ]
        .map((value) => value.toFixed(4))
        .concat(names[phase[i]]);
      for (const text of cells) row.insertCell().textContent = text;
      rows.push(row);
    }
    body.replaceChildren(...rows);
  }

  function setDownload(id, name, data, type) {
    const link = element(id);
    const url = URL.createObjectURL(data instanceof Blob ? data : new Blob([data], { type }));
    state.downloads.push(url);
    link.href = url;
    link.download = name;
  }

  // The downloads of the current run; the rows are written by the engine,
  // as the batch tool's rows.csv writes them.
  async function renderDownloads(current) {
    for (const url of state.downloads.splice(0)) URL.revokeObjectURL(url);
    const { result, prepared } = current;
    // A storm has no report; its rows are the batch tool's storm rows.
    element("download-report-item").hidden = prepared.storm;
    if (prepared.storm) {
      setDownload("download-rows", `kolvat-${prepared.request.runId}-storm-rows.csv`, result.rowsCsv, "text/csv");
      setDownload("download-soil", "kolvat.iso", result.parameterText, "text/plain");
      return;
    }
    setDownload("download-report", `kolvat-${prepared.id}.txt`, current.results.fixed.report, "text/plain");
    setDownload(
      "download-rows",
      `kolvat-${prepared.id}-rows.csv`,
      await engine.rowsCsv(prepared.id, result.rows),
      "text/csv",
    );
    setDownload("download-soil", "kolvat.iso", result.parameterText, "text/plain");
  }

  function statusText({ label, result }) {
    const took = `the engine took ${Math.round(result.milliseconds)} ms`;
    if (result.status === "ok")
      return `${label}: ${result.rows.time.length} row${result.rows.time.length === 1 ? "" : "s"}; ${took}.`;
    if (result.status === "read_error")
      return `${label}: the parameter file does not read (${result.code}): ${result.message}`;
    return `${label}: the run ended early (${result.status.replace("_", " ")}): ${result.message}`;
  }

  const runKey = (inputs) => address.encode({ inputs, kept: [] });

  // The runs drawn: those kept, then the current one (once), each labelled
  // by what tells it apart from the others, under a title that says what is
  // compared.
  function pictureRuns() {
    if (state.current.prepared.storm) {
      const { current } = state;
      const run = {
        key: runKey(current.inputs),
        label: current.label,
        result: current.result,
        converged: current.result.numerics === "converged",
        wtd: current.prepared.request.wtd,
      };
      return { title: current.label, runs: [run] };
    }
    const currentKey = runKey(state.current.inputs);
    const runs = [...state.kept.filter((run) => runKey(run.inputs) !== currentKey), state.current];
    const names = { soil: "soils", wtd: "water tables", rain: "rains", time: "times", numerics: "numerics" };
    const varying = Object.keys(names).filter((part) => new Set(runs.map((run) => run.parts[part])).size > 1);
    const common = Object.keys(names)
      .filter((part) => !varying.includes(part))
      .map((part) => runs[0].parts[part])
      .filter(Boolean);
    const compared = varying.map((part) => names[part]).join(" and ");
    const title =
      runs.length === 1
        ? runs[0].label
        : `${common.join(", ")}${common.length ? ": " : ""}${compared} compared`;
    const labelled = runs.map((run) => ({
      key: runKey(run.inputs),
      label:
        runs.length === 1
          ? run.label
          : varying.map((part) => run.parts[part] || (part === "time" ? "table" : "fixed rule")).join(", "),
      result: run.result,
      curve: run.curve,
      converged: run.result.numerics === "converged",
      wtd: run.prepared.request.wtd,
      rain: run.prepared.request.rain,
      setim: run.prepared.request.setim,
    }));
    // Side by side: the current inputs by the other numerics too.
    const current = state.current;
    if (current.prepared.numerics.both) {
      const shown = current.prepared.numerics.shown;
      const other = shown === "fixed" ? "converged" : "fixed";
      const last = labelled.at(-1);
      const named = (numerics) =>
        runs.length === 1 ? NUMERICS_NAMES[numerics] : `${last.label}, ${NUMERICS_NAMES[numerics]}`;
      labelled.push({
        ...last,
        key: `${last.key}&side=${other}`,
        label: named(other),
        result: current.results[other],
        curve: current.curves[other],
        converged: other === "converged",
      });
      last.label = named(shown);
      // The fixed rule first, in the same colour whichever is shown.
      if (shown === "converged") labelled.push(...labelled.splice(-2, 1));
    }
    return { title, runs: labelled };
  }

  function renderKept(colours) {
    const list = element("kept-runs");
    list.replaceChildren();
    element("compare").hidden = state.kept.length === 0;
    state.kept.forEach((run, index) => {
      const item = document.createElement("li");
      const swatch = document.createElement("span");
      swatch.className = "swatch";
      const drawn = colours.get(runKey(run.inputs));
      swatch.style.background = drawn ?? "transparent";
      const remove = document.createElement("button");
      remove.type = "button";
      remove.textContent = "Remove";
      remove.setAttribute("aria-label", `Remove ${run.label} from the comparison`);
      remove.addEventListener("click", () => {
        state.kept.splice(index, 1);
        writeAddress();
        render();
        element("keep").focus();
      });
      item.append(swatch, `${run.label} `, remove);
      list.append(item);
    });
  }

  // What the figure shows, for its exports: the title, the runs and the
  // inputs in words.
  function figureInputs() {
    const { prepared } = state.current;
    if (prepared.storm)
      return `${prepared.label}; depression storage ${prepared.request.storage} m${numericsWords(prepared.numerics)}`;
    return `kolvat ${prepared.request.wtd} ${prepared.request.rain}${prepared.request.setim === undefined ? "" : ` ${prepared.request.setim}`} (WTD m, rain m/s${prepared.request.setim === undefined ? "" : ", time s"}); soil ${prepared.parts.soil}${numericsWords(prepared.numerics)}`;
  }

  function numericsWords({ shown, both, tolerance }) {
    if (both) return `; the fixed 20-point rule and the converged numerics (tolerance ${tolerance})`;
    return shown === "converged" ? `; converged numerics (tolerance ${tolerance})` : "";
  }

  function drawPicture() {
    const { title, runs } = pictureRuns();
    element("picture-title").textContent = title;
    const options = { log: element("log-time").checked };
    const storm = state.current.prepared.storm;
    const drawn = storm
      ? picture.drawStorm(element("picture-plots"), element("phase-legend"), runs[0], options)
      : picture.draw(element("picture-plots"), element("phase-legend"), runs, options);
    const ended = storm && state.current.result.status !== "ok";
    element("picture-caption").textContent = ended
      ? "The storm's run ended early (see above): it has no rows to draw."
      : storm
        ? picture.describeStorm(runs[0])
        : picture.describe(runs);
    return { title, runs, drawn };
  }

  // The results shown, then the downloads and the soil's curves, which
  // the engine makes.
  async function render() {
    renderResults();
    const current = state.current;
    await Promise.all([renderDownloads(current), explain.showSoilCurves(engine, current.prepared.request)]);
  }

  // Everything shown of the current run in the units chosen.
  function renderResults() {
    const current = state.current;
    const { result } = current;
    const storm = current.prepared.storm;
    element("results").hidden = false;
    // A storm run is drawn alone: the runs kept are constant-rain runs.
    element("keep").disabled = result.status !== "ok" || storm;
    element("run-status").textContent = statusText(current);
    element("warnings").replaceChildren(
      ...result.warnings.map((text) => Object.assign(document.createElement("li"), { textContent: text })),
    );
    renderSummary(result, storm);
    renderStormWater(storm ? result : null);
    const { runs, drawn } = drawPicture();
    const colours = drawn.runs.map((run) => run.fluxColour);
    renderMilestonesTable(runs, colours);
    renderKept(new Map(runs.map((run, i) => [run.key, colours[i]])));
    (storm ? renderStormRows : renderRows)(result);
    // A storm has no report of kolvat's: its command line takes one rain.
    element("report").textContent = storm ? "" : current.results.fixed.report;
    element("report-details").hidden = storm;
    renderNumerics(current);
    explain.showRun(current, picture);
  }

  // --- the address --------------------------------------------------------

  // The address of what is shown: a new history entry for a new run, so
  // that Back returns to the one before; changes within a second of the
  // last (a slider moving) replace it.
  function writeAddress() {
    const fragment = address.encode({
      inputs: state.current.inputs,
      kept: state.kept.map((run) => run.inputs),
      log: element("log-time").checked,
      shown: shownUnitsOfAddress(),
    });
    if (fragment === state.writtenAddress) return;
    const now = performance.now();
    const push = state.writtenAddress !== null && now - state.lastPush > 1000;
    state.writtenAddress = fragment;
    if (push) {
      history.pushState(null, "", `#${fragment}`);
      state.lastPush = now;
    } else {
      history.replaceState(null, "", `#${fragment}`);
    }
  }

  async function loadAddress() {
    try {
      const decoded = address.decode(location.hash) || { inputs: DEFAULT_INPUTS, kept: [] };
      state.writtenAddress = location.hash.replace(/^#/, "") || null;
      const notices = applyInputs(decoded.inputs);
      element("log-time").checked = Boolean(decoded.log);
      notices.push(...applyShownUnits(decoded.shown || {}));
      await runForm(decoded.kept.map((inputs) => ({ inputs })));
      if (notices.length > 0) element("form-status").textContent = notices.join(" ");
    } catch (error) {
      element("form-status").textContent = `The address could not be read: ${error.message}`;
      markStale(true);
      setState("refused");
    }
  }

  // --- the results' units ------------------------------------------------

  // The results' units in the address: only those chosen.
  function shownUnitsOfAddress() {
    const { time, rate } = state.shownUnits;
    return {
      time: time === DEFAULT_SHOWN_UNITS.time ? "" : time,
      rate: rate === DEFAULT_SHOWN_UNITS.rate ? "" : rate,
    };
  }

  // The units of an address (or the report's), an unknown one named.
  function applyShownUnits({ time, rate }) {
    const notices = [];
    const chosen = (kind, unit, fallback) => {
      if (!unit) return fallback;
      if (units.offers(kind, unit)) return unit;
      notices.push(`The address's unit "${unit}" of the results is not one the page offers: ${fallback} is used.`);
      return fallback;
    };
    setShownUnits({
      time: chosen("time", time, DEFAULT_SHOWN_UNITS.time),
      rate: chosen("rain", rate, DEFAULT_SHOWN_UNITS.rate),
    });
    return notices;
  }

  function setShownUnits(shown) {
    state.shownUnits = shown;
    picture.setUnits(shown);
    element("shown-time-unit").value = shown.time;
    element("shown-rate-unit").value = shown.rate;
  }

  function buildShownUnits() {
    const time = element("shown-time-unit");
    const rate = element("shown-rate-unit");
    for (const name of units.TIME_UNITS) time.add(new Option(name, name));
    for (const name of units.RAIN_UNITS) rate.add(new Option(name, name));
    setShownUnits({ ...DEFAULT_SHOWN_UNITS });
    const changed = () => {
      setShownUnits({ time: time.value, rate: rate.value });
      if (!state.current) return;
      renderResults();
      writeAddress();
    };
    time.addEventListener("change", changed);
    rate.addEventListener("change", changed);
  }

  // --- set-up ---------------------------------------------------------------

  // The storm's controls: constant rain or a storm, the teaching storms
  // and a table of one's own (typing in the table makes it one's own), the
  // depression storage.
  function buildStorms() {
    const select = element("storm");
    for (const preset of storms.PRESETS) select.add(new Option(preset.label, preset.name));
    select.add(new Option("A table of your own", storms.TYPED));
    const table = element("field-storm-table");
    select.addEventListener("change", () => {
      showStorm(select.value, table.value);
      liveRun();
    });
    table.addEventListener("input", () => {
      select.value = storms.TYPED;
      liveRun();
    });
    for (const radio of form.querySelectorAll('input[name="rain-kind"]')) {
      radio.addEventListener("change", () => {
        showRainKind();
        liveRun();
      });
    }
    element("storm-run-fields").replaceChildren(
      ...Object.keys(STORM_FIELDS).map((name) => makeField(name, STORM_FIELDS[name])),
    );
    showStorm(storms.PRESETS[0].name, "");
    showRainKind();
  }

  function build() {
    soilSelect.add(new Option("Enter a soil…", ENTERED));
    const groups = new Map();
    for (const soil of shippedSoils.values()) {
      if (!groups.has(soil.group)) {
        const group = document.createElement("optgroup");
        group.label = soil.group;
        groups.set(soil.group, group);
        soilSelect.append(group);
      }
      groups.get(soil.group).append(new Option(soil.name, soil.name));
    }
    element("option-fields").replaceChildren(
      ...Object.keys(OPTION_FIELDS).map((name) => makeField(name, OPTION_FIELDS[name])),
    );
    element("run-fields").replaceChildren(
      ...Object.keys(RUN_FIELDS).map((name) => makeField(name, RUN_FIELDS[name])),
    );
    buildStorms();
    buildShownUnits();
    typed.tolerance = DEFAULT_TOLERANCE;
    element("numerics-fields").replaceChildren(
      ...Object.keys(NUMERICS_FIELDS).map((name) => makeField(name, NUMERICS_FIELDS[name])),
    );
    for (const control of [...form.querySelectorAll('input[name="numerics"]'), element("both-numerics")]) {
      control.addEventListener("change", () => {
        showNumerics();
        liveRun();
      });
    }
    showNumerics();
    soilSelect.addEventListener("change", () => {
      showSoil(soilSelect.value);
      liveRun();
    });
    for (const radio of form.querySelectorAll('input[name="curve"]')) {
      radio.addEventListener("change", () => {
        renderSoilFields(radio.value);
        liveRun();
      });
    }
    form.addEventListener("submit", (event) => {
      event.preventDefault();
      clearTimeout(state.timer);
      state.timer = null;
      runForm(state.kept);
    });
    element("keep").addEventListener("click", () => {
      const current = state.current;
      const key = runKey(current.inputs);
      if (!state.kept.some((run) => runKey(run.inputs) === key)) state.kept.push(current);
      writeAddress();
      render();
      element("form-status").textContent = `Kept ${current.label}: change the inputs to compare.`;
    });
    element("log-time").addEventListener("change", () => {
      if (!state.current) return;
      drawPicture();
      writeAddress();
    });
    element("export-png").addEventListener("click", () =>
      figureExport.downloadPng(picture.current, element("picture-title").textContent, figureInputs()),
    );
    element("export-svg").addEventListener("click", () =>
      figureExport.downloadSvg(picture.current, element("picture-title").textContent, figureInputs()),
    );
    const reload = () => {
      if (location.hash.replace(/^#/, "") !== state.writtenAddress) loadAddress();
    };
    addEventListener("hashchange", reload);
    addEventListener("popstate", reload);
    // The picture follows the page's colours (dark mode) and the paper.
    matchMedia("(prefers-color-scheme: dark)").addEventListener(
      "change",
      () => state.current && drawPicture(),
    );
    // Print: the whole table, and the figure at the width of A4 less its
    // margins, whatever the page's layout makes of it until printed.
    const PRINT_WIDTH = 680;
    const fitPicture = () =>
      picture.resize(element("picture-plots"), state.printing ? PRINT_WIDTH : undefined);
    addEventListener("beforeprint", () => {
      state.printing = true;
      element("table-details").open = true;
      fitPicture();
    });
    addEventListener("afterprint", () => {
      state.printing = false;
      fitPicture();
    });
    new ResizeObserver(fitPicture).observe(element("picture-plots"));
    explain.build(picture);
  }

  build();
  loadAddress();
})(self);

// The page: its form, a run through the engine's worker, and the results
// (status, milestones, picture, table, report and downloads), with the
// inputs and the runs kept to compare held in the page's address.
(function (root) {
  "use strict";

  const {units, fieldNumbers, soilForm, address, rowsCsv, engineClient, picture} = root.Kolvat;

  // The fields of a soil: label, unit and range shown beside the field.
  // An optional field may be left empty for its default.
  const SOIL_FIELDS = {
    ksat: { label: "Saturated conductivity ksat", unit: "m/s", range: "greater than 0" },
    ths: { label: "Saturated water content ths", unit: "m³/m³", range: "more than thr, at most 1" },
    thr: { label: "Residual water content thr", unit: "m³/m³", range: "less than ths" },
    alpha: { label: "van Genuchten alpha", unit: "1/m", range: "greater than 0" },
    n: { label: "van Genuchten n", unit: "–", range: "greater than 1" },
    m: { label: "van Genuchten m", unit: "–", range: "in (0, 1]; empty: 1 − 1/n", optional: true },
    kpar: { label: "Mualem exponent kpar", unit: "–", range: "any number; empty: m", optional: true },
    lambda: { label: "Pore-size index lambda", unit: "–", range: "any number" },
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
    },
    rain: {
      label: "Rain",
      units: units.RAIN_UNITS,
      range: "0 or more; 0: the surface is ponded from the start",
    },
    time: {
      label: "One time (optional)",
      units: units.TIME_UNITS,
      range: "0 or more; empty: the table of 210 rows",
      optional: true,
    },
  };
  const DEFAULT_INPUTS = {
    soil: "loam",
    curve: "",
    values: {},
    wtd: "1.5",
    rain: "18",
    rainUnit: "mm/h",
    time: "",
    timeUnit: "h",
  };
  const ENTERED = "entered";

  const element = (id) => document.getElementById(id);
  const form = element("inputs");
  const soilSelect = element("soil");
  const shippedSoils = new Map(root.Kolvat.shippedSoils.map((soil) => [soil.name, soil]));
  const engine = engineClient.startEngine(root.kolvatWorkerSource);

  // Every field's current text, so that switching curves keeps what was typed.
  const typed = {};
  const state = { kept: [], current: null, writtenAddress: null, runToken: 0, downloads: [] };

  // The page's state on its body, for styles and scripts: running, done
  // (with data-shown counting the results shown), refused or failed.
  function setState(name) {
    document.body.dataset.state = name;
  }

  // --- the form ---------------------------------------------------------

  function fieldDefinition(name, curve) {
    const own = SOIL_FIELDS[name] || OPTION_FIELDS[name] || RUN_FIELDS[name];
    return { ...own, ...((CURVE_LABELS[curve] || {})[name] || {}) };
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
    input.value = typed[name] ?? "";
    input.addEventListener("input", () => {
      typed[name] = input.value;
    });
    const unit = document.createElement("span");
    unit.className = "unit";
    if (definition.units) {
      const select = document.createElement("select");
      select.id = `${id}-unit`;
      select.setAttribute("aria-label", `Unit of the ${name === "rain" ? "rain" : "time"}`);
      for (const name of definition.units) select.add(new Option(name, name));
      unit.append(select);
    } else {
      unit.textContent = definition.unit;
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
    field.append(label, input, unit, range, error, note);
    return field;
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
  }

  function setCurve(curve) {
    for (const radio of form.querySelectorAll('input[name="curve"]')) radio.checked = radio.value === curve;
    renderSoilFields(curve);
  }

  // A shipped soil shows its values, read-only; "Enter a soil" lets them be
  // changed, starting from those shown.
  function showSoil(name) {
    const shipped = shippedSoils.get(name);
    element("soil-hint").textContent = shipped
      ? `${shipped.description} Its parameter file is run as shipped; to change a value, choose "Enter a soil".`
      : "Values in SI units; each field shows its unit and range.";
    element("curve-choice").disabled = Boolean(shipped);
    if (shipped) {
      Object.assign(typed, shipped.values);
      setCurve(shipped.curve);
    } else {
      renderSoilFields(currentCurve());
    }
    for (const name of Object.keys(OPTION_FIELDS)) setInputValue(name, typed[name] ?? "");
    for (const input of form.querySelectorAll("#soil-fields input, #option-fields input"))
      input.readOnly = Boolean(shipped);
  }

  function setInputValue(name, text) {
    typed[name] = text;
    const input = element(`field-${name}`);
    if (input) input.value = text;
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
      wtd: element("field-wtd").value,
      rain: element("field-rain").value,
      rainUnit: element("field-rain-unit").value,
      time: element("field-time").value,
      timeUnit: element("field-time-unit").value,
    };
  }

  function applyInputs(inputs) {
    const known = inputs.soil === ENTERED || shippedSoils.has(inputs.soil);
    soilSelect.value = known ? inputs.soil : DEFAULT_INPUTS.soil;
    if (inputs.soil === ENTERED) {
      Object.assign(typed, inputs.values);
      setCurve(CURVE_FIELDS[inputs.curve] ? inputs.curve : "van-genuchten");
    }
    showSoil(soilSelect.value);
    setInputValue("wtd", inputs.wtd);
    setInputValue("rain", inputs.rain);
    setInputValue("time", inputs.time);
    if (units.RAIN_UNITS.includes(inputs.rainUnit)) element("field-rain-unit").value = inputs.rainUnit;
    if (units.TIME_UNITS.includes(inputs.timeUnit)) element("field-time-unit").value = inputs.timeUnit;
    return known
      ? []
      : [`The address names no shipped soil "${inputs.soil}": ${DEFAULT_INPUTS.soil} is shown.`];
  }

  // --- checking and running ---------------------------------------------

  // An entered soil, named by its curve and the values that tell soils apart.
  function enteredSoilName(curve, texts) {
    const shape = curve === "brooks-corey" ? `lambda ${texts.lambda}` : `n ${texts.n}`;
    const curveName = {
      "van-genuchten": "van Genuchten",
      "brooks-corey": "Brooks-Corey",
      gardner: "Gardner",
    }[curve];
    return `${curveName} soil (ksat ${texts.ksat} m/s, alpha ${texts.alpha} 1/m, ${shape})`;
  }

  // The run of some inputs: its request to the engine and its label, or
  // the fields that do not read as numbers.
  function prepare(inputs) {
    const problems = [];
    const read = (name, text, definition) => {
      if (definition.optional && String(text ?? "").trim() === "") return undefined;
      const result = (definition.whole ? fieldNumbers.readWholeNumber : fieldNumbers.readNumber)(text ?? "");
      if (result.error !== undefined) problems.push({ field: name, message: result.error });
      return result.value;
    };
    const shipped = shippedSoils.get(inputs.soil);
    let parameterText;
    let curve;
    let texts;
    if (shipped) {
      parameterText = shipped.text;
      ({curve, values: texts} = shipped);
    } else {
      curve = CURVE_FIELDS[inputs.curve] ? inputs.curve : "van-genuchten";
      texts = inputs.values;
    }
    const values = {};
    for (const name of [...CURVE_FIELDS[curve], ...Object.keys(OPTION_FIELDS)]) {
      values[name] = read(name, texts[name], fieldDefinition(name, curve));
    }
    const wtd = read("wtd", inputs.wtd, RUN_FIELDS.wtd);
    const rain = read("rain", inputs.rain, RUN_FIELDS.rain);
    const time = read("time", inputs.time, RUN_FIELDS.time);
    const notes = [];
    if (problems.length > 0) return { curve, problems, notes };
    const rainUnit = units.RAIN_UNITS.includes(inputs.rainUnit) ? inputs.rainUnit : "m/s";
    const timeUnit = units.TIME_UNITS.includes(inputs.timeUnit) ? inputs.timeUnit : "s";
    const request = {
      ...(parameterText === undefined ? {soil: soilForm.soilOf(curve, values)} : {parameterText}),
      wtd,
      rain: units.rainInMetresPerSecond(inputs.rain, rainUnit),
      setim: time === undefined ? undefined : units.timeInSeconds(inputs.time, timeUnit),
    };
    // What tells runs apart, each part as it is shown.
    const parts = {
      soil: shipped ? shipped.name : enteredSoilName(curve, texts),
      wtd: `WTD ${inputs.wtd.trim()} m`,
      rain: `rain ${inputs.rain.trim()} ${rainUnit}`,
      time: time === undefined ? "" : `t = ${inputs.time.trim()} ${timeUnit}`,
    };
    const label = Object.values(parts).filter(Boolean).join(", ");
    const id =
        [
          shipped ? shipped.name : 'entered',
          `w${soilForm.number(wtd)}`,
          `r${soilForm.number(request.rain)}`,
        ].concat(time === undefined ? [] : [`t${soilForm.number(request.setim)}`])
            .join('_');
    return { curve, problems, notes, request, label, parts, id };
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
    const prepared = prepare(inputs);
    if (prepared.problems.length === 0) {
      for (const finding of await engine.check(prepared.request)) {
        const shown = { field: fieldOf(finding.field, prepared.curve), message: finding.text };
        (finding.severity === "error" ? prepared.problems : prepared.notes).push(shown);
      }
    }
    const curve = prepared.curve;
    const order = [...CURVE_FIELDS[curve], ...Object.keys(OPTION_FIELDS), ...Object.keys(RUN_FIELDS)];
    prepared.problems.sort((a, b) => order.indexOf(a.field) - order.indexOf(b.field));
    return prepared;
  }

  function showProblems({ problems, notes }) {
    for (const field of form.querySelectorAll(".field[data-field]")) {
      const name = field.dataset.field;
      const input = field.querySelector("input");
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

  async function runInputs(inputs) {
    const prepared = await prepareAndCheck(inputs);
    if (prepared.problems.length > 0) return { inputs, prepared };
    const result = await engine.run(prepared.request);
    return { inputs, prepared, label: prepared.label, parts: prepared.parts, result };
  }

  // Runs the form's inputs, with the runs kept to compare, unless a value
  // needs mending.
  async function runForm(kept) {
    const inputs = readInputs();
    let prepared;
    try {
      prepared = await prepareAndCheck(inputs);
    } catch (error) {
      element("form-status").textContent = `The engine failed: ${error.message}`;
      setState("failed");
      return;
    }
    showProblems(prepared);
    if (prepared.problems.length > 0) {
      const count = prepared.problems.length;
      element("form-status").textContent =
        `Not run: ${count} ${count === 1 ? "value needs" : "values need"} mending (see beside the field${count === 1 ? "" : "s"}).`;
      const first = element(`field-${prepared.problems[0].field}`);
      if (first) first.focus();
      setState("refused");
      return;
    }
    await show(inputs, kept);
  }

  // Runs the kept runs not yet run and the current inputs, then shows them.
  // Each showing is measured from its start to its results on the page
  // (performance entries named "kolvat-run").
  async function show(inputs, kept) {
    const token = ++state.runToken;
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
      render();
      performance.measure("kolvat-run", { start, end: performance.now() });
      document.body.dataset.shown = String(Number(document.body.dataset.shown || 0) + 1);
      const skipped = keptRuns.length - state.kept.length;
      element("form-status").textContent =
        skipped > 0 ? `${skipped} kept run${skipped === 1 ? "" : "s"} of the address could not be run.` : "";
      setState("done");
    } catch (error) {
      if (token !== state.runToken) return;
      element("form-status").textContent = `The engine failed: ${error.message}`;
      setState("failed");
    }
  }

  // --- the results ------------------------------------------------------

  const precise = (value) =>
    Number.isFinite(value) ? Number(value.toPrecision(6)).toString() : String(value);

  function renderSummary(result) {
    const body = element("summary").querySelector("tbody");
    body.replaceChildren();
    const summary = result.summary;
    if (!summary) return;
    const lines = [
      ["Time to ponding tp", summary.tp, "s", summary.tp / units.SECONDS_PER_HOUR, "h"],
      ["Shift time to", summary.to, "s", summary.to / units.SECONDS_PER_HOUR, "h"],
      ["Depth to the saturated zone zsat", summary.zsat, "m", summary.zsat * units.CM_PER_M, "cm"],
      ["Time the front reaches zsat, tw", summary.tw, "s", summary.tw / units.SECONDS_PER_HOUR, "h"],
      ["Cumulative infiltration at tw", summary.cumfw, "m", summary.cumfw * units.CM_PER_M, "cm"],
    ];
    for (const [name, si, siUnit, shown, shownUnit] of lines) {
      const row = body.insertRow();
      const header = document.createElement("th");
      header.scope = "row";
      header.textContent = name;
      row.append(header);
      row.insertCell().textContent = `${precise(si)} ${siUnit}`;
      row.insertCell().textContent = `${precise(shown)} ${shownUnit}`;
    }
  }

  function renderRows(result) {
    const body = element("rows").querySelector("tbody");
    const { time, F, f, z, phase } = result.rows;
    const names = { A: "rain-limited", B: "ponded", C: "saturated" };
    const rows = [];
    for (let i = 0; i < time.length; ++i) {
      const row = document.createElement("tr");
      const cells = [
        time[i] / units.SECONDS_PER_HOUR,
        F[i] * units.CM_PER_M,
        f[i] * units.CM_PER_H_PER_M_PER_S,
        z[i] * units.CM_PER_M,
      ]
        .map((value) => value.toFixed(4))
        .concat(names[phase[i]]);
      for (const text of cells) row.insertCell().textContent = text;
      rows.push(row);
    }
    body.replaceChildren(...rows);
  }

  function setDownload(id, name, text, type) {
    const link = element(id);
    const url = URL.createObjectURL(new Blob([text], { type }));
    state.downloads.push(url);
    link.href = url;
    link.download = name;
  }

  function renderDownloads(current) {
    for (const url of state.downloads.splice(0)) URL.revokeObjectURL(url);
    const { result, prepared } = current;
    setDownload("download-report", `kolvat-${prepared.id}.txt`, result.report, "text/plain");
    setDownload("download-rows", `kolvat-${prepared.id}-rows.csv`, rowsCsv.rowsCsv(prepared.id, result.rows), "text/csv");
    setDownload('download-soil', 'kolvat.iso', result.parameterText, 'text/plain');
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
    const currentKey = runKey(state.current.inputs);
    const runs = [...state.kept.filter((run) => runKey(run.inputs) !== currentKey), state.current];
    const names = { soil: "soils", wtd: "water tables", rain: "rains", time: "times" };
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
      label: runs.length === 1 ? run.label : varying.map((part) => run.parts[part] || "table").join(", "),
      result: run.result,
    }));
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

  function render() {
    const current = state.current;
    const { result } = current;
    element("results").hidden = false;
    element("keep").disabled = result.status !== "ok";
    element("run-status").textContent = statusText(current);
    element("warnings").replaceChildren(
      ...result.warnings.map((text) => Object.assign(document.createElement("li"), { textContent: text })),
    );
    renderSummary(result);
    const { title, runs } = pictureRuns();
    element("picture-title").textContent = title;
    const drawn = picture.draw(element("picture-plots"), element("phase-legend"), runs);
    element("picture-caption").textContent = picture.describe(runs);
    renderKept(new Map(runs.map((run, i) => [run.key, drawn.runs[i].fluxColour])));
    renderRows(result);
    element("report").textContent = result.report;
    renderDownloads(current);
  }

  // --- the address --------------------------------------------------------

  function writeAddress() {
    const fragment = address.encode({
      inputs: state.current.inputs,
      kept: state.kept.map((run) => run.inputs),
    });
    state.writtenAddress = fragment;
    history.replaceState(null, "", `#${fragment}`);
  }

  async function loadAddress() {
    const decoded = address.decode(location.hash) || { inputs: DEFAULT_INPUTS, kept: [] };
    const notices = applyInputs(decoded.inputs);
    await runForm(decoded.kept.map((inputs) => ({ inputs })));
    if (notices.length > 0) element("form-status").textContent = notices.join(" ");
  }

  // --- set-up ---------------------------------------------------------------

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
    soilSelect.addEventListener("change", () => showSoil(soilSelect.value));
    for (const radio of form.querySelectorAll('input[name="curve"]')) {
      radio.addEventListener("change", () => renderSoilFields(radio.value));
    }
    form.addEventListener("submit", (event) => {
      event.preventDefault();
      runForm(state.kept);
    });
    element("keep").addEventListener("click", () => {
      const current = state.current;
      const key = runKey(current.inputs);
      if (!state.kept.some((run) => runKey(run.inputs) === key)) state.kept.push(current);
      writeAddress();
      render();
      element("form-status").textContent = `Kept ${current.label}: change the inputs and run to compare.`;
    });
    addEventListener("hashchange", () => {
      if (location.hash.replace(/^#/, "") !== state.writtenAddress) loadAddress();
    });
    new ResizeObserver(() => picture.resize(element("picture-plots"))).observe(element("picture-plots"));
  }

  build();
  loadAddress();
})(self);

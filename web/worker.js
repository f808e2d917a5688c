// The page's worker: the engine runs here, off the page's thread, one
// request at a time in the order asked: a run, or (by kind) the input
// checks' findings of the same inputs, a run's id, its rows as rows.csv
// holds them, typed values in SI ("inSi"), theta, Kr and ksat of a soil at
// suction heads ("curves"), a storm run ("storm") and a storm table read
// as a storm file ("readStorm"). A run, a check and the curves give their
// soil as a parameter file's text (parameterText) or by its curves (soil,
// the engine's soil object), which the engine writes as a parameter file;
// a run's result holds that text. The worker's script is the engine's
// (kolvat-engine.js, which defines createKolvatEngine) followed by this
// file.
"use strict";

const engineReady = createKolvatEngine();

// The kinds that name no soil file.
const ASKED = {
  runId: (engine, m) => engine.runId(m.soil, m.wtd, m.rain, m.setim),
  rowsCsv: (engine, m) => engine.rowsCsv(m.runId, m.rows),
  inSi: (engine, m) => m.values.map(([text, kind, unit]) => engine.typedInSi(text, kind, unit)),
  readStorm: (engine, m) => engine.readStorm(m.stormTable),
};

self.onmessage = async (event) => {
  const { id, kind, soil, heads, wtd, rain, setim, numerics, tolerance, stormTable, storage } = event.data;
  try {
    const engine = await engineReady;
    if (Object.hasOwn(ASKED, kind)) {
      self.postMessage({ id, result: ASKED[kind](engine, event.data) });
      return;
    }
    let {parameterText} = event.data;
    if (parameterText === undefined) {
      const written = engine.parameterText(soil);
      if (written.error !== undefined) throw new Error(written.error);
      parameterText = written.text;
    }
    if (kind === "curves") {
      const result = engine.soilCurves(parameterText, heads);
      if (result.error !== undefined) throw new Error(result.error);
      result.ksat = engine.soilValues(parameterText).saturated_conductivity;
      self.postMessage({ id, result }, [result.theta.buffer, result.kr.buffer]);
      return;
    }
    if (kind === "check") {
      self.postMessage({ id, result: engine.check(parameterText, wtd, rain, setim) });
      return;
    }
    const start = performance.now();
    if (kind === "storm") {
      // A table of one's own is read as a storm file is; a teaching
      // storm comes as its steps.
      const steps = stormTable === undefined ? event.data : engine.readStorm(stormTable);
      if (steps.error !== undefined) throw new Error(steps.error);
      const result = engine.runStorm(
        parameterText,
        wtd,
        steps.starts,
        steps.rains,
        storage,
        numerics || "fixed",
        tolerance ?? 1e-10,
        event.data.runId,
        event.data.stormName,
      );
      result.milliseconds = performance.now() - start;
      result.parameterText = parameterText;
      const buffers = result.rows ? Object.values(result.rows).filter((c) => c.buffer).map((c) => c.buffer) : [];
      self.postMessage({ id, result }, buffers);
      return;
    }
    // numerics "converged" asks for the model's equations solved to the
    // tolerance (default 1e-10); without it, the fixed rule of the report.
    const result = numerics
      ? engine.runWith(parameterText, wtd, rain, setim, numerics, tolerance ?? 1e-10)
      : engine.run(parameterText, wtd, rain, setim);
    result.milliseconds = performance.now() - start;
    result.parameterText = parameterText;
    const { time, F, f, z } = result.rows;
    self.postMessage({ id, result }, [time.buffer, F.buffer, f.buffer, z.buffer]);
  } catch (error) {
    self.postMessage({ id, error: String((error && error.message) || error) });
  }
};

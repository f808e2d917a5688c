// The page's worker: the engine runs here, off the page's thread, one
// request at a time in the order asked: a run, or (by kind) the input
// checks' findings of the same inputs, a run's id, its rows as rows.csv
// holds them, or the soil's curves. The worker's script is the engine's
// (kolvat-engine.js, which defines createKolvatEngine) followed by this file.
"use strict";

const engineReady = createKolvatEngine();

const ASKED = {
  check: (engine, m) => engine.check(m.parameterText, m.wtd, m.rain, m.setim),
  runId: (engine, m) => engine.runId(m.soil, m.wtd, m.rain, m.setim),
  rowsCsv: (engine, m) => engine.rowsCsv(m.runId, m.rows),
  soilCurves: (engine, m) => engine.soilCurves(m.parameterText, m.wtd, m.heads),
};

self.onmessage = async (event) => {
  const { id, kind, parameterText, wtd, rain, setim } = event.data;
  try {
    const engine = await engineReady;
    if (Object.hasOwn(ASKED, kind)) {
      self.postMessage({ id, result: ASKED[kind](engine, event.data) });
      return;
    }
    const start = performance.now();
    const result = engine.run(parameterText, wtd, rain, setim);
    result.milliseconds = performance.now() - start;
    const { time, F, f, z } = result.rows;
    self.postMessage({ id, result }, [time.buffer, F.buffer, f.buffer, z.buffer]);
  } catch (error) {
    self.postMessage({ id, error: String((error && error.message) || error) });
  }
};

// The page's worker: the engine runs here, off the page's thread, one run at
// a time in the order asked. The worker's script is the engine's
// (kolvat-engine.js, which defines createKolvatEngine) followed by this file.
"use strict";

const engineReady = createKolvatEngine();

self.onmessage = async (event) => {
  const { id, parameterText, wtd, rain, setim } = event.data;
  try {
    const engine = await engineReady;
    const start = performance.now();
    const result = engine.run(parameterText, wtd, rain, setim);
    result.milliseconds = performance.now() - start;
    const { time, F, f, z } = result.rows;
    self.postMessage({ id, result }, [time.buffer, F.buffer, f.buffer, z.buffer]);
  } catch (error) {
    self.postMessage({ id, error: String((error && error.message) || error) });
  }
};

// The page's worker: the engine runs here, off the page's thread, one
// request at a time in the order asked: a run, or (kind "check") the input
// checks' findings of the same inputs. The worker's script is the engine's
// (kolvat-engine.js, which defines createKolvatEngine) followed by this file.
"use strict";

const engineReady = createKolvatEngine();

self.onmessage = async (event) => {
  const { id, kind, parameterText, wtd, rain, setim } = event.data;
  try {
    const engine = await engineReady;
    if (kind === "check") {
      self.postMessage({ id, result: engine.check(parameterText, wtd, rain, setim) });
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

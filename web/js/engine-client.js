// The engine in a worker, and a promise for each run. The worker is made
// from the text of its script, which worker-source.js gives: a page opened
// from file:// may start no worker from a file, but one from a blob.
(function (root) {
  "use strict";

  function startEngine(source) {
    const worker = new Worker(URL.createObjectURL(new Blob([source], { type: "text/javascript" })));
    const pending = new Map();
    let nextId = 1;
    worker.onmessage = (event) => {
      const { id, result, error } = event.data;
      const run = pending.get(id);
      pending.delete(id);
      if (error === undefined) run.resolve(result);
      else run.reject(new Error(error));
    };
    worker.onerror = (event) => {
      for (const run of pending.values())
        run.reject(new Error(event.message || "the engine failed to start"));
      pending.clear();
    };
    function ask(message) {
      const id = nextId++;
      return new Promise((resolve, reject) => {
        pending.set(id, { resolve, reject });
        worker.postMessage({ ...message, id });
      });
    }
    // request: {parameterText, or soil (the engine's soil object), wtd (m),
    // rain (m/s), setim (s, or undefined)}; or a storm's, {kind: "storm",
    // parameterText or soil, wtd, stormTable (a storm file's text),
    // storage (m, the depression storage)}; numerics and tolerance for
    // the converged numerics.
    const run = (request) => ask(request);
    // The engine's input checks of a request: [{severity ("error" or
    // "warning"), field (WTD, rain, setim, ksat, ...), value, text}].
    const check = (request) => ask({ ...request, kind: "check" });
    // The id the batch tool gives the run of a soil named `soil`.
    const runId = (soil, request) => ask({ ...request, soil, kind: "runId" });
    // A run's rows (as run gives them) as rows.csv holds them.
    const rowsCsv = (id, rows) => ask({ runId: id, rows, kind: "rowsCsv" });
    // theta (m3/m3) and Kr of a request's soil at suction heads (m, >= 0),
    // and its ksat (m/s): {theta, kr, ksat}, theta and kr as Float64Arrays.
    const curves = (request, heads) => ask({ ...request, heads, kind: "curves" });
    // Values typed in units, [[text, kind, unit], ...], in SI as the
    // engine converts them (null where the text or the unit is not one).
    const inSi = (values) => ask({ values, kind: "inSi" });
    // The storm table's text read as the batch tool reads a storm file:
    // {starts (s), rains (m/s)} or {error: "line N: rule", line}.
    const readStorm = (table) => ask({ stormTable: table, kind: "readStorm" });
    return { run, check, runId, rowsCsv, curves, inSi, readStorm };
  }

  (root.Kolvat = root.Kolvat || {}).engineClient = { startEngine };
})(self);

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
        worker.postMessage({ id, ...message });
      });
    }
    // request: {parameterText, or soil (the engine's soil object), wtd (m),
    // rain (m/s), setim (s, or undefined)}.
    const run = (request) => ask(request);
    // The engine's input checks of a request: [{severity ("error" or
    // "warning"), field (WTD, rain, setim, ksat, ...), value, text}].
    const check = (request) => ask({ ...request, kind: "check" });
    // theta (m3/m3) and Kr of a request's soil at suction heads (m, >= 0):
    // {theta, kr} as Float64Arrays, for drawing the curves.
    const curves = (request, heads) => ask({...request, heads, kind: 'curves'});
    return {run, check, curves};
  }

  (root.Kolvat = root.Kolvat || {}).engineClient = { startEngine };
})(self);

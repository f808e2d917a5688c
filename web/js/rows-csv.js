// The rows of a run as CSV, with the column names and SI units of the batch
// tool's rows.csv, each number in the shortest form that reads back to the
// same double.
(function (root, factory) {
  const rowsCsv = factory();
  if (typeof module === "object" && module.exports) module.exports = rowsCsv;
  else (root.Kolvat = root.Kolvat || {}).rowsCsv = rowsCsv;
})(typeof self === "object" ? self : this, function () {
  "use strict";

  const HEADER = "row,phase,time_s,F_m,f_m_s,z_m";

  function rowsCsv(rows) {
    const lines = [HEADER];
    for (let i = 0; i < rows.time.length; ++i) {
      lines.push([i + 1, rows.phase[i], rows.time[i], rows.F[i], rows.f[i], rows.z[i]].map(String).join(","));
    }
    return lines.map((line) => `${line}\n`).join("");
  }

  return { HEADER, rowsCsv };
});

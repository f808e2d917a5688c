// The rows of a run as CSV, with the columns of the batch tool's rows.csv
// (the run's id first, SI units), each number in the shortest form that
// reads back to the same double.
(function (root, factory) {
  const rowsCsv = factory();
  if (typeof module === "object" && module.exports) module.exports = rowsCsv;
  else (root.Kolvat = root.Kolvat || {}).rowsCsv = rowsCsv;
})(typeof self === "object" ? self : this, function () {
  "use strict";

  const HEADER = "id,row,phase,time_s,F_m,f_m_s,z_m";

  // `id`: the run's id, made of A-Z a-z 0-9 . _ - as the batch tool's are,
  // so that it needs no quotes.
  function rowsCsv(id, rows) {
    const lines = [HEADER];
    for (let i = 0; i < rows.time.length; ++i) {
      lines.push([id, i + 1, rows.phase[i], rows.time[i], rows.F[i], rows.f[i], rows.z[i]].map(String).join(","));
    }
    return lines.map((line) => `${line}\n`).join("");
  }

  return { HEADER, rowsCsv };
});

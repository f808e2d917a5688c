// _kolvat: the engine of kolvat for the Python package. A client of the run
// layer: runs go through its entry point, reports through its ReportWriter
// into memory, so that every number and byte is the executable's.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "python/readers.hpp"
#include "python/result_columns.hpp"
#include "python/sweep_runner.hpp"
#include "report/answered_pause.hpp"
#include "report/kolvat_console.hpp"
#include "report/report_writer.hpp"
#include "run/run.hpp"
#include "run/run_record.hpp"
#include "textio/record_sink.hpp"

namespace py = pybind11;

namespace kolvat::python {

namespace {

// How often a waiting sweep looks for a signal (Ctrl-C).
constexpr std::chrono::milliseconds signal_poll{50};

py::dict run_one(const std::string& text, double wtd, double rain, std::optional<double> setim,
                 bool search_on) {
  RunConfig config;
  config.arguments = {wtd, rain, setim};
  config.parameter_file = ParameterSource::in_memory(text);
  RunRecord result;
  RecordSink sink = RecordSink::in_memory();
  {
    py::gil_scoped_release release;
    ReportWriter report(sink, answered_pause(search_on));
    RunRecorder capture(result, &report, search_on);
    result.outcome = run(config, capture);
  }
  RowColumns rows;
  rows.add(result.rows);
  py::dict d;
  d["status"] = std::string(run_status_name(result.outcome.status()));
  d["code"] = exit_status(result.outcome);
  d["message"] = outcome_message(result.outcome);
  d["milestones"] = milestones_tuple(result.milestones);
  d["warnings"] = result.warnings;
  d["rows"] = rows.to_python();
  d["report"] = py::bytes(sink.captured());
  return d;
}

// Waits for the sweep with the GIL released, taking it back every
// `signal_poll` to let Python handle signals: Ctrl-C cancels the sweep,
// waits for the runs under way and raises KeyboardInterrupt.
void wait_for_sweep(SweepRunner& runner) {
  for (;;) {
    bool ended = false;
    {
      py::gil_scoped_release release;
      ended = runner.wait_for(signal_poll);
    }
    if (ended) break;
    if (PyErr_CheckSignals() != 0) {
      runner.cancel();
      {
        py::gil_scoped_release release;
        runner.join();
      }
      throw py::error_already_set();
    }
  }
  runner.join();
  if (runner.error()) throw std::runtime_error("sweep failed: " + *runner.error());
}

py::tuple sweep(const std::vector<std::pair<std::string, std::string>>& soils,
                std::vector<double> wtds, std::vector<double> rains,
                std::optional<std::vector<double>> setims, unsigned jobs, bool search_on) {
  SweepPlan plan;
  for (const auto& [text, name] : soils) plan.soils.push_back({text, name});
  plan.wtds = std::move(wtds);
  plan.rains = std::move(rains);
  if (setims) plan.setims = std::move(*setims);
  plan.search_on = search_on;
  if (jobs == 0) jobs = std::max(1u, std::thread::hardware_concurrency());
  SweepRunner runner(std::move(plan), jobs);
  wait_for_sweep(runner);
  const std::vector<RunRecord>& results = runner.results();
  RowColumns rows;
  std::vector<std::int64_t> counts;
  counts.reserve(results.size());
  for (const RunRecord& r : results) {
    rows.add(r.rows);
    counts.push_back(static_cast<std::int64_t>(r.rows.size()));
  }
  py::dict row_columns = rows.to_python();
  row_columns["count"] = numpy_copy(counts);
  return py::make_tuple(runs_columns(runner.plan(), results), row_columns);
}

}  // namespace

}  // namespace kolvat::python

PYBIND11_MODULE(_kolvat, m) {
  using namespace kolvat::python;
  m.doc() = "The kolvat engine; use it through the kolvat package.";
  m.def("read_parameter_file", &read_parameter_file_at, py::arg("path"),
        "Reads a parameter file: (its bytes, its values). Raises ParameterFileError.");
  m.def("check_parameter_text", &check_parameter_text, py::arg("text"), py::arg("name"),
        "Reads parameter-file text: its values. Raises ParameterFileError.");
  m.def("read_arguments", &read_argument_texts, py::arg("texts"),
        "Reads argument texts as the command line does: (wtd, rain, setim).");
  m.def("run", &run_one, py::arg("text"), py::arg("wtd"), py::arg("rain"), py::arg("setim"),
        py::arg("search_on"), "One run of a parameter file's text, with its report.");
  m.def("sweep", &sweep, py::arg("soils"), py::arg("wtds"), py::arg("rains"), py::arg("setims"),
        py::arg("jobs"), py::arg("search_on"),
        "The runs of a cartesian product on threads: (runs columns, rows columns).");
}

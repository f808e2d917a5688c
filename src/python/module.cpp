// _kolvat: the engine of kolvat for the Python package. A client of the run
// layer: runs go through its entry point, reports through its ReportWriter
// into memory, so that every number and byte is the executable's.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "numerics/floating_point_mode.hpp"
#include "report/report_writer.hpp"
#include "run/parameter_file.hpp"
#include "run/run.hpp"
#include "run/run_arguments.hpp"
#include "python/run_capture.hpp"
#include "python/run_ids.hpp"
#include "python/sweep_runner.hpp"
#include "textio/record_sink.hpp"

namespace py = pybind11;

namespace kolvat::python {

namespace {

// A depth within [0, 10) m: the parameter file is then read to its last
// record, as every run with such a depth reads it.
constexpr double checking_wtd = 1.0;
// How often a waiting sweep looks for a signal (Ctrl-C).
constexpr std::chrono::milliseconds signal_poll{50};

[[noreturn]] void raise_failure(const RunFailure& failure, const char* error_class) {
  py::object type = py::module_::import("kolvat.errors").attr(error_class);
  py::object error = type(failure.status, failure.diagnostic);
  PyErr_SetObject(type.ptr(), error.ptr());
  throw py::error_already_set();
}

py::dict parameters_dict(const ParameterFile& file) {
  const SoilParameters& s = file.soil;
  py::dict d;
  d["ksat"] = s.ksat;
  d["psif"] = s.psif;
  d["ths"] = s.ths;
  d["thr"] = s.thr;
  d["alpha"] = s.alpha;
  d["vnmvg"] = s.vnmvg;
  d["vmmvg"] = s.vmmvg;
  d["kpar"] = s.kpar;
  d["hcg"] = s.hcg;
  d["hae"] = s.hae;
  d["iswcc"] = s.iswcc;
  d["ikuns"] = s.ikuns;
  d["isat"] = file.option.isat;
  d["xsat"] = file.option.xsat;
  d["has_water_table"] = file.wtd != 999.0;
  return d;
}

// Reads the records of an open parameter file; the values of a soil.
py::dict read_records(Channel file, const char* error_class) {
  const FloatingPointModeScope mode;
  RunReceiver quiet;
  try {
    return parameters_dict(read_parameter_file(file, checking_wtd, quiet));
  } catch (const RunFailure& failure) {
    raise_failure(failure, error_class);
  }
}

py::tuple read_parameter_file_at(const std::string& path) {
  std::optional<Channel> file;
  try {
    file.emplace(Channel::open_existing(path, parameter_file_unit));
  } catch (const RunFailure& failure) {
    raise_failure(failure, "ParameterFileError");
  }
  py::dict parameters = read_records(std::move(*file), "ParameterFileError");
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return py::make_tuple(py::bytes(bytes), parameters);
}

py::dict check_parameter_text(const std::string& text, const std::string& name) {
  return read_records(Channel::in_memory(text, parameter_file_unit, name), "ParameterFileError");
}

py::tuple read_argument_texts(const std::vector<std::string>& texts) {
  const std::vector<std::string_view> views(texts.begin(), texts.end());
  RunArguments arguments;
  try {
    const FloatingPointModeScope mode;
    arguments = read_arguments(views);
  } catch (const RunFailure& failure) {
    raise_failure(failure, "ArgumentError");
  }
  py::object setim = arguments.setim ? py::object(py::float_(*arguments.setim)) : py::none();
  return py::make_tuple(arguments.wtd, arguments.rain, setim);
}

const char* status_name(RunStatus status) {
  switch (status) {
    case RunStatus::ok:
      return "ok";
    case RunStatus::no_bracket:
      return "no_bracket";
    case RunStatus::not_converged:
      return "not_converged";
    case RunStatus::read_error:
      return "read_error";
    case RunStatus::write_error:
      return "write_error";
  }
  return "unknown";
}

template <class T>
py::array_t<T> numpy_copy(const std::vector<T>& values) {
  py::array_t<T> array(static_cast<py::ssize_t>(values.size()));
  if (!values.empty()) std::memcpy(array.mutable_data(), values.data(), values.size() * sizeof(T));
  return array;
}

// Row columns of many runs, end to end; phase as one letter a row.
struct RowColumns {
  std::vector<std::int64_t> row;
  std::string phase;
  std::vector<double> time, F, f, z;

  void add(const std::vector<SolutionRow>& rows) {
    for (const SolutionRow& r : rows) {
      row.push_back(r.row);
      phase.push_back(static_cast<char>(r.phase));
      time.push_back(r.time);
      F.push_back(r.F);
      f.push_back(r.f);
      z.push_back(r.z);
    }
  }
  py::dict to_python() const {
    py::dict d;
    d["row"] = numpy_copy(row);
    d["phase"] = py::bytes(phase);
    d["time"] = numpy_copy(time);
    d["F"] = numpy_copy(F);
    d["f"] = numpy_copy(f);
    d["z"] = numpy_copy(z);
    return d;
  }
};

py::object milestones_tuple(const std::optional<Milestones>& m) {
  if (!m) return py::none();
  return py::make_tuple(m->tp, m->to, m->zsat, m->tw, m->cumfw);
}

py::dict run_one(const std::string& text, double wtd, double rain, std::optional<double> setim,
                 bool search_on) {
  RunConfig config;
  config.arguments = {wtd, rain, setim};
  config.parameter_file = ParameterSource::in_memory(text);
  CapturedRun result;
  RecordSink sink = RecordSink::in_memory();
  {
    py::gil_scoped_release release;
    ReportWriter report(sink, answered_pause(search_on));
    RunCapture capture(result, search_on, &report);
    result.end(run(config, capture));
  }
  RowColumns rows;
  rows.add(result.rows);
  py::dict d;
  d["status"] = status_name(result.status);
  d["code"] = result.code;
  d["message"] = result.message;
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

py::dict runs_table(const SweepPlan& plan, const std::vector<CapturedRun>& results) {
  std::vector<std::string> ids, statuses, messages, warnings;
  std::vector<std::int64_t> codes;
  std::vector<double> milestone_columns[5];
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::size_t index = 0;
  for (const SweepSoil& soil : plan.soils) {
    for (const double wtd : plan.wtds) {
      for (const double rain : plan.rains) {
        for (std::size_t k = 0; k < plan.times_per_column(); ++k, ++index) {
          const CapturedRun& r = results[index];
          std::optional<double> setim;
          if (!plan.setims.empty()) setim = plan.setims[k];
          ids.push_back(run_id(soil.name, wtd, rain, setim));
          statuses.emplace_back(status_name(r.status));
          codes.push_back(r.code);
          messages.push_back(r.message);
          const Milestones m = r.milestones.value_or(Milestones{nan, nan, nan, nan, nan});
          const double values[5] = {m.tp, m.to, m.zsat, m.tw, m.cumfw};
          for (int c = 0; c < 5; ++c) milestone_columns[c].push_back(values[c]);
          std::string joined;
          for (const std::string& w : r.warnings) {
            if (!joined.empty()) joined += "; ";
            joined += w;
          }
          warnings.push_back(std::move(joined));
        }
      }
    }
  }
  py::dict d;
  d["id"] = ids;
  d["status"] = statuses;
  d["code"] = numpy_copy(codes);
  d["message"] = messages;
  const char* names[5] = {"tp_s", "to_s", "zsat_m", "tw_s", "cumfw_m"};
  for (int c = 0; c < 5; ++c) d[names[c]] = numpy_copy(milestone_columns[c]);
  d["warnings"] = warnings;
  return d;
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
  const std::vector<CapturedRun>& results = runner.results();
  RowColumns rows;
  std::vector<std::int64_t> counts;
  counts.reserve(results.size());
  for (const CapturedRun& r : results) {
    rows.add(r.rows);
    counts.push_back(static_cast<std::int64_t>(r.rows.size()));
  }
  py::dict row_table = rows.to_python();
  row_table["count"] = numpy_copy(counts);
  return py::make_tuple(runs_table(runner.plan(), results), row_table);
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
  m.def("sweep", &sweep, py::arg("soils"), py::arg("wtds"), py::arg("rains"),
        py::arg("setims"), py::arg("jobs"), py::arg("search_on"),
        "The runs of a cartesian product on threads: (runs columns, rows columns).");
}

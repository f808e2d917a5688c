#include "python/result_columns.hpp"

#include <array>
#include <limits>

#include <pybind11/stl.h>

#include "python/run_ids.hpp"
#include "report/kolvat_console.hpp"

namespace py = pybind11;

namespace kolvat::python {

void RowColumns::add(const std::vector<SolutionRow>& rows) {
  for (const SolutionRow& r : rows) {
    row_.push_back(r.row);
    phase_.push_back(static_cast<char>(r.phase));
    time_.push_back(r.time);
    F_.push_back(r.F);
    f_.push_back(r.f);
    z_.push_back(r.z);
  }
}

py::dict RowColumns::to_python() const {
  py::dict d;
  d["row"] = numpy_copy(row_);
  d["phase"] = py::bytes(phase_);
  d["time"] = numpy_copy(time_);
  d["F"] = numpy_copy(F_);
  d["f"] = numpy_copy(f_);
  d["z"] = numpy_copy(z_);
  return d;
}

py::object milestones_tuple(const std::optional<Milestones>& m) {
  if (!m) return py::none();
  return py::make_tuple(m->tp, m->to, m->zsat, m->tw, m->cumfw);
}

namespace {

// A run's warning lines as runs.csv holds them.
std::string joined_warnings(const std::vector<std::string>& warnings) {
  std::string joined;
  for (const std::string& warning : warnings) {
    if (!joined.empty()) joined += "; ";
    joined += warning;
  }
  return joined;
}

}  // namespace

py::dict runs_columns(const SweepPlan& plan, const std::vector<RunRecord>& results) {
  std::vector<std::string> ids, statuses, messages, warnings;
  std::vector<std::int64_t> codes;
  constexpr std::array<const char*, 5> milestone_names{"tp_s", "to_s", "zsat_m", "tw_s", "cumfw_m"};
  std::array<std::vector<double>, 5> milestones;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (std::size_t index = 0; index < results.size(); ++index) {
    const RunRecord& r = results[index];
    const SweepPlan::Point point = plan.at(index);
    ids.push_back(run_id(point.soil.name, point.wtd, point.rain, point.setim));
    statuses.emplace_back(run_status_name(r.outcome.status()));
    codes.push_back(exit_status(r.outcome));
    messages.push_back(outcome_message(r.outcome));
    const Milestones m = r.milestones.value_or(Milestones{nan, nan, nan, nan, nan});
    const std::array<double, 5> values{m.tp, m.to, m.zsat, m.tw, m.cumfw};
    for (std::size_t c = 0; c < values.size(); ++c) milestones[c].push_back(values[c]);
    warnings.push_back(joined_warnings(r.warnings));
  }
  py::dict d;
  d["id"] = ids;
  d["status"] = statuses;
  d["code"] = numpy_copy(codes);
  d["message"] = messages;
  for (std::size_t c = 0; c < milestone_names.size(); ++c) {
    d[milestone_names[c]] = numpy_copy(milestones[c]);
  }
  d["warnings"] = warnings;
  return d;
}

}  // namespace kolvat::python

/*
 * Numbers the runs of a sweep, builds each one on demand from its index, and finds ids that would
 * clash. A non-empty list of cases replaces the product in both the count and the lookup. Nothing
 * is stored per run, so the same index gives the same run as long as the plan is unchanged.
 */
#include "python/sweep_plan.hpp"

#include <optional>
#include <unordered_map>

#include "sweep/run_id.hpp"

namespace kolvat::python {

namespace {

// An id is the soil's part and each value's, in their places, so the ids of
// a product differ when each axis names its values once.
template <class Values, class Shown>
std::optional<std::string> repeated(const char* axis, const Values& values, Shown shown) {
  std::unordered_map<std::string, std::string> given;  // id part: the value that gave it
  for (const auto& value : values) {
    const auto [name, part] = shown(value);
    // try_emplace leaves an existing entry alone, so on a clash earlier still holds the first
    // name. Two soils with different names but the same safe form get the second message; numbers
    // use one text as both name and part, so they always get the first.
    const auto [earlier, added] = given.try_emplace(part, name);
    if (added) continue;
    if (earlier->second == name) return std::string(axis) + ": " + name + " is given twice";
    return std::string(axis) + ": '" + earlier->second + "' and '" + name + "' would both be " +
           part + " in the ids";
  }
  return std::nullopt;
}

std::pair<std::string, std::string> number_shown(double value) {
  std::string part;
  append_id_number(part, value);
  return {part, part};
}

}  // namespace

std::optional<std::string> SweepPlan::duplicate_id() const {
  auto problem = repeated("soils", soils, [](const SweepSoil& soil) {
    return std::pair{soil.name, id_safe_name(soil.name)};
  });
  if (!problem) problem = repeated("wtd", wtds, number_shown);
  if (!problem) problem = repeated("rain", rains, number_shown);
  if (!problem) problem = repeated("setim", setims, number_shown);
  if (!problem && !cases.empty()) {
    std::unordered_map<std::string, std::size_t> given;  // id: the case that gave it
    // Cases may share a soil or a number, so whole ids are compared here. Positions are reported
    // from 1: a clash of indexes 0 and 2 names cases 1 and 3.
    for (std::size_t k = 0; k < cases.size() && !problem; ++k) {
      const std::string id = at(k).id;
      const auto [earlier, added] = given.try_emplace(id, k);
      if (!added) {
        problem = "cases " + std::to_string(earlier->second + 1) + " and " + std::to_string(k + 1) +
                  " would both be " + id;
      }
    }
  }
  return problem;
}

std::size_t SweepPlan::run_count() const {
  if (!cases.empty()) return cases.size();
  return soils.size() * wtds.size() * rains.size() * (setims.empty() ? 1 : setims.size());
}

SweepRun SweepPlan::at(std::size_t index) const {
  if (!cases.empty()) {
    const SweepCase& c = cases[index];
    return run_of(soils[c.soil], c.wtd, c.rain, c.setim);
  }
  // The index is taken apart from the fastest axis to the slowest, and must be below run_count().
  // With 2 soils, 3 wtds, 2 rains and 2 setims, index 17 gives setim 1 and leaves 8, then rain 0
  // and leaves 4, then wtd 1 and soil 1.
  std::optional<double> setim;
  if (!setims.empty()) {
    setim = setims[index % setims.size()];
    index /= setims.size();
  }
  const double rain = rains[index % rains.size()];
  index /= rains.size();
  const double wtd = wtds[index % wtds.size()];
  return run_of(soils[index / wtds.size()], wtd, rain, setim);
}

SweepRun SweepPlan::run_of(const SweepSoil& soil, double wtd, double rain,
                           std::optional<double> setim) const {
  SweepRun run{run_id(soil.name, wtd, rain, setim), ParameterSource{parameter_file_name, soil.text},
               RunArguments{wtd, rain, setim}, times};
  run.soil = soil.name;
  return run;
}

}  // namespace kolvat::python

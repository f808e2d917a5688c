/*
 * Numbers the runs of a sweep and builds any one of them from its index, so the product is never
 * stored as a list. The index is read as a number with one digit per axis, the last axis changing
 * fastest, and run_count is the product of the same axis sizes. Decoding takes remainders by those
 * sizes, so at needs an index below run_count(), which an empty soil, wtd or rain axis makes zero.
 * The ids are built from the values as typed, and duplicate_id finds clashes among them axis by
 * axis, or case by case.
 */
#include "python/sweep_plan.hpp"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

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
    // try_emplace leaves an existing entry alone, so on a clash `earlier` still holds the first
    // value that gave this part.
    const auto [earlier, added] = given.try_emplace(part, name);
    if (added) continue;
    // Equal names mean a repeated value; different names mean two values that only their id parts
    // make alike, so the message shows both.
    if (earlier->second == name) return std::string(axis) + ": " + name + " is given twice";
    return std::string(axis) + ": '" + earlier->second + "' and '" + name + "' would both be " +
           part + " in the ids";
  }
  return std::nullopt;
}

// A value as typed, and its part of an id.
struct TypedValue {
  double value;
  std::string_view unit;
};

// The name is for the message and sets the unit apart, as in "2 mmh"; the part is what the id
// holds, as in "2mmh".
std::pair<std::string, std::string> number_shown(TypedValue typed) {
  std::string name;
  append_id_number(name, typed.value);
  if (!typed.unit.empty()) name += " " + std::string(typed.unit);
  std::string part;
  append_id_number(part, IdNumber{typed.value, typed.unit});
  return {name, part};
}

// The values of an axis as typed: `typed` when given, else the SI ones.
std::vector<TypedValue> typed_axis(const std::vector<double>& si, const std::vector<double>& typed,
                                   std::string_view unit) {
  // The choice is made for the whole axis, and the unit goes with the typed values only.
  const std::vector<double>& values = typed.empty() ? si : typed;
  std::vector<TypedValue> made;
  made.reserve(values.size());
  for (const double value : values) made.push_back({value, typed.empty() ? "" : unit});
  return made;
}

}  // namespace

std::string storm_run_id(std::string_view soil, double wtd, std::string_view storm,
                         std::optional<double> storage) {
  std::string id = id_safe_name(soil) + "_w";
  append_id_number(id, IdNumber{wtd, ""});
  id += "_s" + id_safe_name(storm);
  // Tests whether a storage was given, not its value, so a storage of 0 still gets its _d part.
  if (storage) {
    id += "_d";
    append_id_number(id, IdNumber{*storage, ""});
  }
  return id;
}

// Covers only the two axes that storms add; duplicate_id has checked the soils and depths before
// it calls this.
std::optional<std::string> SweepPlan::duplicate_storm_id() const {
  auto problem = repeated("storms", storms, [](const SweepStorm& storm) {
    return std::pair{storm.name, id_safe_name(storm.name)};
  });
  if (!problem) {
    problem = repeated("depression_storage", typed_axis(storages, {}, {}), number_shown);
  }
  return problem;
}

SweepRun SweepPlan::storm_run_at(std::size_t index) const {
  // No storages count as one place, as in run_count, which also keeps the division below from
  // being by zero.
  const std::size_t per_storm = std::max<std::size_t>(storages.size(), 1);
  const std::size_t d = index % per_storm;
  index /= per_storm;
  // With 2 storages, 3 storms and 2 depths, index 17 gives d = 1 and leaves 8, then storm 2 and
  // leaves 2, then depth 0 and soil 1.
  const SweepStorm& storm = storms[index % storms.size()];
  index /= storms.size();
  const double wtd = wtds[index % wtds.size()];
  const SweepSoil& soil = soils[index / wtds.size()];
  std::optional<double> axis_storage;
  if (!storages.empty()) axis_storage = storages[d];
  // The rain argument is 0.0 because the storm set below carries the rain.
  SweepRun run{storm_run_id(soil.name, wtd, storm.name, axis_storage),
               ParameterSource{parameter_file_name, soil.text},
               RunArguments{wtd, 0.0, std::nullopt}, times};
  run.soil = soil.name;
  run.storm = storm.storm;
  run.storm_name = storm.name;
  // The plan's common storage applies only without a storage axis, and then the id does not show
  // it.
  run.depression_storage = axis_storage.value_or(storage);
  return run;
}

std::optional<std::string> SweepPlan::duplicate_id() const {
  auto problem = repeated("soils", soils, [](const SweepSoil& soil) {
    return std::pair{soil.name, id_safe_name(soil.name)};
  });
  if (!problem && !storms.empty()) {
    problem = repeated("wtd", typed_axis(wtds, {}, {}), number_shown);
    // Storms replace the rains and times, so those axes are not looked at.
    return problem ? problem : duplicate_storm_id();
  }
  if (!problem) problem = repeated("wtd", typed_axis(wtds, {}, {}), number_shown);
  if (!problem) {
    problem = repeated("rain", typed_axis(rains, typed.rains, typed.rain_unit), number_shown);
  }
  if (!problem) {
    problem = repeated("setim", typed_axis(setims, typed.setims, typed.time_unit), number_shown);
  }
  if (!problem && !cases.empty()) {
    std::unordered_map<std::string, std::size_t> given;  // id: the case that gave it
    for (std::size_t k = 0; k < cases.size() && !problem; ++k) {
      // Cases are no product, so whole ids are compared. The storms are empty by now, so at(k)
      // takes case k. Messages count from 1: k = 0 and k = 2 read "cases 1 and 3".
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
  if (!storms.empty()) {
    return soils.size() * wtds.size() * storms.size() * std::max<std::size_t>(storages.size(), 1);
  }
  // Empty setims still leave one run per column, while an empty soils, wtds or rains gives none.
  return soils.size() * wtds.size() * rains.size() * (setims.empty() ? 1 : setims.size());
}

SweepPlan::Numbers SweepPlan::numbers_at(std::size_t index, std::size_t& soil) const {
  if (!cases.empty()) {
    const SweepCase& c = cases[index];
    soil = c.soil;
    // A case without a typed entry falls back on its SI numbers.
    const bool typed_case = index < typed.cases.size();
    return {c.wtd, c.rain, c.setim, typed_case ? typed.cases[index].first : c.rain,
            typed_case ? typed.cases[index].second : c.setim};
  }
  // Value-initialised, so both times stay unset when the plan has no setims.
  Numbers numbers{};
  if (!setims.empty()) {
    const std::size_t t = index % setims.size();
    numbers.setim = setims[t];
    numbers.typed_setim = t < typed.setims.size() ? typed.setims[t] : setims[t];
    index /= setims.size();
  }
  const std::size_t r = index % rains.size();
  numbers.rain = rains[r];
  numbers.typed_rain = r < typed.rains.size() ? typed.rains[r] : rains[r];
  index /= rains.size();
  numbers.wtd = wtds[index % wtds.size()];
  // What is left after the faster axes is the soil, with no remainder taken, so an index past the
  // end would run off the soils.
  soil = index / wtds.size();
  return numbers;
}

std::string SweepPlan::id_of(const SweepSoil& soil, const Numbers& numbers) const {
  std::optional<IdNumber> setim;
  if (numbers.typed_setim) setim = IdNumber{*numbers.typed_setim, typed.time_unit};
  return run_id(soil.name, IdNumber{numbers.wtd, {}}, IdNumber{numbers.typed_rain, typed.rain_unit},
                setim);
}

SweepRun SweepPlan::at(std::size_t index) const {
  if (!storms.empty()) return storm_run_at(index);
  std::size_t soil_index = 0;
  const Numbers numbers = numbers_at(index, soil_index);
  const SweepSoil& soil = soils[soil_index];
  SweepRun run{id_of(soil, numbers), ParameterSource{parameter_file_name, soil.text},
               RunArguments{numbers.wtd, numbers.rain, numbers.setim}, times};
  run.soil = soil.name;
  return run;
}

}  // namespace kolvat::python

#pragma once
// The rows of a storm run from its course (storm_course.hpp): one at each
// event and one at each requested time, in time order.

#include <span>
#include <vector>

#include "infiltration/storm_course.hpp"
#include "infiltration/storm_front_model.hpp"
#include "infiltration/storm_run.hpp"

namespace kolvat {

// `front` is null for a course saturated from the start. `times` ascending.
SearchResult<std::vector<StormRow>> storm_rows(const StormCourse& course, const FrontModel* front,
                                               std::span<const double> times,
                                               double depression_storage);

}  // namespace kolvat

#pragma once
// JavaScript values of the engine's results, for the module's calls.

#include <emscripten/val.h>

#include <vector>

namespace kolvat::web {

// A field of every row as a Float64Array of its own: a view into the
// module's memory would be valid only during the call.
template <class Row>
emscripten::val float64_column(const std::vector<Row>& rows, double Row::*field) {
  std::vector<double> values;
  values.reserve(rows.size());
  for (const Row& row : rows) values.push_back(row.*field);
  return emscripten::val::global("Float64Array")
      .new_(emscripten::typed_memory_view(values.size(), values.data()));
}

}  // namespace kolvat::web

#pragma once
// The parameter file of a soil, written as the reader reads it: the soil
// constants, the water-table record, the retention and conductivity records
// of the curves' kinds (their codes and fields from the kinds'
// descriptions) and the option pair, one value per field separated by
// single blanks, each real in the shortest decimal that reads back to the
// same double. A shipped soil's values give its file back byte for byte.

#include <string>
#include <variant>

#include "run/parameter_file.hpp"

namespace kolvat {

// Why a soil has no parameter file: a curve without a record of its own,
// or a value the file can hold only with another curve.
struct [[nodiscard]] UnwritableSoil {
  std::string why;
};

// What the writer may leave out. With `optional_last`, the retention
// curve's optional last value (Brooks-Corey's hae) is left out of its
// record and of the power law's, so that the reader takes its default
// (1/alpha) as a file without it gives it; otherwise every value is written.
struct LeftOut {
  bool optional_last = false;
};

// The text of `file`'s soil, its Green-Ampt suction head and its saturated
// rate; its water-table depth is not written (a run gives it), only the
// record that says the file has one.
[[nodiscard]] std::variant<std::string, UnwritableSoil> write_parameter_file(
    const ParameterFile& file, LeftOut left_out = {});

// A real as the writer renders it: fixed from 1e-4 up to 1e16 (with ".0"
// when it has no fraction), else d.ddde-X without a padded exponent.
void append_parameter_number(std::string& out, double value);

}  // namespace kolvat

#pragma once
// The parameter file "kolvat.iso": soil constants, then the optional
// water-table, retention, conductivity and option records.

#include <string>

#include "driver/driver_values.hpp"
#include "driver/model_state.hpp"
#include "textio/console.hpp"
#include "textio/record_reader.hpp"

namespace kolvat {

inline constexpr const char* parameter_file_name = "kolvat.iso";
inline constexpr int parameter_file_unit = 7;

// Reads the parameter file into the shared records and the driver's option
// pair, writes the water-table line and the parameter warnings, and returns
// the channel, which stays open for the rest of the run. A failed read that
// is not one of the handled cases ends the run with the reader's diagnostic.
Channel read_parameter_file(ModelState& state, DriverValues& driver, Console& console,
                            const std::string& path = parameter_file_name);

// The same, from a channel already open at the first record of the file's
// contents (a file, or records held in memory). Diagnostics go where the
// channel's go.
Channel read_parameter_file(ModelState& state, DriverValues& driver, Console& console,
                            Channel file);

}  // namespace kolvat

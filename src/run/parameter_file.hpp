#pragma once
// The parameter file: soil constants, then the optional water-table,
// retention, conductivity and option records, read into the model's types.

#include <cstdint>
#include <string>
#include <variant>

#include "infiltration/saturated_rate.hpp"
#include "run/run_config.hpp"
#include "run/run_events.hpp"
#include "soil/soil.hpp"
#include "textio/record_reader.hpp"

namespace kolvat {

inline constexpr int parameter_file_unit = 7;

// The largest parameter file read: far above any real soil's few records,
// so that a path to a huge file is refused rather than read.
inline constexpr std::uint64_t parameter_file_max_bytes = 1024 * 1024;

// WTD when the file has no water-table record.
inline constexpr double wtd_without_water_table = 999.0;

// The curve records are read only for a water-table depth in [0, this) m.
inline constexpr double curve_records_max_wtd = 10.0;

struct ParameterFile {
  Soil soil;
  double green_ampt_suction_head = 0.0;  // m (psif); read, used by no equation of the model
  bool has_water_table = false;          // whether the file has a water-table record
  double wtd = 0.0;                      // m; wtd_without_water_table without a water-table record
  SaturatedRate saturated_rate;
};

// Opens the parameter file at `path` on its unit: a regular file of at
// most parameter_file_max_bytes, else a channel that has failed already
// (a FIFO or /dev/zero is refused at once, never read).
Channel open_parameter_file(const std::string& path);
// The same for a run's source: the file, or its text held in memory.
Channel open_parameter_file(const ParameterSource& source);

// Reads the parameter file from `file`, open at its first record. With a
// water-table record the depth is `command_line_wtd`, and for a depth in
// [0, 10) the curve and option records follow: the receiver is given the
// water-table line before they are read and the parameter warnings after.
// A failed read that is not one of the handled cases ends the reading with
// the reader's error.
[[nodiscard]] std::variant<ParameterFile, ReadError> read_parameter_file(Channel& file,
                                                                         double command_line_wtd,
                                                                         RunReceiver& receiver);

}  // namespace kolvat

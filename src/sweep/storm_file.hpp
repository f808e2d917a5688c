#pragma once
// A storm file: a two-column CSV of steps, each line a step's start time
// and its rain, under a header that names both columns' units, e.g.
//
//     time_s,rain_m_s          time_min,rain_mm_h
//     0,5e-6                   0,18
//     600,0                    10,0
//
// The header is time_UNIT,rain_UNIT: a time unit s, min, h or d and a rain
// unit m/s, cm/h, mm/h, mm/d or in/h written with its '/' as '_' (m_s,
// mm_h), as the result columns write units. Each number is converted to SI
// as typed_in_si converts it (one rounding, the batch's options' and the
// Python module's conversion). Lines end in LF, CR LF or CR; blank lines
// are no steps; a UTF-8 byte order mark before the header is left out.
// Everything a storm's rules refuse (storm.hpp), a header that is not one
// of these, and a line that is not two numbers are refused with the file,
// the line and the rule; a decimal comma or a semicolon is named as such.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

#include "infiltration/storm.hpp"

namespace kolvat {

// A storm file is read whole: 64 MiB holds some two million steps.
inline constexpr std::uint64_t largest_storm_file = std::uint64_t{64} << 20;

// Why a storm file is refused: the file as named, the line (from 1; 0 for
// the file as a whole) and the rule it breaks.
struct StormFileError {
  std::string file;
  std::size_t line;
  std::string rule;
};

// "FILE:LINE: rule", or "FILE: rule" for line 0, the file name escaped as
// diagnostics show one.
std::string storm_file_problem(const StormFileError& error);

// The storm the text holds, or why it holds none.
std::variant<Storm, StormFileError> read_storm_text(std::string_view text,
                                                    std::string_view file_name);
// The same of the regular file at `path`, of at most largest_storm_file
// bytes; a FIFO, a directory or a device is refused without waiting.
std::variant<Storm, StormFileError> read_storm_file(const std::filesystem::path& path);

// The header a storm file in these units has, e.g. "time_min,rain_mm_h".
std::string storm_file_header(std::string_view time_unit, std::string_view rain_unit);

}  // namespace kolvat

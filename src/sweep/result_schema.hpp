#pragma once
// The columns of a sweep's results, in one place: the table of runs (one
// line a run) and the table of rows (one line a solution row). Each column
// has its name, its unit, its meaning and the value it takes from a run; the
// batch tool's CSV headers and lines, the Python module's tables and the
// documentation of both are made from these lists. Values are in SI units,
// as the names say.
//
// An output column is added here, in one entry.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "sweep/run_result.hpp"

namespace kolvat {

enum class ColumnType : unsigned char {
  text,
  integer,
  real,    // empty where the run has no value: an empty CSV field, NaN in Python
  letter,  // one character
};

// A value of a column: nothing, a text, an integer, a real or a letter.
using Cell =
    std::variant<std::monostate, std::string_view, std::string, std::int64_t, double, char>;

// What a column of the runs table tells of its run: its id and how it
// ended, what it was asked for, or a milestone of its solution.
enum class ColumnRole : unsigned char { run, input, milestone };

struct RunColumn {
  std::string_view name;
  std::string_view unit;  // empty for none
  std::string_view meaning;
  ColumnType type;
  ColumnRole role;
  Cell (*value)(const RunResult& run);
};

struct RowColumn {
  std::string_view name;
  std::string_view unit;
  std::string_view meaning;
  ColumnType type;
  Cell (*value)(const RunResult& run, const SolutionRow& row);
};

// The columns of a storm row: a storm run's state at one of its events.
struct StormRowColumn {
  std::string_view name;
  std::string_view unit;
  std::string_view meaning;
  ColumnType type;
  Cell (*value)(const RunResult& run, const StormRow& row);
};

std::span<const RunColumn> run_columns();
// The place of the column `name` among the run columns.
std::size_t run_column_index(std::string_view name);
std::span<const RowColumn> row_columns();
// A storm run's own columns of the runs table: its storm, depression
// storage and totals, after the run columns wherever storms are run (a
// table of constant-rain runs keeps its columns). zsat_m, tw_s and cumfw_m
// of the run columns hold a storm run's front too.
std::span<const RunColumn> storm_run_columns();
// The table of storm rows.
std::span<const StormRowColumn> storm_row_columns();
// The event of a storm row as the table names it: start, step,
// ponding_start, ponding_end, storage_full, front_at_zsat, requested, end.
std::string_view storm_event_text(StormEvent event);

// The ponding case as the table names it: from_start (rain 0, the surface
// ponded at once), during_rain (the rain exceeds the saturated
// conductivity), never (all the rain infiltrates), saturated (the water
// table at the surface); nothing when the run ended before its case.
std::optional<std::string_view> ponding_case_text(const RunResult& run);

// Whether the soil ran with its file's curves, as the curves column names
// it: read, off_by_water_table (a depth outside [0, 10) m switched them
// off), none (the file has no water-table record); nothing when the file
// did not read.
std::optional<std::string_view> curves_text(const RunResult& run);

// The status of a run as the table names it: its outcome's (ok,
// no_bracket, not_converged, read_error, write_error, invalid_soil,
// not_solved), or
// failed when it could not be made.
std::string_view run_status_text(const RunResult& run);

// The warnings of a run, as its warnings column joins them: the parameter
// warnings as printed, then the texts of the input checks' findings of
// the soil and the water table that did not end it (the errors of a
// refused soil are its message).
std::vector<std::string> run_warnings(const RunResult& run);

}  // namespace kolvat

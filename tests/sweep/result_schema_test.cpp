// The result schema: the columns in their order, each with a meaning and
// the unit its name carries, and the values it takes from a run.
#include "sweep/result_schema.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>

namespace kolvat {
namespace {

template <class Columns>
std::string names(const Columns& columns) {
  std::string joined;
  for (const auto& column : columns) {
    if (!joined.empty()) joined += ',';
    joined += column.name;
  }
  return joined;
}

TEST(ResultSchema, TheColumnsInTheirOrder) {
  EXPECT_EQ(names(run_columns()), "id,status,code,message,tp_s,to_s,zsat_m,tw_s,cumfw_m,warnings");
  EXPECT_EQ(names(row_columns()), "id,row,phase,time_s,F_m,f_m_s,z_m");
  // A name carries its unit, with '_' for '/'.
  const auto check = [](const auto& column) {
    EXPECT_FALSE(column.meaning.empty()) << column.name;
    if (column.unit.empty()) return;
    std::string suffix(1, '_');
    for (const char c : column.unit) suffix += c == '/' ? '_' : c;
    EXPECT_TRUE(std::string(column.name).ends_with(suffix)) << column.name;
  };
  for (const RunColumn& column : run_columns()) check(column);
  for (const RowColumn& column : row_columns()) check(column);
}

Cell run_cell(const RunResult& run, std::string_view name) {
  for (const RunColumn& column : run_columns()) {
    if (column.name == name) return column.value(run);
  }
  ADD_FAILURE() << name;
  return {};
}

TEST(ResultSchema, TheValuesOfARun) {
  RunResult run;
  run.id = "loam";
  run.record.warnings = {"warning: vnmvg<1 !!!", "warning: alpha = 0 !!!"};
  run.record.outcome = NonConvergence{350, -0.25};
  EXPECT_EQ(std::get<std::string_view>(run_cell(run, "id")), "loam");
  EXPECT_EQ(std::get<std::string_view>(run_cell(run, "status")), "not_converged");
  EXPECT_EQ(std::get<std::int64_t>(run_cell(run, "code")), 1);
  EXPECT_EQ(std::get<std::string>(run_cell(run, "message")),
            "no convergence after 350 iterations, last step 0.25 m");
  EXPECT_TRUE(std::holds_alternative<std::monostate>(run_cell(run, "tw_s")));
  EXPECT_EQ(std::get<std::string>(run_cell(run, "warnings")),
            "warning: vnmvg<1 !!!; warning: alpha = 0 !!!");
  run.record.milestones = Milestones{1.0, 2.0, 3.0, 4.0, 5.0};
  EXPECT_EQ(std::get<double>(run_cell(run, "tw_s")), 4.0);
  // A run that could not be made.
  run.failure = "out of memory";
  EXPECT_EQ(std::get<std::string_view>(run_cell(run, "status")), "failed");
  EXPECT_EQ(std::get<std::int64_t>(run_cell(run, "code")), 1);
  EXPECT_EQ(std::get<std::string>(run_cell(run, "message")), "out of memory");
  // A failed read: its diagnostic and its number.
  run.failure.reset();
  run.record.outcome = ReadError{ReadErrorKind::file_not_found, 7, "soil/kolvat.iso"};
  EXPECT_EQ(std::get<std::int64_t>(run_cell(run, "code")), 29);
  EXPECT_EQ(std::get<std::string>(run_cell(run, "message")),
            "kolvat: severe (29): file not found, unit 7, file soil/kolvat.iso");
}

}  // namespace
}  // namespace kolvat

// The result schema: the columns in their order, each with a meaning and
// the unit its name carries, and the values it takes from a run.
#include "sweep/result_schema.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <variant>

#include "sweep/sweep.hpp"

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
  EXPECT_EQ(names(run_columns()),
            "id,soil,wtd_m,rain_m_s,setim_s,status,code,message,ponding,tp_s,to_s,zsat_m,tw_s,"
            "cumfw_m,warnings,curves,numerics,error_estimate,rel_diff_tp_s,rel_diff_to_s,"
            "rel_diff_tw_s,rel_diff_cumfw_m");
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
  EXPECT_EQ(names(storm_run_columns()),
            "storm,depression_storage_m,ponding_intervals,first_ponding_s,end_s,total_rain_m,"
            "total_F_m,total_runoff_m,end_storage_m");
  EXPECT_EQ(names(storm_row_columns()),
            "id,time_s,event,phase,rain_m_s,f_m_s,F_m,storage_m,runoff_m_s,cum_runoff_m,"
            "cum_rain_m,z_m,error_estimate");
  for (const RunColumn& column : storm_run_columns()) {
    check(column);
    EXPECT_EQ(run_column_index(column.name), run_columns().size()) << "one name, one column";
  }
  for (const StormRowColumn& column : storm_row_columns()) check(column);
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

// A storm run's summary comes from its run: the front's milestones in the
// run columns, its storm, totals and ponding in its own; a run of constant
// rain leaves those empty, and a storm run that ended early too.
TEST(ResultSchema, TheValuesOfAStormRun) {
  const auto storm_cell = [](const RunResult& run, std::string_view name) -> Cell {
    for (const RunColumn& column : storm_run_columns()) {
      if (column.name == name) return column.value(run);
    }
    ADD_FAILURE() << name;
    return {};
  };
  RunResult constant;
  constant.record.milestones = Milestones{1.0, 2.0, 3.0, 4.0, 5.0};
  for (const RunColumn& column : storm_run_columns()) {
    EXPECT_EQ(column.value(constant), Cell{}) << column.name;
  }
  RunResult run;
  run.storm = StormRecord{"storms/block.csv", 0.002, std::nullopt};
  run.record.milestones = Milestones{1.0, 2.0, 3.0, 4.0, 5.0};  // never a storm run's
  EXPECT_EQ(std::get<std::string_view>(storm_cell(run, "storm")), "storms/block.csv");
  EXPECT_EQ(std::get<double>(storm_cell(run, "depression_storage_m")), 0.002);
  for (const char* name : {"zsat_m", "tw_s", "cumfw_m"}) {
    EXPECT_EQ(run_cell(run, name), Cell{}) << name;
  }
  EXPECT_EQ(storm_cell(run, "ponding_intervals"), Cell{});
  StormRun solved;
  solved.rows = {
      {0.0, StormEvent::start, Phase::rain_limited, 1e-5, 1e-5, 0, 0, 0, 0, 0, 0},
      {900.0, StormEvent::end, Phase::ponded, 0, 2e-6, 0.006, 0.001, 0, 0.002, 0.009, 0.1}};
  solved.ponding = {{300.0, 1200.0, 0.003, 0.007, 0.002}, {2000.0, NAN, 0.008, 0.0, 0.0}};
  solved.zsat = 0.8;
  solved.tw = NAN;
  solved.cumfw = NAN;
  solved.totals = {0.009, 0.006, 0.002, 0.001};
  run.storm->run = solved;
  EXPECT_EQ(std::get<double>(run_cell(run, "zsat_m")), 0.8);
  EXPECT_EQ(run_cell(run, "tw_s"), Cell{});  // NaN: not reached within the run
  EXPECT_EQ(run_cell(run, "cumfw_m"), Cell{});
  EXPECT_EQ(std::get<std::int64_t>(storm_cell(run, "ponding_intervals")), 2);
  EXPECT_EQ(std::get<double>(storm_cell(run, "first_ponding_s")), 300.0);
  EXPECT_EQ(std::get<double>(storm_cell(run, "end_s")), 900.0);
  EXPECT_EQ(std::get<double>(storm_cell(run, "total_rain_m")), 0.009);
  EXPECT_EQ(std::get<double>(storm_cell(run, "total_F_m")), 0.006);
  EXPECT_EQ(std::get<double>(storm_cell(run, "total_runoff_m")), 0.002);
  EXPECT_EQ(std::get<double>(storm_cell(run, "end_storage_m")), 0.001);
  const StormRow& end = solved.rows.back();
  const auto row = storm_row_columns();
  EXPECT_EQ(std::get<std::string_view>(row[2].value(run, end)), "end");
  EXPECT_EQ(std::get<char>(row[3].value(run, end)), 'B');
  EXPECT_EQ(std::get<double>(row[7].value(run, end)), 0.001);   // storage_m
  EXPECT_EQ(std::get<double>(row[10].value(run, end)), 0.009);  // cum_rain_m
}

// The inputs and the ponding case of real runs, one of each case, made by a
// sweep: tp and to exist where the surface ponds, and are then the run's
// milestones (0 when ponded from the start); elsewhere they are empty, while
// the other milestones stay.
TEST(ResultSchema, TheInputsAndThePondingCaseOfRealRuns) {
  struct Case {
    double wtd;
    double rain;
    std::optional<double> setim;
    const char* ponding;
    bool ponds;
  };
  const Case cases[] = {
      {1.5, 0.0, std::nullopt, "from_start", true},
      {1.5, 5e-6, 3600.0, "during_rain", true},
      {1.5, 1e-9, std::nullopt, "never", false},
      {0.0, 5e-6, std::nullopt, "saturated", false},
  };
  Sweep sweep({});
  for (const Case& c : cases) {
    SweepRun run{
        "r", ParameterSource::file(std::string(KOLVAT_SOURCE_DIR) + "/examples/loam/kolvat.iso"),
        RunArguments{c.wtd, c.rain, c.setim}};
    run.soil = "example:loam";
    const RunResult result = sweep.make(run);
    ASSERT_TRUE(result.ok()) << c.ponding;
    const Milestones& m = *result.record.milestones;
    EXPECT_EQ(std::get<std::string_view>(run_cell(result, "soil")), "example:loam");
    EXPECT_EQ(std::get<double>(run_cell(result, "wtd_m")), c.wtd);
    EXPECT_EQ(std::get<double>(run_cell(result, "rain_m_s")), c.rain);
    const Cell setim = run_cell(result, "setim_s");
    if (c.setim) {
      EXPECT_EQ(std::get<double>(setim), *c.setim);
    } else {
      EXPECT_TRUE(std::holds_alternative<std::monostate>(setim));
    }
    EXPECT_EQ(std::get<std::string_view>(run_cell(result, "ponding")), c.ponding);
    for (const auto& [name, value] : {std::pair{"tp_s", m.tp}, std::pair{"to_s", m.to}}) {
      const Cell cell = run_cell(result, name);
      if (c.ponds) {
        EXPECT_EQ(std::get<double>(cell), value) << c.ponding << ' ' << name;
      } else {
        EXPECT_TRUE(std::holds_alternative<std::monostate>(cell)) << c.ponding << ' ' << name;
        EXPECT_EQ(value, 0.0) << "the report's value";
      }
    }
    EXPECT_EQ(std::get<double>(run_cell(result, "tw_s")), m.tw);
    if (std::string_view(c.ponding) == "from_start") {
      EXPECT_EQ(m.tp + m.to, 0.0);
    }
    if (std::string_view(c.ponding) == "during_rain") {
      EXPECT_GT(m.tp, 0.0);
    }
  }
  // Arguments that did not read leave the numbers empty; the soil stays.
  SweepRun bad{"bad", ParameterSource::file("loam/kolvat.iso"),
               ReadError{ReadErrorKind::syntax_error, 1, "command line", {1, 2, "x"}}};
  bad.soil = "loam";
  const RunResult failed = sweep.make(bad);
  EXPECT_EQ(std::get<std::string_view>(run_cell(failed, "soil")), "loam");
  for (const char* name : {"wtd_m", "rain_m_s", "ponding", "tp_s"}) {
    EXPECT_TRUE(std::holds_alternative<std::monostate>(run_cell(failed, name))) << name;
  }
}

}  // namespace
}  // namespace kolvat

namespace kolvat {
namespace {

// Whether a soil ran with its curves is a column of its own, not only the
// text of a warning: a deep water table switches them off, a file without a
// water-table record has none, a file that does not read says nothing.
TEST(ResultSchema, TheCurvesColumnSaysWhetherTheSoilRanWithItsCurves) {
  const std::string loam =
      "2.888888888888889e-6 0.0889 0.43 0.078 0.0 0.0\n1.5\n1 0.078 3.6 1.56 0.358974358974359\n"
      "1 0.358974358974359\n1 1.0\n";
  struct Case {
    std::string text;
    double wtd;
    Cell curves;
  };
  const Case cases[] = {
      {loam, 1.5, std::string_view("read")},
      {loam, 0.0, std::string_view("read")},
      {loam, 10.0, std::string_view("off_by_water_table")},
      {loam, 12.0, std::string_view("off_by_water_table")},
      {loam, -1.5, std::string_view("read")},  // a single time takes the depth's magnitude
      {"2.9e-6 0.0889 0.43 0 0 0\n", 1.5, std::string_view("none")},
      {"2.9e-6 0.0889 abc\n", 1.5, std::monostate{}},
  };
  for (const Case& c : cases) {
    const RunResult run =
        record_run({{c.wtd, 5e-6, 3600.0}, ParameterSource::in_memory(c.text)}, RecordOptions{});
    EXPECT_EQ(run_cell(run, "curves"), c.curves) << c.text << " at " << c.wtd;
  }
}

}  // namespace
}  // namespace kolvat

// Whole runs on shipped example soils, in process: a run that reuses the
// terms kept at zsat prints exactly what a run that computes every
// evaluation in full prints, and it does reuse them.

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "driver/driver_values.hpp"
#include "driver/milestones.hpp"
#include "driver/model_state.hpp"
#include "driver/parameter_file.hpp"
#include "driver/solution_table.hpp"
#include "textio/console.hpp"

namespace kolvat {
namespace {

struct Outcome {
  std::string report;
  SaturatedZoneTerms kept;  // what the table ended with
};

// `kolvat 1.5 rain` (setim < 0) or `kolvat 1.5 rain setim`, in process. With
// `reuse` off the kept terms are dropped after the summary, so that the
// table computes every evaluation in full.
Outcome run_in_process(const std::string& soil, double rain, double setim, bool reuse) {
  ModelState state;
  DriverValues driver;
  Console console = Console::capturing();
  driver.mode = setim < 0.0 ? RunMode::table : RunMode::single_time;
  driver.setim = setim;
  driver.command_line_wtd = 1.5;
  state.gapar.rain = rain;
  read_parameter_file(state, driver, console,
                      std::string(KOLVAT_SOURCE_DIR) + "/examples/" + soil + "/kolvat.iso");
  compute_milestones(state, driver, console);
  if (!reuse) state.zsat_terms = SaturatedZoneTerms{};
  write_solution_table(state, driver, console);
  return {console.captured(), state.zsat_terms};
}

class ReusedTermsRun : public ::testing::TestWithParam<std::tuple<const char*, double, double>> {};

TEST_P(ReusedTermsRun, PrintsWhatTheFullComputationPrints) {
  const auto [soil, rain, setim] = GetParam();
  const Outcome reusing = run_in_process(soil, rain, setim, true);
  const Outcome full = run_in_process(soil, rain, setim, false);
  EXPECT_EQ(reusing.report, full.report);
  EXPECT_FALSE(full.kept.zsat.has_value());
  // Every one of these runs has a ponded row, and the tables under rain
  // start with rain-limited rows: the kept terms were there to be reused.
  EXPECT_TRUE(reusing.kept.ponded_time.has_value());
  EXPECT_TRUE(reusing.kept.capacity.has_value());
  if (rain > 0.0 && setim < 0.0) {
    EXPECT_TRUE(reusing.kept.held_water.has_value());
  }
}

constexpr double table = -1.0;

INSTANTIATE_TEST_SUITE_P(ExampleSoils, ReusedTermsRun,
                         ::testing::Values(std::tuple{"loam", 5e-6, table},
                                           std::tuple{"loam", 0.0, table},
                                           std::tuple{"loam", 5e-6, 36000.0},
                                           std::tuple{"brooks-corey-loam", 5e-6, table},
                                           std::tuple{"brooks-corey-loam", 0.0, table},
                                           std::tuple{"gardner-loam", 5e-6, table},
                                           std::tuple{"gardner-loam", 0.0, table}));

}  // namespace
}  // namespace kolvat

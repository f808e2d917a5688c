// The storm run's entry point: it reads a soil's file as a run does and
// gives the storm run of that column, refuses options that cannot run with
// their rule and nothing run, reports a file that cannot be read, and
// leaves the caller's floating-point mode as it found it.
#include "run/storm_entry.hpp"

#include <gtest/gtest.h>

#include <cfenv>
#include <string>
#include <vector>

#include "support/example_parameters.hpp"
#include "support/recording_receiver.hpp"

namespace kolvat {
namespace {

using kolvat::testing::RecordingReceiver;

std::string loam_file() {
  return std::string(KOLVAT_SOURCE_DIR) + "/examples/loam/kolvat.iso";
}

// Each step is a start time in seconds and the rain rate from then on, so a rate of 0 ends a
// burst: 2e-5 m/s for 1800 s brings 0.036 m, and 3e-5 m/s from 7200 s to 9000 s brings 0.054 m.
// std::get throws if from_steps gives anything but a Storm.
Storm two_bursts() {
  return std::get<Storm>(
      Storm::from_steps({{0.0, 2e-5}, {1800.0, 0.0}, {7200.0, 3e-5}, {9000.0, 0.0}}));
}

// The depth of 1.5 m must stay equal to the one the direct run below reads its parameters with, or
// the two runs would describe different columns.
StormConfig loam_storm(StormOptions options = {}) {
  return {1.5, ParameterSource::file(loam_file()), two_bursts(), std::move(options)};
}

TEST(StormEntry, RunsTheColumnOfTheFile) {
  StormOptions options;
  // One time in the first burst, one in the dry spell and one in the second burst; the end lies
  // 1800 s after the rain stops.
  options.output_times = {600.0, 3600.0, 8000.0};
  options.end = 10800.0;
  RecordingReceiver receiver;
  const StormRunOutcome outcome = run_storm(loam_storm(options), receiver);
  ASSERT_TRUE(outcome.outcome.ok());
  ASSERT_TRUE(outcome.run);

  const ParameterFile parameters = testing::example_parameters("loam", 1.5);
  // This overload takes the column itself, so it gives the reference without going through the
  // entry point.
  const SearchResult<StormRun> direct = run_storm(SoilColumn(parameters.soil, parameters.wtd),
                                                  two_bursts(), parameters.saturated_rate, options);
  ASSERT_FALSE(direct.stopped());
  ASSERT_EQ(outcome.run->rows.size(), direct.value().rows.size());
  for (std::size_t k = 0; k < direct.value().rows.size(); ++k) {
    // Compared exactly, not within a tolerance: the same inputs must go through the same
    // arithmetic.
    EXPECT_EQ(outcome.run->rows[k].F, direct.value().rows[k].F) << k;
    EXPECT_EQ(outcome.run->rows[k].cum_runoff, direct.value().rows[k].cum_runoff) << k;
  }
  EXPECT_EQ(outcome.run->ponding.size(), 2u);  // each burst ponds the loam
}

TEST(StormEntry, RefusesOptionsThatCannotRunWithTheirRule) {
  struct Bad {
    StormOptions options;
    const char* option;
    const char* rule;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The rules count the requested times from 1: in {60, 30} it is time 2 that goes back. The NaN
  // end of the first three cases brings no finding of its own.
  const Bad cases[] = {
      {{-0.001, {}, nan},
       "depression_storage",
       "the depression storage must be a finite number at least 0"},
      {{0.0, {60.0, 30.0}, nan},
       "output_times",
       "the requested time 2 is earlier than the one before"},
      {{0.0, {-1.0}, nan},
       "output_times",
       "the requested time 1 must be a finite number at least 0"},
      {{0.0, {600.0}, 300.0}, "end", "the end is before the last requested time"},
  };
  for (const Bad& c : cases) {
    RecordingReceiver receiver(false, true);  // a receiver that would run on
    const StormRunOutcome outcome = run_storm(loam_storm(c.options), receiver);
    EXPECT_EQ(outcome.outcome.status(), RunStatus::invalid_soil) << c.rule;
    EXPECT_FALSE(outcome.run) << c.rule;
    // Stops the test here if there is no finding, since the lines below index the first one.
    ASSERT_EQ(receiver.findings.size(), 1u) << c.rule;
    EXPECT_EQ(receiver.findings[0].field, c.option);
    EXPECT_EQ(receiver.findings[0].rule, c.rule);
    EXPECT_EQ(receiver.findings[0].severity, Severity::error);
  }
}

TEST(StormEntry, AFileThatCannotBeReadEndsTheRunAsARunReportsIt) {
  RecordingReceiver receiver;
  StormConfig config = loam_storm();
  config.parameter_file = ParameterSource::file(loam_file() + ".missing");
  const StormRunOutcome outcome = run_storm(config, receiver);
  EXPECT_EQ(outcome.outcome.status(), RunStatus::read_error);
  EXPECT_FALSE(outcome.run);
}

TEST(StormEntry, KeepsTheCallersRoundingAndGivesTheSameRunUnderIt) {
  StormOptions options;
  options.output_times = {900.0, 8100.0};
  RecordingReceiver receiver;
  const StormRunOutcome nearest = run_storm(loam_storm(options), receiver);
  ASSERT_TRUE(nearest.run);
  const int caller = std::fegetround();
  // If the mode could not be set, both runs would round alike and the comparison would prove
  // nothing.
  ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
  const StormRunOutcome upward = run_storm(loam_storm(options), receiver);
  EXPECT_EQ(std::fegetround(), FE_UPWARD);
  // Restored before the next ASSERT, which returns on failure and would leave later tests rounding
  // upward.
  std::fesetround(caller);
  ASSERT_TRUE(upward.run);
  ASSERT_EQ(upward.run->rows.size(), nearest.run->rows.size());
  for (std::size_t k = 0; k < nearest.run->rows.size(); ++k) {
    EXPECT_EQ(upward.run->rows[k].F, nearest.run->rows[k].F) << k;
  }
}

}  // namespace
}  // namespace kolvat

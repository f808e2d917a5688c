// A run prepared once serves many times: the rows of solve_rows for several
// setim values on one prepared run are those of separate single-time runs,
// and a table's rows are those of a whole run. Prepared runs are values:
// one copied keeps giving the same rows.
#include "run/run.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/recording_receiver.hpp"

namespace kolvat {
namespace {

using kolvat::testing::RecordingReceiver;

std::uint64_t bits(double x) {
  return std::bit_cast<std::uint64_t>(x);
}

void expect_same_row(const SolutionRow& a, const SolutionRow& b) {
  EXPECT_EQ(a.row, b.row);
  EXPECT_EQ(a.phase, b.phase);
  EXPECT_EQ(bits(a.time), bits(b.time));
  EXPECT_EQ(bits(a.F), bits(b.F));
  EXPECT_EQ(bits(a.f), bits(b.f));
  EXPECT_EQ(bits(a.z), bits(b.z));
}

RunConfig example(const std::string& soil, double rain, std::optional<double> setim) {
  return {
      {1.5, rain, setim},
      ParameterSource::file(std::string(KOLVAT_SOURCE_DIR) + "/examples/" + soil + "/kolvat.iso")};
}

struct Example {
  const char* soil;
  double rain;
  std::vector<double> times;  // before ponding, ponded, front at the water table
};

const Example examples[] = {
    {"loam", 5e-6, {2038.0, 3.342e4, 7.846e4}},     {"loam", 0.0, {600.0, 3.342e4, 7.846e4}},
    {"brooks-corey-loam", 5e-6, {500.0, 2e4, 2e5}}, {"sand", 2e-4, {25.6, 2891.0, 7162.0}},
    {"clay", 5e-6, {5.114, 1.35e4, 3.373e4}},
};

TEST(PreparedRun, SeveralTimesGiveTheRowsOfSeparateSingleTimeRuns) {
  for (const Example& e : examples) {
    SCOPED_TRACE(std::string(e.soil) + " rain " + std::to_string(e.rain));
    RecordingReceiver preparing;
    const Preparation preparation = prepare_run(example(e.soil, e.rain, std::nullopt), preparing);
    ASSERT_TRUE(preparation.solution);
    EXPECT_EQ(preparing.events.back(), "summary");
    for (const double t : e.times) {
      RecordingReceiver shared;
      const RunOutcome outcome = solve_rows(*preparation.solution, t, shared);
      RecordingReceiver separate;
      (void)run(example(e.soil, e.rain, t), separate);
      EXPECT_EQ(outcome.status(), RunStatus::ok);
      ASSERT_EQ(shared.rows.size(), 1u) << t;
      ASSERT_EQ(separate.rows.size(), 1u) << t;
      expect_same_row(shared.rows[0], separate.rows[0]);
    }
  }
}

TEST(PreparedRun, ATableAfterSingleTimesIsTheTableOfAWholeRun) {
  RecordingReceiver preparing;
  const Preparation preparation = prepare_run(example("loam", 5e-6, std::nullopt), preparing);
  ASSERT_TRUE(preparation.solution);
  RecordingReceiver ignored;
  (void)solve_rows(*preparation.solution, 3.342e4, ignored);
  const ColumnSolution copy = *preparation.solution;
  RecordingReceiver table;
  (void)solve_rows(copy, std::nullopt, table);
  RecordingReceiver whole;
  (void)run(example("loam", 5e-6, std::nullopt), whole);
  ASSERT_EQ(table.rows.size(), whole.rows.size());
  for (std::size_t i = 0; i < table.rows.size(); ++i) expect_same_row(table.rows[i], whole.rows[i]);
}

// The milestones keep the ponded travel time to zsat for the rows; rows
// from a model that computes it again at every evaluation are the same.
TEST(PreparedRun, KeptTravelTimeGivesTheRowsOfTheFullComputation) {
  for (const double rain : {5e-6, 0.0}) {
    RecordingReceiver preparing;
    const Preparation preparation = prepare_run(example("loam", rain, std::nullopt), preparing);
    ASSERT_TRUE(preparation.solution);
    const ColumnSolution& kept = *preparation.solution;
    // The loam's saturated-phase rate is the default rule.
    const ColumnSolution full(
        MilestoneSolution{
            kept.ponding_case(), kept.milestones(),
            InfiltrationModel(kept.model().column(), kept.model().zsat(), std::nullopt)},
        kept.rain(), SaturatedRate{});
    RecordingReceiver a;
    RecordingReceiver b;
    (void)solve_rows(kept, std::nullopt, a);
    (void)solve_rows(full, std::nullopt, b);
    ASSERT_EQ(a.rows.size(), b.rows.size());
    for (std::size_t i = 0; i < a.rows.size(); ++i) expect_same_row(a.rows[i], b.rows[i]);
  }
}

TEST(PreparedRun, NothingToPrepareWhenTheRunEndsBeforeItsRows) {
  RecordingReceiver receiver;
  const Preparation preparation = prepare_run(
      {{1.5, 5e-6, std::nullopt},
       ParameterSource::file(std::string(KOLVAT_SOURCE_DIR) + "/tests/golden/soils/nan-alpha.iso")},
      receiver);
  EXPECT_FALSE(preparation.solution);
  EXPECT_EQ(preparation.outcome.status(), RunStatus::not_converged);
}

}  // namespace
}  // namespace kolvat

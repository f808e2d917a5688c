// The events of a run, given to a recording receiver: they come in the
// order of the report, with the values the report shows, and the outcome
// returned says how the run ended.
#include "run/run.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "support/recording_receiver.hpp"

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace kolvat {
namespace {

using kolvat::testing::RecordingReceiver;
using Events = std::vector<std::string>;

std::string source_file(const std::string& relative) {
  return std::string(KOLVAT_SOURCE_DIR) + "/" + relative;
}

RunConfig config(const std::string& soil_file, double wtd, double rain,
                 std::optional<double> setim = std::nullopt) {
  return {{wtd, rain, setim}, ParameterSource::file(source_file(soil_file))};
}

constexpr const char* loam = "examples/loam/kolvat.iso";

struct OrderCase {
  const char* name;
  RunConfig config;
  Events events;
  RunStatus status;
};

void PrintTo(const OrderCase& c, std::ostream* out) {
  *out << c.name;
}

class RunEvents : public ::testing::TestWithParam<OrderCase> {};

TEST_P(RunEvents, ComeInTheOrderOfTheReport) {
  const OrderCase& c = GetParam();
  RecordingReceiver receiver;
  const RunOutcome outcome = run(c.config, receiver);
  EXPECT_EQ(receiver.collapsed(), c.events);
  EXPECT_EQ(outcome.status(), c.status);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RunEvents,
    ::testing::Values(OrderCase{"rain_table",
                                config(loam, 1.5, 5e-6),
                                {"water_table", "rainfall", "summary", "table_begins", "row x210"},
                                RunStatus::ok},
                      OrderCase{"ponded_table",
                                config(loam, 1.5, 0.0),
                                {"water_table", "rainfall", "special_case", "summary",
                                 "table_begins", "row x210"},
                                RunStatus::ok},
                      OrderCase{"water_table_at_surface",
                                config(loam, 0.0, 5e-6),
                                {"water_table", "rainfall", "special_case", "summary",
                                 "table_begins", "row x210"},
                                RunStatus::ok},
                      OrderCase{"single_time",
                                config(loam, 1.5, 5e-6, 2038.0),
                                {"water_table", "rainfall", "summary", "table_begins", "row"},
                                RunStatus::ok},
                      // No water-table record: no curves, no water-table line.
                      OrderCase{"without_curves",
                                config("tests/golden/soils/constants-only.iso", 1.5, 5e-6),
                                {"rainfall", "summary", "table_begins", "row x210"},
                                RunStatus::ok},
                      // A negative time: the search's ends bracket nothing; the receiver
                      // here answers to stop.
                      OrderCase{
                          "missing_bracket",
                          config(loam, 1.5, 5e-6, -100.0),
                          {"water_table", "rainfall", "summary", "table_begins", "missing_bracket"},
                          RunStatus::no_bracket},
                      // The checks' findings once the file is read: here a NaN alpha,
                      // which the receiver runs; and a water table whose curves are not
                      // read.
                      OrderCase{"not_converged",
                                config("tests/golden/soils/nan-alpha.iso", 1.5, 5e-6),
                                {"water_table", "input_findings", "rainfall", "not_converged"},
                                RunStatus::not_converged},
                      OrderCase{"deep_water_table",
                                config(loam, 12.0, 5e-6),
                                {"input_findings", "rainfall", "summary", "table_begins",
                                 "row x210"},
                                RunStatus::ok},
                      OrderCase{"missing_file",
                                config("no-such-directory/kolvat.iso", 1.5, 5e-6),
                                {},
                                RunStatus::read_error}));

// A receiver that will not run a soil with an error ends the run after the
// file's warnings, before anything of the report that the soil makes; a
// warning alone never ends a run.
TEST(RunEvents, AReceiverMayRefuseASoilThatBreaksARule) {
  RecordingReceiver refusing(false, false);
  const RunOutcome refused = run(config("tests/golden/soils/nan-alpha.iso", 1.5, 5e-6), refusing);
  EXPECT_EQ(refusing.collapsed(), (Events{"water_table", "input_findings"}));
  ASSERT_EQ(refused.status(), RunStatus::invalid_soil);
  const auto& errors = std::get<InvalidSoil>(refused.cause()).errors;
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].text(), "alpha = nan 1/m: not a finite number");
  EXPECT_EQ(refusing.findings.size(), 1u);

  RecordingReceiver deep(false, false);
  EXPECT_EQ(run(config(loam, 12.0, 0.0), deep).status(), RunStatus::ok);
  ASSERT_EQ(deep.findings.size(), 1u);
  EXPECT_EQ(deep.findings[0].severity, Severity::warning);
}

TEST(RunEvents, TheRowsOfATableInOrder) {
  RecordingReceiver receiver;
  (void)run(config(loam, 1.5, 5e-6), receiver);
  ASSERT_EQ(receiver.rows.size(), 210u);
  for (std::size_t i = 0; i < receiver.rows.size(); ++i) {
    const SolutionRow& r = receiver.rows[i];
    EXPECT_EQ(r.row, static_cast<int>(i) + 1);
    if (i == 0) continue;
    const SolutionRow& before = receiver.rows[i - 1];
    EXPECT_GT(r.time, before.time) << r.row;
    EXPECT_GE(r.F, before.F) << r.row;
    EXPECT_GE(static_cast<char>(r.phase), static_cast<char>(before.phase)) << r.row;
  }
  // Rain that ponds: rain-limited rows, then ponded ones, then the front at zsat.
  EXPECT_EQ(receiver.rows.front().phase, Phase::rain_limited);
  EXPECT_EQ(receiver.rows.back().phase, Phase::saturated);
  // Before ponding all the rain enters: F = rain * t.
  const SolutionRow& first = receiver.rows.front();
  EXPECT_DOUBLE_EQ(first.F, 5e-6 * first.time);
  EXPECT_EQ(first.f, 5e-6);
}

TEST(RunEvents, TheValuesOfTheEvents) {
  RecordingReceiver receiver;
  (void)run(config(loam, 1.5, 5e-6, 2038.0), receiver);
  EXPECT_EQ(receiver.water_tables, std::vector<double>{1.5});
  EXPECT_EQ(receiver.rain, 5e-6);
  ASSERT_TRUE(receiver.milestones);
  const Milestones& m = *receiver.milestones;
  EXPECT_GT(m.tp, 2038.0);  // this time is before ponding
  EXPECT_EQ(m.zsat, 1.5);   // van Genuchten: no air-entry head
  EXPECT_GT(m.tw, m.tp);
  ASSERT_EQ(receiver.rows.size(), 1u);
  EXPECT_EQ(receiver.rows[0].time, 2038.0);
  EXPECT_EQ(receiver.rows[0].phase, Phase::rain_limited);
}

TEST(RunEvents, APondedRunNamesItsSpecialCase) {
  RecordingReceiver ponded;
  (void)run(config(loam, 1.5, 0.0), ponded);
  EXPECT_EQ(ponded.special, SpecialCase::ponded_from_start);
  RecordingReceiver at_surface;
  (void)run(config(loam, 0.0, 5e-6), at_surface);
  EXPECT_EQ(at_surface.special, SpecialCase::water_table_at_surface);
}

// Answered to search on, the run goes on past the missing bracket; the
// bracket shows the search's ends and its incoming estimate.
TEST(RunEvents, AMissingBracketAnsweredToSearchOn) {
  RecordingReceiver receiver(true);
  const RunOutcome outcome = run(config(loam, 1.5, 5e-6, -100.0), receiver);
  ASSERT_EQ(receiver.brackets.size(), 1u);
  EXPECT_EQ(receiver.brackets[0].x1, 0.0);
  EXPECT_EQ(receiver.brackets[0].x2, 1.5);
  EXPECT_EQ(receiver.brackets[0].incoming_root, 0.0);
  EXPECT_EQ(receiver.collapsed(), (Events{"water_table", "rainfall", "summary", "table_begins",
                                          "missing_bracket", "row"}));
  EXPECT_EQ(outcome.status(), RunStatus::ok);
}

TEST(RunEvents, ANonConvergenceCarriesTheSearchesLastStep) {
  RecordingReceiver receiver;
  (void)run(config("tests/golden/soils/nan-alpha.iso", 1.5, 5e-6), receiver);
  ASSERT_TRUE(receiver.nonconvergence);
  EXPECT_EQ(receiver.nonconvergence->iterations, 350);
  EXPECT_TRUE(std::isnan(receiver.nonconvergence->last_step));
}

TEST(RunEvents, AFailedReadIsTheOutcomeWithItsDiagnostic) {
  RecordingReceiver receiver;
  const RunConfig bad{{1.5, 5e-6, std::nullopt},
                      ParameterSource::in_memory("2.8e-6 0.08 abc 0 0 0\n", "soil.iso")};
  const RunOutcome outcome = run(bad, receiver);
  ASSERT_EQ(outcome.status(), RunStatus::read_error);
  const ReadError& error = std::get<ReadError>(outcome.cause());
  EXPECT_EQ(error.kind, ReadErrorKind::syntax_error);
  EXPECT_TRUE(receiver.events.empty());
  EXPECT_EQ(error.diagnostic(),
            "kolvat: severe (59): syntax error in a free-form value, unit 7, file soil.iso, "
            "record 1, column 13, at 'abc'");
}

// A receiver whose output fails once it has been given `events` events.
class FailingOutput : public RecordingReceiver {
 public:
  explicit FailingOutput(std::size_t given) : events_before_failure_(given) {}
  std::optional<WriteError> output_error() const override {
    if (events.size() < events_before_failure_) return std::nullopt;
    return WriteError{6, "stdout", 28};
  }

 private:
  std::size_t events_before_failure_;
};

// The run ends at once with the receiver's failed output, which came before
// anything the run would meet later: a missing bracket, a non-convergence or
// a read failure.
TEST(RunEvents, AFailedOutputEndsTheRunAtOnce) {
  struct Case {
    RunConfig config;
    std::size_t events;  // before the output fails
    Events given;
  };
  const Case cases[] = {
      {config(loam, 1.5, 5e-6),
       7,
       {"water_table", "rainfall", "summary", "table_begins", "row x3"}},
      {config(loam, 1.5, 5e-6), 0, {"water_table"}},
      {config(loam, 1.5, 5e-6, -100.0), 3, {"water_table", "rainfall", "summary"}},
      {config(loam, 1.5, 5e-6, -100.0), 4, {"water_table", "rainfall", "summary", "table_begins"}},
      {config("tests/golden/soils/nan-alpha.iso", 1.5, 5e-6),
       3,
       {"water_table", "input_findings", "rainfall"}},
      {config("tests/golden/soils/syntax-in-record-3.iso", 1.5, 5e-6), 0, {"water_table"}},
  };
  for (const Case& c : cases) {
    FailingOutput receiver(c.events);
    const RunOutcome outcome = run(c.config, receiver);
    EXPECT_EQ(outcome.status(), RunStatus::write_error) << c.events;
    EXPECT_EQ(receiver.collapsed(), c.given) << c.events;
  }
}

#if defined(__SSE2__)
// A run sets its own floating-point mode and gives the caller's back: the
// control bits come back as they were (the sticky exception flags, bits 0
// to 5, may have been raised by the run).
TEST(RunEvents, TheCallersFloatingPointModeComesBack) {
  constexpr unsigned int exception_flags = 0x3F;
  constexpr unsigned int denormals_are_zero = 0x0040;
  const unsigned int saved = _mm_getcsr();
  const unsigned int caller = saved & ~(_MM_FLUSH_ZERO_ON | denormals_are_zero);
  _mm_setcsr(caller);
  RecordingReceiver receiver;
  (void)run(config(loam, 1.5, 5e-6, 3.342e4), receiver);
  const unsigned int after = _mm_getcsr();
  _mm_setcsr(saved);
  EXPECT_EQ(after & ~exception_flags, caller & ~exception_flags);
  EXPECT_EQ(receiver.rows.size(), 1u);
}
#endif

}  // namespace
}  // namespace kolvat

// The converged numerics against an independent solution of the same
// equations: tools/reference/converged_reference.py solves them with
// mpmath at 30 digits for every shipped soil, water table and rain of
// converged_reference.tsv. Every milestone and row agrees within the
// tolerance and within the run's own error estimate.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "run/run.hpp"
#include "support/recording_receiver.hpp"

namespace kolvat {
namespace {

using kolvat::testing::RecordingReceiver;

struct ReferenceRow {
  double time;
  char phase;
  double F, f, z;
};

struct ReferenceCase {
  std::string soil;
  double wtd;
  double rain;
  double tp, to, zsat, tw, cumfw;
  std::vector<ReferenceRow> rows;
};

std::vector<ReferenceCase> reference_cases() {
  std::ifstream in(std::string(KOLVAT_SOURCE_DIR) + "/tests/infiltration/converged_reference.tsv");
  std::vector<ReferenceCase> cases;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string soil, kind;
    double wtd = 0.0, rain = 0.0;
    fields >> soil >> wtd >> rain >> kind;
    if (kind == "milestones") {
      ReferenceCase c{soil, wtd, rain, 0.0, 0.0, 0.0, 0.0, 0.0, {}};
      fields >> c.tp >> c.to >> c.zsat >> c.tw >> c.cumfw;
      cases.push_back(c);
    } else {
      ReferenceRow row{};
      fields >> row.time >> row.phase >> row.F >> row.f >> row.z;
      cases.back().rows.push_back(row);
    }
  }
  return cases;
}

RunConfig converged(const ReferenceCase& c, std::optional<double> setim, double tolerance) {
  RunConfig config{{c.wtd, c.rain, setim},
                   ParameterSource::file(std::string(KOLVAT_SOURCE_DIR) + "/examples/" + c.soil +
                                         "/kolvat.iso")};
  config.numerics = {Numerics::converged, tolerance};
  return config;
}

// The reference reads the parameter files' decimals at 30 digits, the runs
// their nearest doubles: the two problems differ by about 1e-16 in every
// parameter, which moves the solution by up to a few 1e-15.
constexpr double reference_parameters = 64.0 * std::numeric_limits<double>::epsilon();

// The converged value within the tolerance and within the estimate of the
// reference value (beside the difference of the parameters).
void expect_close(double value, double reference, double estimate, double tolerance,
                  const std::string& what) {
  const double error = std::abs(value - reference) / std::abs(reference);
  if (reference == 0.0) {
    EXPECT_EQ(value, 0.0) << what;
    return;
  }
  EXPECT_LE(error, tolerance) << what << ": " << value << " against " << reference;
  EXPECT_LE(error, estimate + reference_parameters)
      << what << ": error " << error << ", estimate " << estimate;
}

class EstimateReceiver : public RecordingReceiver {
 public:
  void numerics(Numerics n, std::optional<double> error) override {
    used = n;
    estimate = error;
  }
  Numerics used = Numerics::fixed;
  std::optional<double> estimate;
};

void check_case(const ReferenceCase& c, double tolerance) {
  const std::string name = c.soil + " WTD " + std::to_string(c.wtd) + " rain " +
                           std::to_string(c.rain) + " tol " + std::to_string(tolerance);
  EstimateReceiver table;
  const RunOutcome outcome = run(converged(c, std::nullopt, tolerance), table);
  ASSERT_TRUE(outcome.ok()) << name << ": " << static_cast<int>(outcome.status());
  ASSERT_EQ(table.used, Numerics::converged);
  ASSERT_TRUE(table.estimate);
  ASSERT_TRUE(table.milestones);
  const Milestones& m = *table.milestones;
  const double estimate = *table.estimate;
  expect_close(m.tp, c.tp, estimate, tolerance, name + " tp");
  expect_close(m.to, c.to, estimate, tolerance, name + " to");
  expect_close(m.zsat, c.zsat, estimate, tolerance, name + " zsat");
  expect_close(m.tw, c.tw, estimate, tolerance, name + " tw");
  expect_close(m.cumfw, c.cumfw, estimate, tolerance, name + " cumfw");
  for (const ReferenceRow& r : c.rows) {
    EstimateReceiver single;
    ASSERT_TRUE(run(converged(c, r.time, tolerance), single).ok()) << name << " t " << r.time;
    ASSERT_EQ(single.rows.size(), 1u);
    const SolutionRow& row = single.rows.front();
    const std::string at = name + " t " + std::to_string(r.time);
    EXPECT_EQ(static_cast<char>(row.phase), r.phase) << at;
    const double row_estimate = std::max(row.error_estimate, *single.estimate);
    expect_close(row.F, r.F, row_estimate, tolerance, at + " F");
    expect_close(row.f, r.f, row_estimate, tolerance, at + " f");
    expect_close(row.z, r.z, row_estimate, tolerance, at + " z");
  }
}

TEST(ConvergedReference, EveryCaseAgreesWithinTheToleranceAndTheEstimate) {
  const std::vector<ReferenceCase> cases = reference_cases();
  ASSERT_GE(cases.size(), 20u);
  for (const ReferenceCase& c : cases) check_case(c, default_tolerance);
}

// Looser tolerances cost less and keep their promise; the tightest is met
// where it can be, a failure with its cause where it cannot.
TEST(ConvergedReference, EveryToleranceKeepsItsPromise) {
  const std::vector<ReferenceCase> cases = reference_cases();
  for (const double tolerance : {1e-3, 1e-6, 1e-8, 1e-12}) {
    for (std::size_t k = 0; k < cases.size(); k += 7) check_case(cases[k], tolerance);
  }
}

}  // namespace
}  // namespace kolvat

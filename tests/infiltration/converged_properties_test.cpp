// The converged numerics' own properties: the capillary drive of the front
// path against its closed forms, tp rising with the water table for every
// shipped soil, the tolerance's range, and failures with their cause.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "infiltration/front_path.hpp"
#include "run/parameter_file.hpp"
#include "run/run.hpp"
#include "support/recording_receiver.hpp"
#include "textio/record_reader.hpp"

namespace kolvat {
namespace {

using kolvat::testing::RecordingReceiver;

std::string example_file(const std::string& soil) {
  return std::string(KOLVAT_SOURCE_DIR) + "/examples/" + soil + "/kolvat.iso";
}

Soil example_soil(const std::string& soil, double wtd) {
  RunReceiver quiet;
  Channel file = open_parameter_file(ParameterSource::file(example_file(soil)));
  return std::get<ParameterFile>(read_parameter_file(file, wtd, quiet)).soil;
}

std::vector<std::string> shipped_soils() {
  std::vector<std::string> soils;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(KOLVAT_SOURCE_DIR) + "/examples")) {
    if (std::filesystem::exists(entry.path() / "kolvat.iso")) {
      soils.push_back(entry.path().filename().string());
    }
  }
  std::sort(soils.begin(), soils.end());
  return soils;
}

FrontPath path_of(const SoilColumn& column) {
  PathResult path = FrontPath::build(column, {1e-13, 4});
  EXPECT_TRUE(std::holds_alternative<FrontPath>(path));
  return std::get<FrontPath>(std::move(path));
}

// Sf(z) = |hae| + (u^(1 - l k) - |hae|^(1 - l k)) / ((1 - l k) alpha^(l k)) for
// Brooks-Corey with the power law (u = W - z > |hae|, l k != 1), and
// (1 - exp(-k u)) / k for the Gardner exponential.
TEST(FrontPathClosedForms, TheCapillaryDriveOfBrooksCoreyAndOfGardner) {
  const double wtd = 4.0;
  const Soil bc = example_soil("brooks-corey-loam", wtd);
  const auto& retention = std::get<BrooksCorey>(bc.retention);
  const double hae = retention.air_entry_head;
  const double lk = retention.pore_size_index * std::get<PowerLaw>(bc.conductivity).exponent;
  const SoilColumn bc_column(bc, wtd);
  const FrontPath bc_path = path_of(bc_column);
  const Soil gardner = example_soil("gardner-loam", wtd);
  const double k = std::get<GardnerExponential>(gardner.conductivity).alpha;
  const SoilColumn gardner_column(gardner, wtd);
  const FrontPath gardner_path = path_of(gardner_column);
  for (const double z : {1e-3, 0.1, 1.0, 2.5, 3.8}) {
    const double u = wtd - z;
    const double bc_drive = hae + (std::pow(u, 1.0 - lk) - std::pow(hae, 1.0 - lk)) /
                                      ((1.0 - lk) * std::pow(retention.alpha, lk));
    EXPECT_NEAR(bc_path.capillary_drive(z), bc_drive, 1e-13 * bc_drive) << z;
    const double gardner_drive = (1.0 - std::exp(-k * u)) / k;
    EXPECT_NEAR(gardner_path.capillary_drive(z), gardner_drive, 1e-13 * gardner_drive) << z;
    // The capacity and the ponded time's derivative follow from the drive.
    EXPECT_DOUBLE_EQ(bc_path.capacity(z), bc_column.ksat() * (1.0 + bc_drive / z));
  }
  // The inverses give back their depths.
  for (const double z : {0.01, 0.5, 2.0, 3.5}) {
    EXPECT_NEAR(bc_path.depth_for_infiltration(bc_path.infiltration(z)), z, 1e-13 * z);
    EXPECT_NEAR(bc_path.depth_for_ponded_time(bc_path.ponded_time(z)), z, 1e-12 * z);
  }
}

double converged_tp(const std::string& soil, double wtd, double rain) {
  RecordingReceiver events;
  RunConfig config{{wtd, rain, std::nullopt}, ParameterSource::file(example_file(soil))};
  config.numerics.numerics = Numerics::converged;
  const Preparation prepared = prepare_run(config, events);
  EXPECT_TRUE(prepared.outcome.ok()) << soil << " " << wtd;
  return events.milestones ? events.milestones->tp : NAN;
}

// The fixed rule's tp falls with a deeper water table at many steps (a
// sawtooth of its one rule across the kink); the equations' does not.
TEST(ConvergedProperties, TimeToPondingRisesWithTheWaterTable) {
  for (const std::string& soil : shipped_soils()) {
    const double rain = 3.0 * example_soil(soil, 1.0).saturated_conductivity;
    double previous = 0.0;
    for (int step = 6; step <= 190; ++step) {  // 0.3 m to 9.5 m
      const double wtd = 0.05 * step;
      const double tp = converged_tp(soil, wtd, rain);
      EXPECT_GE(tp, previous) << soil << " at WTD " << wtd;
      previous = tp;
    }
  }
}

RunOutcome converged_run(const ParameterSource& source, double tolerance, double rain = 5e-6) {
  RecordingReceiver events;
  RunConfig config{{1.5, rain, std::nullopt}, source};
  config.numerics = {Numerics::converged, tolerance};
  return run(config, events);
}

std::string cause(const RunOutcome& outcome) {
  return std::get<UnsolvedEquations>(outcome.cause()).cause;
}

TEST(ConvergedProperties, ATolerancePastItsRangeIsRefused) {
  const ParameterSource loam = ParameterSource::file(example_file("loam"));
  for (const double tolerance : {1e-15, 0.0, -1e-6, 2e-3, 1.0, std::nan("")}) {
    const RunOutcome outcome = converged_run(loam, tolerance);
    ASSERT_EQ(outcome.status(), RunStatus::not_solved) << tolerance;
    EXPECT_NE(cause(outcome).find("is outside [1e-14, 1e-3]"), std::string::npos);
  }
  for (const double tolerance : {1e-14, 1e-3}) EXPECT_TRUE(converged_run(loam, tolerance).ok());
}

// A curve that is not a number (Brooks-Corey with a negative alpha) ends
// the run as not_solved, naming where; the fixed rule runs on its NaN.
TEST(ConvergedProperties, EquationsThatCannotBeSolvedEndWithTheirCause) {
  const ParameterSource nan_curve = ParameterSource::in_memory(
      "3.6666666666666666e-6 0.0889 0.463 0.027 0.0 0.0\n1.5\n2 0.027 -8.97 0.22 0.1115\n"
      "2 12.09 -8.97 0.1115\n1 1.0\n");
  const RunOutcome outcome = converged_run(nan_curve, 1e-10);
  ASSERT_EQ(outcome.status(), RunStatus::not_solved);
  EXPECT_NE(cause(outcome).find("is not a finite number at the head"), std::string::npos)
      << cause(outcome);
}

}  // namespace
}  // namespace kolvat

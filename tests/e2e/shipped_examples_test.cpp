// Every shipped example soil, run as a user would: the table in both rain
// regimes and a single-time row. The table must be physically sound, and its
// cumulative infiltration must equal the water stored behind the front,
// computed here independently from the soil's closed-form retention curve.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/report.hpp"
#include "support/kolvat_process.hpp"

namespace kolvat::testing {
namespace {

namespace fs = std::filesystem;

const fs::path examples_dir = fs::path(KOLVAT_SOURCE_DIR) / "examples";
constexpr double wtd = 1.5;  // m, the water table of every run here

std::vector<std::string> example_names() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(examples_dir)) {
    if (fs::exists(entry.path() / "kolvat.iso")) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The retention curve of an example file, read with plain stream parsing.
struct Retention {
  double ths = 0, thr = 0, alpha = 0, n = 0, m = 0, hae = 0;
  int code = 0;

  double theta(double h) const {
    if (code == 1) return thr + (ths - thr) * std::pow(1.0 + std::pow(alpha * h, n), -m);
    if (h <= hae) return ths;
    return thr + (ths - thr) * std::pow(alpha * h, -n);
  }
};

Retention read_retention(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::vector<std::vector<double>> records;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::vector<double> values;
    for (double v; fields >> v;) values.push_back(v);
    records.push_back(values);
  }
  Retention r;
  r.ths = records[0][2];
  r.code = static_cast<int>(records[2][0]);
  r.thr = records[2][1];
  r.alpha = records[2][2];
  r.n = records[2][3];
  if (r.code == 1) r.m = records[2][4];
  if (r.code == 2) r.hae = records[2].size() > 4 ? records[2][4] : 1.0 / r.alpha;
  if (records[3][0] == 2) r.hae = records[3].size() > 3 ? records[3][3] : 1.0 / records[3][2];
  return r;
}

// Water taken up when the front stands at z: ths * z less the water the
// wetted layer held at the start (composite Simpson rule, fine steps).
double stored_behind_front(const Retention& r, double z) {
  const int steps = 20000;
  const double a = wtd - z;
  const double h = z / steps;
  double sum = r.theta(a) + r.theta(wtd);
  for (int i = 1; i < steps; ++i) sum += (i % 2 ? 4.0 : 2.0) * r.theta(a + i * h);
  return r.ths * z - sum * h / 3.0;
}

class ShippedExample : public ::testing::TestWithParam<std::string> {
 protected:
  Report run(std::initializer_list<std::string> args) {
    const ProgramResult result = run_program(examples_dir / GetParam(), args);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    return parse_report(result.out);
  }
};

void expect_sound_table(const Report& report, const Retention& retention, double rain) {
  ASSERT_EQ(report.rows.size(), 210u);
  const double zsat_cm = (wtd - retention.hae) * 100.0;
  const TableRow* previous = nullptr;
  for (const TableRow& row : report.rows) {
    const auto& [t, F, f, z] = row.values;
    EXPECT_GT(f, 0.0) << row.text;
    if (rain > 0) {
      EXPECT_LE(f, rain * 360000.0 + 1e-4) << row.text;
    }
    EXPECT_GE(z, 0.0) << row.text;
    EXPECT_LE(z, zsat_cm + 1e-4) << row.text;
    if (previous != nullptr) {
      EXPECT_GT(t, previous->values[0] - 1e-4);
      EXPECT_GE(F, previous->values[1]) << row.text;
      EXPECT_GE(z, previous->values[3]) << row.text;
    }
    // Before the front reaches the saturated zone, F is the water stored
    // behind it.
    if (z < zsat_cm - 1e-3) {
      const double stored_cm = stored_behind_front(retention, z / 100.0) * 100.0;
      EXPECT_NEAR(F, stored_cm, 2e-3 + 1e-4 * F) << row.text;
    }
    previous = &row;
  }
}

TEST_P(ShippedExample, RainTableIsSound) {
  const Retention retention = read_retention(examples_dir / GetParam() / "kolvat.iso");
  const Report report = run({"1.5", "5e-6"});
  EXPECT_EQ(report.summary[0], " Water table depth at (m): 1.500");
  expect_sound_table(report, retention, 5e-6);
}

TEST_P(ShippedExample, InitialPondingTableIsSound) {
  const Retention retention = read_retention(examples_dir / GetParam() / "kolvat.iso");
  const Report report = run({"1.5", "0"});
  EXPECT_EQ(report.summary[1], " Rainfall intensity (m/s)=  0.000000000000000E+000");
  EXPECT_EQ(report.summary[2], " Initial ponding at surface");
  expect_sound_table(report, retention, 0.0);
}

TEST_P(ShippedExample, SingleTimeRowMatchesTheFirstTableRow) {
  // The first table row is at t = dt with the search starting at 0, exactly
  // as a single-time run at that time.
  const Report table = run({"1.5", "5e-6"});
  ASSERT_EQ(table.rows.size(), 210u);
  const double tw = summary_value(table.summary[5], 26, 0);
  const double dt = std::max(tw / 200.0, 0.001);
  char setim[64];
  std::snprintf(setim, sizeof setim, "%.17g", dt);
  const Report single = run({"1.5", "5e-6", setim});
  ASSERT_EQ(single.rows.size(), 1u);
  EXPECT_EQ(single.rows[0].text, table.rows[0].text);
  EXPECT_EQ(single.summary, table.summary);
}

TEST(LoamSingleTime, RowsBeforeDuringAndAfterPonding) {
  // tp is about 4075 s and tw about 62766 s for this loam under 5e-6 m/s.
  const fs::path loam = examples_dir / "loam";
  auto row_at = [&](const std::string& setim) {
    const ProgramResult result = run_program(loam, {"1.5", "5e-6", setim});
    EXPECT_EQ(result.status, 0);
    const Report report = parse_report(result.out);
    EXPECT_EQ(report.rows.size(), 1u);
    return report.rows.empty() ? TableRow{} : report.rows[0];
  };
  const TableRow before = row_at("3600");
  EXPECT_EQ(before.text.substr(0, 36), table_row(3600.0, 3600.0 * 5e-6, 5e-6, 0).substr(0, 36));
  const TableRow during = row_at("20000");
  EXPECT_LT(during.values[2], 1.8);  // the capacity, below the rain
  EXPECT_GT(during.values[1], 1.8);  // more than the rain of the first hour
  EXPECT_LT(during.values[3], 150.0);
  const TableRow after = row_at("70000");
  EXPECT_EQ(after.text.substr(24), "      0.0312    150.0000");  // 0.02 * WTD * ksat
  EXPECT_GT(after.values[1], during.values[1]);
}

std::string test_name_of(const ::testing::TestParamInfo<std::string>& example) {
  std::string name = example.param;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(Examples, ShippedExample, ::testing::ValuesIn(example_names()),
                         test_name_of);

}  // namespace
}  // namespace kolvat::testing

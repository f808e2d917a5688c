// Run ids: the soil's name made safe, then each number in its shortest form
// without '+'.
#include "sweep/run_id.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace kolvat {
namespace {

TEST(RunId, NameAndNumbersAsTheBatchToolsGridWritesThem) {
  EXPECT_EQ(run_id("loam", 1.5, 5e-6, std::nullopt), "loam_w1.5_r5e-06");
  EXPECT_EQ(run_id("loam", 1.0, 0.0, 2e5), "loam_w1_r0_t2e05");
  EXPECT_EQ(run_id("brooks-corey sand", -1.5, 1e-05, 0.5), "brooks-corey_sand_w-1.5_r1e-05_t0.5");
  EXPECT_EQ(run_id("a/b", 1.0 / 3.0, 1e300, std::nullopt), "a_b_w0.3333333333333333_r1e300");
  for (const char c : run_id("s\xC3\xA4nd", 1.0, 1.0, 1.0)) EXPECT_TRUE(is_id_character(c)) << c;
}

// Numbers as typed: six significant digits, as %g rounds them, and the
// unit they were typed in, so that ids stay short and say what was asked.
TEST(RunId, TypedNumbersShowTheirUnitInSixDigits) {
  EXPECT_EQ(run_id("loam", IdNumber{1.5, {}}, IdNumber{2, "mm/h"}, IdNumber{6, "h"}),
            "loam_w1.5_r2mmh_t6h");
  EXPECT_EQ(run_id("loam", IdNumber{1.0 / 3.0, {}}, IdNumber{5e-6, {}}, std::nullopt),
            "loam_w0.333333_r5e-06");
  EXPECT_EQ(run_id("sand", IdNumber{0.5, {}}, IdNumber{2e-4, {}}, IdNumber{2e5, "min"}),
            "sand_w0.5_r2e-04_t2e05min");
  // Rounded as %g rounds, carrying into the next digit.
  std::string shown;
  append_id_number(shown, IdNumber{0.9999996, {}});
  EXPECT_EQ(shown, "1");
  shown.clear();
  append_id_number(shown, IdNumber{5.555555555555555e-07, "in/h"});
  EXPECT_EQ(shown, "5.55556e-07inh");
}

}  // namespace
}  // namespace kolvat

// Typed values in SI: the double nearest the typed decimal's exact value in
// SI, rounded once, against values worked out with exact fractions.
#include "sweep/unit_conversions.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

#include "numerics/floating_point_mode.hpp"

namespace kolvat {
namespace {

Unit unit(std::string_view name) {
  if (auto rain = find_unit(rain_units(), name)) return *rain;
  return *find_unit(time_units(), name);
}

TEST(TypedInSi, IsTheTypedDecimalsExactValueRoundedOnce) {
  struct Case {
    std::string_view text;
    std::string_view unit;
    double si;
  };
  for (const Case& c : {
           // 0.3 / 3.6e6 of the double 0.3 rounds twice, to ...333e-08.
           Case{"0.3", "mm/h", 8.333333333333334e-08},
           Case{"-0.3", "mm/h", -8.333333333333334e-08},
           Case{"2", "mm/h", 5.555555555555555e-07},
           Case{"18", "mm/h", 5e-06},
           Case{"1.8", "cm/h", 5e-06},
           Case{"3.6D-3", "mm/h", 1e-09},
           Case{"12", "mm/d", 1.3888888888888888e-07},
           Case{"1", "in/h", 7.055555555555556e-06},
           Case{"0.7", "in/h", 4.938888888888889e-06},
           Case{" 5e-6 ", "m/s", 5e-06},
           Case{"55.55555555555556", "h", 200000.00000000003},
           Case{"0.1", "min", 6.0},
           Case{"0.1", "h", 360.0},
           Case{"1.5", "d", 129600.0},
           Case{"1e-310", "mm/h", 2.777778e-317},  // a subnormal, rounded once
           Case{"1e-320", "mm/h", 0.0},
           Case{"0", "in/h", 0.0},
       }) {
    const std::optional<double> si = typed_in_si(c.text, unit(c.unit));
    ASSERT_TRUE(si.has_value()) << c.text << " " << c.unit;
    EXPECT_EQ(*si, c.si) << c.text << " " << c.unit;
    // The run's floating-point mode does not change it.
    const FloatingPointModeScope mode;
    EXPECT_EQ(typed_in_si(c.text, unit(c.unit)), si) << c.text << " " << c.unit;
  }
}

TEST(TypedInSi, RefusesWhatIsNotOneNumberAndKeepsTheSpecialValues) {
  for (const std::string_view text : {"", "abc", "1 2", "1e", "1e400"}) {
    EXPECT_FALSE(typed_in_si(text, unit("mm/h")).has_value()) << text;
  }
  EXPECT_EQ(typed_in_si("inf", unit("mm/h")), std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(*typed_in_si("nan", unit("h"))));
  // A text the command line's reader reads otherwise is converted from
  // the number it read.
  EXPECT_EQ(typed_in_si("0.3", 0.5, unit("mm/h"), rain_in_si), 0.5 / 3.6e6);
  EXPECT_EQ(typed_in_si("0.3", 0.3, unit("mm/h"), rain_in_si), 8.333333333333334e-08);
}

}  // namespace
}  // namespace kolvat

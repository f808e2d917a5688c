#pragma once
// Texts the tests expect, in one place: the usage text and records joined
// with the build's line end.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "textio/record_sink.hpp"

namespace kolvat::testing {

// The name of the running test, for its scratch directory.
inline std::string current_test_name() {
  return ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

// The records, each followed by the build's line end.
inline std::string lines(std::initializer_list<std::string_view> records) {
  std::string bytes;
  for (std::string_view record : records) {
    bytes += record;
    bytes += line_end;
  }
  return bytes;
}

// The eleven records of the usage text.
inline std::string usage_text() {
  return lines({" ", "Name:    kolvat",
                "         (Calculate soil infiltration under shallow water table conditions",
                "         using Salvucci/Chu algorithm)", "Usage:   kolvat WTD rain (setim)",
                "Options: WTD: water table depth (m)",
                "         rain: rainfall intensity (m/s), if 0 initial ponding",
                "         setim: if present, time (s) to print solution",
                "Version: 1.0 for Unix -Jun. 2017", "Credits: the kolvat developers", " "});
}

}  // namespace kolvat::testing

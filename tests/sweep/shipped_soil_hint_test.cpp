// The hint for a bare name that is a shipped soil's.

#include "sweep/shipped_soil_hint.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace kolvat {
namespace {

TEST(ShippedSoilHint, SuggestsTheShippedSoilThatAMissingPathEndsIn) {
  const std::vector<std::filesystem::path> folders = {"/nonexistent", KOLVAT_SOURCE_EXAMPLES};
  const std::filesystem::path here = std::filesystem::current_path();
  // In an empty folder of its own, where no soil of these names is.
  const std::filesystem::path empty = std::filesystem::temp_directory_path() /
                                      ("kolvat-hint-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(empty);
  std::filesystem::current_path(empty);
  struct Case {
    std::string soil;
    std::optional<std::string> hint;
  };
  const Case cases[] = {
      {"loam", "did you mean example:loam?"},
      {"examples/loam", "did you mean example:loam?"},
      {"examples/sandy-loam/", "did you mean example:sandy-loam?"},
      {"loam/kolvat.iso", "did you mean example:loam?"},
      {"peat", std::nullopt},                    // no shipped soil of that name
      {"example:loam", std::nullopt},            // already the shipped soil
      {"..", std::nullopt},                      // exists
      {std::string("lo\0am", 5), std::nullopt},  // no file name
      {std::string(KOLVAT_SOURCE_EXAMPLES) + "/loam", std::nullopt},  // exists
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shipped_soil_hint(c.soil, folders), c.hint) << c.soil;
  }
  std::filesystem::current_path(here);
  std::filesystem::remove(empty);
}

}  // namespace
}  // namespace kolvat

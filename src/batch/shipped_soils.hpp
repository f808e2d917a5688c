#pragma once
// Soils shipped with kolvat, named in a manifest as example:NAME (the
// folder examples/NAME): found where kolvat-batch is installed
// (PREFIX/share/kolvat/examples, beside PREFIX/bin), else in the source tree
// it was built from.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kolvat::batch {

inline constexpr const char* shipped_soil_prefix = "example:";

// The parameter file of a soil named example:NAME, empty when no shipped soil
// has that name; nothing when `soil` is not such a name.
std::optional<std::string> shipped_soil_file(const std::string& soil);

// The folders that hold the shipped soils, in the order they are looked in:
// beside the installed executable first, then the source tree's.
std::vector<std::filesystem::path> shipped_soil_folders();

}  // namespace kolvat::batch

#pragma once
// Soils shipped with kolvat, named in a manifest as example:NAME (the
// folder examples/NAME): found where kolvat-batch is installed
// (PREFIX/share/kolvat/examples, beside PREFIX/bin), else in the source tree
// it was built from.

#include <optional>
#include <string>

namespace kolvat::batch {

inline constexpr const char* shipped_soil_prefix = "example:";

// The parameter file of a soil named example:NAME, empty when no shipped soil
// has that name; nothing when `soil` is not such a name.
std::optional<std::string> shipped_soil_file(const std::string& soil);

}  // namespace kolvat::batch

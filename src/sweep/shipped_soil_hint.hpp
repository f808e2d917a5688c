#pragma once
// The hint for a soil that names nothing but is the name of a shipped soil:
// `loam` (or `examples/loam`, `loam/kolvat.iso`) typed outside the source
// tree, where `example:loam` was meant. The batch tool and the Python module
// add it to their "does not exist" messages, each with the folders where
// its own shipped soils are.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kolvat {

// "did you mean example:NAME?" when `soil` names no file or folder, its
// last name (without a trailing kolvat.iso) is NAME, and one of
// `example_folders` holds NAME/kolvat.iso; nothing otherwise.
std::optional<std::string> shipped_soil_hint(
    std::string_view soil, std::span<const std::filesystem::path> example_folders);

}  // namespace kolvat

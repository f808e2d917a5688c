#include "sweep/shipped_soil_hint.hpp"

#include <algorithm>
#include <system_error>

#include "sweep/run_id.hpp"

namespace kolvat {

namespace {

namespace fs = std::filesystem;

// The name a soil path ends in: its last part, or the one before a final
// kolvat.iso; empty when that is no plain name (a shipped soil's name is
// made of id characters).
std::string last_name(std::string_view soil) {
  fs::path path = fs::path(std::string(soil)).lexically_normal();
  if (!path.has_filename()) path = path.parent_path();  // a trailing separator
  if (path.filename() == "kolvat.iso") path = path.parent_path();
  std::string name = path.filename().string();
  if (name.empty() || name.front() == '.' ||
      !std::all_of(name.begin(), name.end(), is_id_character)) {
    return {};
  }
  return name;
}

}  // namespace

std::optional<std::string> shipped_soil_hint(std::string_view soil,
                                             std::span<const fs::path> example_folders) {
  if (soil.empty() || soil.find('\0') != std::string_view::npos || soil.starts_with("example:")) {
    return std::nullopt;
  }
  std::error_code error;
  if (fs::symlink_status(fs::path(std::string(soil)), error).type() != fs::file_type::not_found) {
    return std::nullopt;
  }
  const std::string name = last_name(soil);
  if (name.empty()) return std::nullopt;
  for (const fs::path& folder : example_folders) {
    if (fs::is_regular_file(folder / name / "kolvat.iso", error)) {
      return "did you mean example:" + name + "?";
    }
  }
  return std::nullopt;
}

}  // namespace kolvat

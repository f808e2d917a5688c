#include "batch/shipped_soils.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "sweep/run_id.hpp"

namespace kolvat::batch {

namespace {

namespace fs = std::filesystem;

// Where the shipped soils are: beside the installed executable first, so
// that an installed kolvat-batch uses the soils installed with it.
std::vector<fs::path> shipped_soil_folders() {
  std::vector<fs::path> folders;
  std::error_code error;
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (!error) folders.push_back(executable.parent_path() / KOLVAT_EXAMPLES_FROM_BINDIR);
  folders.emplace_back(KOLVAT_SOURCE_EXAMPLES);
  return folders;
}

}  // namespace

std::optional<std::string> shipped_soil_file(const std::string& soil) {
  const std::string prefix = shipped_soil_prefix;
  if (soil.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  const std::string name = soil.substr(prefix.size());
  // A name, never a path: no '/', no "..".
  if (name.empty() || name.front() == '.' ||
      !std::all_of(name.begin(), name.end(), is_id_character)) {
    return std::string();
  }
  for (const fs::path& folder : shipped_soil_folders()) {
    std::error_code error;
    const fs::path file = folder / name / "kolvat.iso";
    if (fs::is_regular_file(file, error)) return file.lexically_normal().string();
  }
  return std::string();
}

}  // namespace kolvat::batch

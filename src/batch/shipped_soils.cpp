#include "batch/shipped_soils.hpp"

#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "sweep/run_id.hpp"

namespace kolvat::batch {

namespace {

namespace fs = std::filesystem;

// The running executable's path, empty where the system does not tell.
fs::path executable_path() {
#ifdef _WIN32
  std::wstring buffer(32768, L'\0');
  const DWORD length =
      GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
  if (length == 0 || length >= buffer.size()) return {};
  buffer.resize(length);
  return fs::path(buffer);
#else
  std::error_code error;
  fs::path executable = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path() : executable;
#endif
}

}  // namespace

// Beside the installed executable first, so that an installed kolvat-batch
// uses the soils installed with it. The source tree's folder is taken as
// CMake gave it (a Unix path under Wine must keep its slashes).
std::vector<fs::path> shipped_soil_folders() {
  std::vector<fs::path> folders;
  const fs::path executable = executable_path();
  if (!executable.empty()) {
    folders.push_back((executable.parent_path() / KOLVAT_EXAMPLES_FROM_BINDIR).lexically_normal());
  }
  folders.emplace_back(KOLVAT_SOURCE_EXAMPLES);
  return folders;
}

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
    if (fs::is_regular_file(file, error)) return file.string();
  }
  return std::string();
}

}  // namespace kolvat::batch

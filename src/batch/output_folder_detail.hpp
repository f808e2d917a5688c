#pragma once
// What output_folder.cpp shares with the implementation of its system
// (output_folder_posix.cpp or output_folder_windows.cpp, chosen by CMake).

#include <string>
#include <string_view>

namespace kolvat::batch {

[[noreturn]] void refuse_link(const std::string& path);
[[noreturn]] void refuse_kind(const std::string& path, const char* wanted);
std::string name_text(std::string_view name);

// Makes the folder `path` with its parents when it is missing; whether it
// made it. Throws FileError naming the folder it was to be made in.
bool make_folder(const std::string& path);

// Whether a file written whole with Sync::later may wait for
// sync_written(): where one sync of the file system brings every file to
// the disk (Linux's syncfs); elsewhere each is synced before its rename.
#if defined(__linux__)
inline constexpr bool syncs_later = true;
#else
inline constexpr bool syncs_later = false;
#endif

}  // namespace kolvat::batch

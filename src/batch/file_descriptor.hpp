#pragma once
// The system's file descriptors as the batch uses them, declared once for
// every system; file_descriptor_posix.cpp and file_descriptor_windows.cpp
// (chosen by CMake) implement them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kolvat::batch {

// Reads at most `size` bytes from `fd` into `into`: how many, 0 at the end,
// -1 with errno set when the read fails.
long read_some(int fd, char* into, std::size_t size);
// Writes all of `bytes` to `fd`; throws FileError naming `path`.
void write_all(int fd, std::string_view bytes, const std::string& path);
// Closes `fd`, synced first unless `sync` is false; throws FileError naming
// `path` when either fails.
void close_checked(int fd, const std::string& path, bool sync = true);
// Closes `fd` after a failure that is being reported already.
void close_quietly(int fd);

// Each 0, or -1 with errno set.
int cut_to(int fd, std::uint64_t size);
int seek_to(int fd, std::uint64_t offset);
int sync_file(int fd);

// How many names the file open as `fd` has (1 when the system cannot say).
long long link_count(int fd);
// Whether `fd` is open on a folder.
bool is_folder(int fd);
// `path` opened to be read (in binary on Windows), or -1 with errno set.
int open_to_read_only(const char* path);
// Standard input's descriptor, in binary on Windows.
int standard_input_fd();

}  // namespace kolvat::batch

/*
 * Ties each run's lines in a rows file to a digest line holding their count, size and hash, and
 * checks them when a batch resumes. append_row_digest makes that line; RowsCheck reads the digests
 * and the rows side by side, one run per call. Both files are read forward only, so runs must be
 * asked for in the order they were written.
 */
#include "batch/row_digests.hpp"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <system_error>

#include "batch/fnv1a.hpp"
#include "batch/result_csv.hpp"

namespace kolvat::batch {

namespace {

std::uint64_t lines_in(std::string_view bytes) {
  // Counts line ends, not records: a line end inside a quoted field counts too, alike when writing
  // and when checking.
  return static_cast<std::uint64_t>(std::count(bytes.begin(), bytes.end(), '\n'));
}

bool read_count(const std::string& text, std::uint64_t& value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // The whole text must be a number: "12" passes, while "12x", "-1" and an empty field do not.
  return !text.empty() && error == std::errc() && stop == end;
}

}  // namespace

const std::string& row_digests_header() {
  static const std::string header = "id,rows,bytes,fnv1a64\n";
  return header;
}

void append_row_digest(std::string& out, std::string_view id, std::string_view rows) {
  out += id;  // ids need no quotes
  out += ',';
  // Rows of "a\nb\n" give 2 lines and 4 bytes; a run without rows still gets its line, with 0 and
  // 0.
  out += std::to_string(lines_in(rows));
  out += ',';
  out += std::to_string(rows.size());
  out += ',';
  out += hex_digits(fnv1a64(rows));
  out += '\n';
}

RowFiles solution_row_files() {
  return {"rows.csv", rows_header(), row_digests_name};
}

RowFiles storm_row_files() {
  return {storm_rows_name, storm_rows_header(), storm_row_digests_name};
}

RowsCheck::RowsCheck(const OutputFolder& folder, RowFiles files)
    : files_(files), digests_(folder, files.digests, 4) {
  // holds() is asked first because open_file throws on a missing file. Each early return leaves
  // the check unreadable, with both ends as they were.
  if (!folder.holds(files_.rows) || !digests_.read_header(row_digests_header())) return;
  rows_fd_ = folder.open_file(files_.rows, OutputFolder::Access::read);
  std::error_code error;
  rows_size_ = std::filesystem::file_size(folder.path_of(files_.rows), error);
  if (error) return;
  std::string header;
  // Reading the header also moves the descriptor to the first run's rows, where next_is_whole goes
  // on.
  if (!read_exactly(files_.header.size(), header) || header != files_.header) return;
  readable_ = true;
  rows_end_ = header.size();
  digests_end_ = digests_.end();
}

RowsCheck::~RowsCheck() {
  if (rows_fd_ >= 0) close_quietly(rows_fd_);
}

bool RowsCheck::read_exactly(std::uint64_t bytes, std::string& into) {
  into.clear();
  char buffer[1 << 14];
  while (into.size() < bytes) {
    // A read may give less than asked, hence the loop: 20000 bytes take at least two reads, of up
    // to 16384 and then the rest.
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buffer, bytes - into.size()));
    const long got = read_some(rows_fd_, buffer, wanted);
    if (got <= 0) return false;  // the end, or a read the system refused: not whole
    into.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

bool RowsCheck::next_is_whole(std::string_view id, std::string* rows) {
  CsvRecord digest;
  if (!readable_ || !digests_.next(digest) || digest.fields[0].text != id) return false;
  std::uint64_t lines = 0;
  std::uint64_t bytes = 0;
  std::string read;
  // The size is held against what is left of the file before reading, so a damaged count cannot
  // ask for more; subtracting avoids the overflow that rows_end_ + bytes could have.
  const bool whole = read_count(digest.fields[1].text, lines) &&
                     read_count(digest.fields[2].text, bytes) && bytes <= rows_size_ - rows_end_ &&
                     read_exactly(bytes, read) && lines_in(read) == lines &&
                     hex_digits(fnv1a64(read)) == digest.fields[3].text;
  if (!whole) {
    // The descriptor may now stand in the middle of a run's rows, so every later call must fail
    // too.
    readable_ = false;
    return false;
  }
  // Both ends move only past a whole run, so they stay usable as the sizes to cut the files back
  // to.
  rows_end_ += bytes;
  digests_end_ = digests_.end();
  if (rows) *rows = std::move(read);
  return true;
}

bool RowsCheck::rows_left() {
  if (rows_fd_ < 0) return false;
  char byte = 0;
  // Uses up the byte it finds, so call this only after the last next_is_whole.
  return read_some(rows_fd_, &byte, 1) > 0;
}

}  // namespace kolvat::batch

#pragma once
// Reading back a file the batch wrote (runs.csv, rows.csv, reports.csv)
// record by record, as the CSV it is: a quoted field may hold a line end. A
// record torn by a kill or a power cut (no line end after it, a quoted field
// not closed, fields missing) ends the file there, so that what is read is
// always a run of complete records.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "batch/csv_reader.hpp"
#include "batch/output_folder.hpp"

namespace kolvat::batch {

class OutputRecords {
 public:
  // Opens `name` in `folder`, each record holding `fields` fields; a missing
  // file reads as empty. Throws Refusal when it is a link.
  OutputRecords(const OutputFolder& folder, std::string_view name, std::size_t fields);
  ~OutputRecords();
  OutputRecords(const OutputRecords&) = delete;
  OutputRecords& operator=(const OutputRecords&) = delete;

  // The first record, as the batch writes it, with its line end; nothing
  // when there is no complete one.
  std::optional<std::string> header();
  // Whether the first record is `header` (given with its line end).
  bool read_header(std::string_view header);
  // The next complete record; false at the end or at a torn one.
  bool next(CsvRecord& record);
  // The offset just past the last record returned.
  std::uint64_t end() const { return end_; }

 private:
  std::FILE* file_ = nullptr;
  std::unique_ptr<CsvReader> reader_;
  std::size_t fields_;
  std::uint64_t end_ = 0;
  bool done_ = false;
};

// Appends `record` as the batch writes it: each field quoted only where it
// must be, then a line end. A record read back is written again byte for
// byte.
void append_record(std::string& out, const CsvRecord& record);

}  // namespace kolvat::batch

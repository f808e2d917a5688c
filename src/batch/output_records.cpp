/*
 * Hands out a file's records up to the first that is torn, malformed or of the wrong field count,
 * and stays ended from there. header() reads through next(), so it uses up a record and has to be
 * called before any other read. end() moves only with records handed out, so it marks where the
 * intact part stops.
 */
#include "batch/output_records.hpp"

#include "batch/csv_text.hpp"
#include "batch/failures.hpp"

#if defined(_WIN32)
#include <stdio.h>
#define KOLVAT_FDOPEN _fdopen
#else
#include <stdio.h>
#define KOLVAT_FDOPEN fdopen
#endif

namespace kolvat::batch {

OutputRecords::OutputRecords(const OutputFolder& folder, std::string_view name,
                             std::size_t fields)
    : fields_(fields) {
  // reader_ stays null for a missing file, which next() takes as the end.
  if (!folder.holds(name)) return;
  const int fd = folder.open_file(name, OutputFolder::Access::read);
  file_ = KOLVAT_FDOPEN(fd, "rb");
  // A failed fdopen leaves fd open, and the destructor does not run when a constructor throws.
  if (file_ == nullptr) {
    close_quietly(fd);
    throw FileError(folder.path_of(name), "cannot be read");
  }
  reader_ = std::make_unique<CsvReader>(file_input(file_));
}

OutputRecords::~OutputRecords() {
  if (file_ != nullptr) std::fclose(file_);
}

std::optional<std::string> OutputRecords::header() {
  CsvRecord record;
  const std::size_t wanted = fields_;
  // Zero turns off the count check in next(), so a header with other columns is returned for
  // comparison.
  fields_ = 0;  // any number
  const bool read = next(record);
  fields_ = wanted;
  if (!read) return std::nullopt;
  std::string text;
  append_record(text, record);
  return text;
}

bool OutputRecords::read_header(std::string_view header) {
  return this->header() == header;
}

bool OutputRecords::next(CsvRecord& record) {
  if (done_ || !reader_) return false;
  try {
    done_ = !reader_->next(record) || !record.line_ended ||
            (fields_ != 0 && record.fields.size() != fields_);
  } catch (const CsvError&) {
    done_ = true;
  }
  if (done_) return false;
  end_ = record.end;
  return true;
}

void append_record(std::string& out, const CsvRecord& record) {
  bool first = true;
  for (const CsvField& field : record.fields) {
    if (!first) out += ',';
    first = false;
    append_csv_field(out, field.text);
  }
  out += '\n';
}

}  // namespace kolvat::batch

#pragma once
// The manifest of a batch: a CSV file with the header id,soil,wtd,rain,setim
// and one run per record. It is checked whole before the first run, then
// read again as a stream, so that its length costs no memory beyond a few
// bytes per id (to find duplicates).

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "batch/csv_reader.hpp"

namespace kolvat::batch {

inline constexpr const char* manifest_header = "id,soil,wtd,rain,setim";

// One run of the manifest, its texts as written there.
struct ManifestEntry {
  std::string id;
  std::string soil;  // a parameter file, or a folder holding kolvat.iso
  std::string wtd;
  std::string rain;
  std::string setim;  // empty: a table run
  long line = 0;
  std::size_t index = 0;  // 0-based position among the runs
};

// A bad manifest: "PATH:LINE:COLUMN: what is wrong".
class ManifestError : public std::runtime_error {
 public:
  ManifestError(const std::string& path, long line, long column, const std::string& what);
};

struct ManifestCheck {
  std::size_t runs = 0;
  std::uint64_t hash = 0;  // of the file's bytes
};

// Reads the whole manifest and checks every record: the header, five
// fields, ids made of A-Z a-z 0-9 . _ - and used once, a soil that exists
// (relative to the working directory, which the tool makes the manifest's
// folder), wtd and rain (and setim when given) each one number as kolvat
// reads its arguments. Throws ManifestError naming the file `shown_as`.
ManifestCheck check_manifest(const std::string& path, const std::string& shown_as);

// The runs of a checked manifest, in order.
class ManifestStream {
 public:
  explicit ManifestStream(const std::string& path);
  ~ManifestStream();
  bool next(ManifestEntry& entry);
  std::uint64_t hash() const { return reader_->hash(); }

 private:
  std::string path_;
  std::FILE* file_;
  std::unique_ptr<CsvReader> reader_;
  CsvRecord record_;
  std::size_t index_ = 0;
};

// The parameter file of a soil as the manifest names it: the soil itself,
// or kolvat.iso inside it when it is a folder.
std::string parameter_file_of(const std::string& soil);

}  // namespace kolvat::batch

#pragma once
// The manifest of a batch: a CSV file with the header id,soil,wtd,rain,setim
// (in any case and order, setim optional, after an index column as pandas
// writes one) and one run per record; blank lines are ignored. A manifest
// of storms adds storm (a storm file, storm_file.hpp) and, optionally,
// depression_storage (m, empty for 0): each of its runs gives a rain or a
// storm, never both, and its rain column may be left out. Columns of the user's own
// may follow the five (a site, a sample number): their fields are copied to
// runs.csv unchanged. It is read once and
// checked whole before the first run, while its bytes are copied into the
// output folder; the runs are then streamed from that copy, checked block by
// block against the hashes taken during the check, so that its length costs
// no memory beyond a few bytes per id (to find duplicates) and no run is
// ever made from bytes other than those checked.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "batch/csv_reader.hpp"
#include "batch/failures.hpp"
#include "batch/soil_files.hpp"
#include "batch/storm_files.hpp"

namespace kolvat::batch {

inline constexpr const char* manifest_header = "id,soil,wtd,rain,setim";

// A file name has at most 255 bytes, and an id names the report files
// reports/ID.txt and reports/ID.tmp.
inline constexpr std::size_t longest_id = 255 - 4;

// A field holds at most a path (4096 bytes), a record at most 64 KiB.
inline constexpr CsvLimits manifest_limits{4096, 1 << 16};

// One run of the manifest, its texts as written there.
struct ManifestEntry {
  std::string id;
  std::string soil;  // a parameter file, or a folder holding kolvat.iso
  std::string wtd;
  std::string rain;
  std::string setim;  // empty: a table run
  std::vector<std::string> extra;  // the fields of the manifest's own columns
  long line = 0;
  std::size_t index = 0;           // 0-based position among the runs
  std::string storm;               // empty: a run of constant rain
  std::string depression_storage;  // m; empty: 0
};

// A bad manifest: "PATH:LINE:COLUMN: what is wrong".
class ManifestError : public Refusal {
 public:
  ManifestError(const std::string& path, long line, long column, const std::string& what);
};

// A problem of a manifest as compilers place theirs: "FILE:LINE:COLUMN:
// what", or "FILE: what" for line 0.
std::string manifest_problem(const std::string& path, long line, long column,
                             const std::string& what);

struct ManifestCheck {
  std::size_t runs = 0;
  std::uint64_t hash = 0;  // of the file's bytes
  // The hash of the bytes up to the end of every block_runs-th run.
  std::vector<std::uint64_t> checkpoints;
  CheckedSoils soils;
  std::vector<std::string> extra_columns;  // the names of its columns after the five
  long first_setim_line = 0;               // of the first run with a setim, 0 when none
  // Whether the header has a storm column: runs.csv then has the storm
  // columns, and storm_rows.csv the storm runs' rows.
  bool storms = false;
  CheckedStorms storm_files;  // each storm file named, read once
  long first_storm_line = 0;  // of the first run with a storm, 0 when none

  static constexpr std::size_t block_runs = 1024;
};

// Reads the whole manifest from `input` and checks every record: the
// header (the five, and columns named neither as a column of runs.csv nor
// twice), as many fields as it has, ids made of A-Z a-z 0-9 . _ - of at
// most longest_id bytes and used once (in any case), a soil without control
// characters that exists (relative to the working
// directory, which the tool makes the manifest's folder), wtd and rain (and
// setim when given) each one number as kolvat reads its arguments. `copy` is
// a file that holds the bytes read by then (read again to confirm a repeated
// id). Throws ManifestError naming the file `shown_as`; stops with
// Interrupted when a signal comes.
ManifestCheck check_manifest(const CsvInput& input, const std::string& copy,
                             const std::string& shown_as);
// The same, reading the file `path`.
ManifestCheck check_manifest(const std::string& path, const std::string& shown_as);

// The names of the columns after the five in the header of the checked
// manifest at `path`.
std::vector<std::string> manifest_extra_columns(const std::string& path);
// Whether the header of the checked manifest at `path` has a storm column.
bool manifest_names_storms(const std::string& path);

// The runs of a checked manifest, in order, read from `path` (a copy of the
// checked bytes). Throws ManifestError when the bytes are not those checked.
// Where a manifest's columns are, from its header: id, soil, wtd, rain and
// setim by name, in any case and order (setim may be left out: table
// runs); a first column without a name, the index pandas' to_csv()
// writes, left out; the others the user's own, in order.
struct ManifestLayout {
  static constexpr std::size_t absent = static_cast<std::size_t>(-1);
  // id, soil, wtd, rain, setim, storm, depression_storage
  std::array<std::size_t, 7> at{absent, absent, absent, absent, absent, absent, absent};
  std::vector<std::size_t> extra;         // the places of the user's own columns
  std::size_t fields = 0;                 // of each record

  // The text of column `column` (0 id to 6 depression_storage) of
  // `record`; empty for an absent column.
  const std::string& text(const CsvRecord& record, std::size_t column) const;
  const CsvField& field(const CsvRecord& record, std::size_t column) const;
};

class ManifestStream {
 public:
  ManifestStream(const std::string& path, const ManifestCheck& check);
  ~ManifestStream();
  ManifestStream(const ManifestStream&) = delete;
  ManifestStream& operator=(const ManifestStream&) = delete;

  bool next(ManifestEntry& entry);

 private:
  void read_block();
  [[noreturn]] void changed(long first, long last) const;

  std::string path_;
  const ManifestCheck& check_;
  std::FILE* file_;
  std::unique_ptr<CsvReader> reader_;
  ManifestLayout layout_;
  std::deque<ManifestEntry> block_;
  std::size_t index_ = 0;
  long line_ = 0;  // of the last record read
  bool at_end_ = false;
};

}  // namespace kolvat::batch

#pragma once
// Running kolvat-batch as users do, in a scratch folder holding soils, and
// comparing what it left in its output folders.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "batch/csv_reader.hpp"
#include "support/kolvat_process.hpp"
#include "sweep/result_schema.hpp"

namespace kolvat::batch::testing {

using kolvat::testing::ProgramResult;
using kolvat::testing::read_file_bytes;
using kolvat::testing::run_program;
using kolvat::testing::TempDir;
using kolvat::testing::write_file_bytes;

inline const std::filesystem::path source_dir = KOLVAT_SOURCE_DIR;

// Copies shipped example soils into `dir`, each as a folder of its name.
inline void copy_examples(const std::filesystem::path& dir,
                          std::initializer_list<const char*> soils) {
  for (const char* soil : soils) {
    std::filesystem::create_directories(dir / soil);
    std::filesystem::copy_file(source_dir / "examples" / soil / "kolvat.iso",
                               dir / soil / "kolvat.iso");
  }
}

// Runs kolvat-batch in `dir` with the arguments (plain words), standard
// input the null device.
inline ProgramResult batch(const std::filesystem::path& dir, const std::vector<std::string>& args) {
  return run_program(dir, args, KOLVAT_BATCH_EXE);
}

// Runs kolvat-batch grid in `dir` with the axes `args`, writing the
// manifest to `dir`/`manifest` (--output) as a user's script does, so that
// its soils are named relative to that folder; the manifest's bytes, or
// the process's result when it failed.
inline ProgramResult grid_manifest(const std::filesystem::path& dir, std::vector<std::string> args,
                                   const std::string& manifest = "m.csv") {
  args.insert(args.begin(), {"grid", "--output", manifest});
  ProgramResult result = batch(dir, args);
  if (result.status == 0) result.out = read_file_bytes(dir / manifest);
  return result;
}

// A diagnostic's text with LF line ends, as Windows' CR LF standard error
// gives it too.
inline std::string lf_lines(std::string text) {
  std::erase(text, '\r');
  return text;
}

// The place of the column `name` in a line of runs.csv.
inline std::size_t field(std::string_view name) {
  return run_column_index(name);
}

// The records of a CSV file, each as its fields.
inline std::vector<std::vector<std::string>> csv_records(const std::filesystem::path& path) {
  std::vector<std::vector<std::string>> records;
  std::FILE* file = std::fopen(path.string().c_str(), "rb");
  if (file == nullptr) return records;
  CsvReader reader(file);
  CsvRecord record;
  while (reader.next(record)) {
    auto& fields = records.emplace_back();
    for (const CsvField& field : record.fields) fields.push_back(field.text);
  }
  std::fclose(file);
  return records;
}

// Every file a batch leaves in `dir` that the results are in, by name.
inline std::map<std::string, std::string> batch_files(const std::filesystem::path& dir) {
  std::map<std::string, std::string> files;
  for (const char* name : {"runs.csv", "rows.csv", "row_digests.csv", "batch.state", "manifest.csv",
                           "soils.csv", "reports.csv"}) {
    files[name] = read_file_bytes(dir / name);
  }
  std::error_code missing;
  for (const auto& entry : std::filesystem::directory_iterator(dir / "reports", missing)) {
    files["reports/" + entry.path().filename().string()] = read_file_bytes(entry.path());
  }
  return files;
}

// Teaching storms: a block, two bursts with a dry spell, a triangle.
inline void write_storms(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir / "storms");
  write_file_bytes(dir / "storms" / "block.csv", "time_min,rain_mm_h\n0,30\n30,0\n");
  write_file_bytes(dir / "storms" / "bursts.csv",
                   "time_s,rain_m_s\r\n0,2e-5\r\n900,0\r\n3600,3e-5\r\n4500,0\r\n");
  write_file_bytes(dir / "storms" / "triangle.csv",
                   "time_min,rain_in_h\n0,0.5\n10,1.5\n20,2.5\n30,1.5\n40,0.5\n50,0\n");
}

// The files of a batch that may hold storms.
inline std::map<std::string, std::string> storm_batch_files(const std::filesystem::path& dir) {
  std::map<std::string, std::string> files = batch_files(dir);
  for (const char* name : {"storm_rows.csv", "storm_row_digests.csv", "storms.csv"}) {
    files[name] = read_file_bytes(dir / name);
  }
  return files;
}

// The names of the files that differ between two batches' files (missing
// from one, or with other bytes), so that a failure shows them briefly.
inline std::vector<std::string> differing_files(const std::map<std::string, std::string>& a,
                                                const std::map<std::string, std::string>& b) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : a) {
    const auto other = b.find(name);
    if (other == b.end() || other->second != bytes) names.push_back(name);
  }
  for (const auto& [name, bytes] : b) {
    if (a.count(name) == 0) names.push_back(name);
  }
  return names;
}

// Whether a results file ends on a complete record (or is empty).
inline bool ends_on_a_complete_line(const std::string& bytes) {
  return bytes.empty() || bytes.back() == '\n';
}

}  // namespace kolvat::batch::testing

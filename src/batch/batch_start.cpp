/*
 * Decides whether a batch may take an output folder, and then puts its starting files there. A new
 * batch goes through check_new_folder, a resumed one through resume_refusal, which returns the
 * reason as text instead of throwing. commit_start has to come after resume_refusal, because it
 * replaces the soil and storm lists that the refusal compares with the new ones. What they share
 * is the folder itself.
 */
#include "batch/batch_start.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "batch/directory_lock.hpp"
#include "batch/folder_writer.hpp"
#include "batch/output_records.hpp"
#include "batch/result_csv.hpp"
#include "batch/shown_text.hpp"

namespace kolvat::batch {

void check_new_folder(const OutputFolder& folder) {
  // batch.state is not among these names: once it is in place the folder holds a batch, which can
  // only be resumed.
  const std::array<std::string_view, 5> own = {
      lock_file_name, "batch.state.tmp", manifest_spool_name, "soils.csv.tmp", "storms.csv.tmp"};
  for (const std::string& name : folder.names()) {
    if (std::find(own.begin(), own.end(), name) != own.end()) continue;
    throw Refusal(shown_path(folder.path()) + " is not empty (it holds " + shown(name) +
                  "); a new batch needs an empty or new folder, so that it overwrites no "
                  "file it did not write");
  }
}

namespace {

// Why the folder's runs.csv cannot take this batch's lines: a header of
// other columns (a folder of an earlier format), whose lines would be mixed
// with lines of these.
std::optional<std::string> other_format(const OutputFolder& folder, const ManifestCheck& check) {
  const std::optional<std::string> header = OutputRecords(folder, "runs.csv", 0).header();
  const std::string wanted = runs_header(check.extra_columns, check.storms);
  // No header passes, since BatchOutput writes one into an empty runs.csv.
  if (!header || *header == wanted) return std::nullopt;
  const auto line = [](const std::string& text) {
    // Drops the header's line end, so that the quoted text stays on one line.
    return in_quotes(text.substr(0, text.size() - 1), 100);
  };
  return "its runs.csv has the columns of another format (" + line(*header) +
         "), not those this kolvat-batch writes (" + line(wanted) +
         "); finish it with the kolvat-batch that started it, or start a new batch in another "
         "folder";
}

}  // namespace

std::optional<std::string> resume_refusal(const OutputFolder& folder, const std::string& stored,
                                          const BatchState& wanted, const ManifestCheck& check) {
  // Asked before the format, so that a folder of another writer is refused for that reason and not
  // for its columns.
  if (std::optional<std::string> writer = writer_refusal(stored)) return writer;
  if (std::optional<std::string> format = other_format(folder, check)) return format;
  if (std::optional<std::string> conflict = resume_conflict(stored, wanted)) return conflict;
  // resume_conflict passes over differing soil and storm hashes; they are compared here, where the
  // folder's old list can name the file. Without that list the message names none.
  if (!same_storms(stored, wanted)) {
    const std::optional<std::string> before = folder.read_whole(storms_name);
    const std::optional<std::string> storm =
        before ? changed_storm(*before, check.storm_files.table()) : std::nullopt;
    return (storm ? "storm file " + in_quotes(*storm) + " has" : std::string("a storm file has")) +
           " changed since the batch started, and its runs would mix results of two storms; "
           "restore it, or start a new batch in another folder";
  }
  if (same_soils(stored, wanted)) return std::nullopt;
  const std::optional<std::string> before = folder.read_whole(soils_name);
  const std::optional<std::string> soil = before ? changed_soil(*before, check.soils.table())
                                                 : std::nullopt;
  const std::string which = soil ? "soil " + in_quotes(*soil) + " has" : "a soil has";
  return which + " changed since the batch started, and its runs would mix results of two "
                 "soils; restore it, or start a new batch in another folder";
}

void commit_start(const OutputFolder& folder, const BatchState& state, const ManifestCheck& check,
                  bool fresh) {
  // A resume keeps the stored state, whose kolvat-version line goes on naming the version that
  // started the batch.
  if (fresh) folder.write_atomically(state_file_name, state.text());
  folder.rename(manifest_spool_name, manifest_copy_name);
  folder.write_atomically(soils_name, check.soils.table());
  if (check.storms) folder.write_atomically(storms_name, check.storm_files.table());
}

}  // namespace kolvat::batch

/*
 * Stores reports and checks them later against their recorded size and hash.
 * append_report_digest() and matches() have to format both numbers the same way, because they are
 * compared as text.
 */
#include "batch/report_files.hpp"

#include "batch/failures.hpp"
#include "batch/fnv1a.hpp"

namespace kolvat::batch {

const std::string& report_digests_header() {
  static const std::string header = "id,bytes,fnv1a64\n";
  return header;
}

void append_report_digest(std::string& out, std::string_view id, std::string_view report) {
  out += id;  // ids need no quotes
  out += ',';
  out += std::to_string(report.size());
  out += ',';
  out += hex_digits(fnv1a64(report));
  out += '\n';
}

void ReportFiles::write(const std::string& id, std::string_view report) const {
  // Run 7 goes through 7.tmp to 7.txt, so threads with different ids never share a temporary file.
  // Sync::later leaves the flush to sync().
  folder_.write_atomically(id + ".txt", report, id + ".tmp", OutputFolder::Sync::later);
}

bool ReportFiles::matches(const std::string& id, const std::string& bytes,
                          const std::string& hash) const {
  try {
    const std::optional<std::string> report = folder_.read_whole(id + ".txt");
    // The size is compared first, so a report cut short is refused without being hashed.
    return report && std::to_string(report->size()) == bytes &&
           hex_digits(fnv1a64(*report)) == hash;
  } catch (const FileError&) {
    return false;
  } catch (const Refusal&) {  // a link or a folder in its place
    return false;
  }
}

}  // namespace kolvat::batch

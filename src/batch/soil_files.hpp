#pragma once
// The soils of a batch as the batch itself reads them. Each soil's
// parameter file is read once when the manifest is checked, and its size and
// hash kept (DIR/soils.csv, and their hash in batch.state): a resume then
// refuses a soil that has changed since the batch started, and the runs use
// the text the batch read again and compared, never a file that changed
// under them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "run/run_config.hpp"

namespace kolvat::batch {

// The parameter file of a soil as the manifest names it: the soil itself,
// or kolvat.iso inside it when it is a folder.
std::string parameter_file_of(const std::string& soil);

// Why `soil` cannot name a soil (it does not exist, it is a loop of
// symbolic links, it cannot be looked at), or nothing.
std::optional<std::string> soil_problem(const std::string& soil);

// A real soil file is a few hundred bytes; a file past this is not read by
// the batch (the run opens it itself, and fails as kolvat would).
inline constexpr std::size_t largest_soil_text = 1 << 20;

// The text of a parameter file when it is a regular file the batch can read,
// of at most largest_soil_text bytes; nothing when it is missing, a folder, a
// FIFO, a device, too large or unreadable: such a file is never opened for
// reading here, so that it cannot block the batch. Throws FileError when the
// system can open no more files.
std::optional<std::string> soil_text(const std::string& parameter_file);

struct SoilDigest {
  std::string parameter_file;
  std::optional<std::uint64_t> size;  // nothing when the batch does not read the file
  std::uint64_t hash = 0;

  bool operator==(const SoilDigest&) const = default;
};

SoilDigest digest_of(const std::string& parameter_file, const std::optional<std::string>& text);

// The soils of a manifest, each read once, in the order they first appear.
class CheckedSoils {
 public:
  // Reads `soil` the first time it is named.
  void add(const std::string& soil);
  const SoilDigest* find(const std::string& soil) const;
  // DIR/soils.csv: soil,parameter_file,bytes,fnv1a64, one line a soil.
  std::string table() const;

 private:
  std::unordered_map<std::string, SoilDigest> digests_;
  std::vector<const std::string*> order_;
};

// The soil that differs between two soils.csv texts, for a message, or
// nothing when no line of `before` names a soil that `now` has otherwise.
std::optional<std::string> changed_soil(const std::string& before, const std::string& now);

// The parameter file of each soil for its runs: its text in memory, read
// again and found the same as when it was checked, or the file itself for
// a file the batch does not read. A bounded number is kept, for manifests of
// many soils.
class SoilSources {
 public:
  explicit SoilSources(const CheckedSoils& soils) : soils_(soils) {}
  // Throws Refusal when the soil is not what was checked.
  const ParameterSource& source(const std::string& soil);

 private:
  const CheckedSoils& soils_;
  std::unordered_map<std::string, ParameterSource> sources_;
};

}  // namespace kolvat::batch

#pragma once
// Joining the folders of the shards of one manifest into one folder, in
// manifest order: the same files a single batch over the whole manifest
// writes. The joined folder is built beside its place and renamed into it
// when complete, so that a merge that fails leaves nothing behind and can
// simply be tried again.

#include <string>
#include <vector>

#include "batch/failures.hpp"

namespace kolvat::batch {

// Shard folders that do not make one whole batch.
class MergeError : public Refusal {
 public:
  using Refusal::Refusal;
};

// Checks that the folders hold every shard K/N of one manifest, each
// complete, every id exactly once and every report whole, then makes `out`
// (which must be missing or an empty folder). Throws MergeError, or
// FileError for a failed read or write.
void merge_shards(const std::vector<std::string>& folders, const std::string& out);

}  // namespace kolvat::batch

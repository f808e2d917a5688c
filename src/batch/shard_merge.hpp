#pragma once
// Joining the folders of the shards of one manifest into one folder, in
// manifest order: the same files a single batch over the whole manifest
// writes.

#include <stdexcept>
#include <string>
#include <vector>

namespace kolvat::batch {

// Shard folders that do not make one whole batch.
class MergeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Checks that the folders hold every shard K/N of one manifest, each
// complete, every id exactly once, then writes `out` (which must hold no
// batch). Throws MergeError, or FileError for a failed write.
void merge_shards(const std::vector<std::string>& folders, const std::string& out);

}  // namespace kolvat::batch

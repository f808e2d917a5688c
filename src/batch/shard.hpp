#pragma once
// One shard of a manifest, `K/N`: the runs K, K+N, K+2N, ... (1-based).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kolvat::batch {

struct Shard {
  std::size_t k = 1;
  std::size_t n = 1;

  // Whether the run at 0-based `index` of the manifest belongs to the shard.
  bool holds(std::size_t index) const { return index % n == k - 1; }
  // How many of the manifest's `runs` the shard holds.
  std::size_t size_of(std::size_t runs) const { return runs / n + (runs % n >= k ? 1 : 0); }
  std::string text() const { return std::to_string(k) + "/" + std::to_string(n); }
};

// Reads "K/N" with 1 <= K <= N; nothing when the text is not that.
std::optional<Shard> parse_shard(std::string_view text);

}  // namespace kolvat::batch

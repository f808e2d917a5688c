/*
 * Parses the K/N form of a shard, giving nothing for malformed text.
 */
#include "batch/shard.hpp"

#include <charconv>

namespace kolvat::batch {

namespace {

std::optional<std::size_t> whole_number(std::string_view text) {
  std::size_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Stopping before the end refuses "3x"; from_chars itself refuses a sign, a leading space or an
  // overflow.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return {};
  return value;
}

}  // namespace

std::optional<Shard> parse_shard(std::string_view text) {
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const auto k = whole_number(text.substr(0, slash));
  const auto n = whole_number(text.substr(slash + 1));
  // This also keeps N from being 0, which Shard divides by.
  if (!k || !n || *k < 1 || *k > *n) return std::nullopt;
  return Shard{*k, *n};
}

}  // namespace kolvat::batch

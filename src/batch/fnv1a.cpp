/*
 * Writes a hash at fixed width; to_chars gives no leading zeros, so 0x2a needs fourteen zeros put
 * before "2a".
 */
#include "batch/fnv1a.hpp"

#include <array>
#include <charconv>

namespace kolvat::batch {

std::string hex_digits(std::uint64_t value) {
  std::array<char, 16> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value, 16).ptr;
  const auto used = static_cast<std::size_t>(end - digits.data());
  return std::string(digits.size() - used, '0') + std::string(digits.data(), used);
}

}  // namespace kolvat::batch

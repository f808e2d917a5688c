#pragma once
// FNV-1a, 64 bits: the hash the batch keeps of its manifest, its soils and
// its reports, to tell whether the bytes it meets again are the bytes it
// used. It guards against changed files, not against an adversary.

#include <cstdint>
#include <string>
#include <string_view>

namespace kolvat::batch {

class Fnv1a64 {
 public:
  void add(unsigned char byte) { value_ = (value_ ^ byte) * 0x100000001b3u; }
  void add(std::string_view bytes) {
    for (const char c : bytes) add(static_cast<unsigned char>(c));
  }
  std::uint64_t value() const { return value_; }

 private:
  std::uint64_t value_ = 0xcbf29ce484222325u;
};

inline std::uint64_t fnv1a64(std::string_view bytes) {
  Fnv1a64 hash;
  hash.add(bytes);
  return hash.value();
}

// A hash as the batch's files show it: 16 lower-case hexadecimal digits.
std::string hex_digits(std::uint64_t value);

}  // namespace kolvat::batch

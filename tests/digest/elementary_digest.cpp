// Prints a digest of the engine's pow and exp on the digest set: the same
// line on every platform and path, since each result is correctly rounded
// (the MPFR tests check the set where MPFR is installed). Built for every
// target, including those without MPFR:
//
//   kolvat_elementary_digest              prints the digest line
//   kolvat_elementary_digest FILE         exits with 1 unless FILE holds it
//
// A path named by KOLVAT_ELEMENTARY_PATH that the processor has must be
// the one that runs: the program exits with 1 otherwise.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "numerics/elementary_digest_arguments.hpp"
#include "numerics/elementary_functions.hpp"
#include "numerics/elementary_path.hpp"

namespace {

// FNV-1a over the results' bits, NaNs counted as one pattern.
class Digest {
 public:
  void add(double v) {
    std::uint64_t b = 0;
    if (v != v) {
      b = 0x7ff8000000000000u;
    } else {
      std::memcpy(&b, &v, sizeof b);
    }
    for (int i = 0; i < 8; ++i) {
      hash_ = (hash_ ^ ((b >> (8 * i)) & 0xffu)) * 0x100000001b3u;
    }
    ++count_;
  }
  std::uint64_t hash() const { return hash_; }
  std::uint64_t count() const { return count_; }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325u;
  std::uint64_t count_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const kolvat::testing::DigestSet set = kolvat::testing::digest_set();
  Digest pow_digest;
  for (const kolvat::testing::PowArgument& a : set.pow_pairs) pow_digest.add(kolvat::math::pow(a.x, a.y));
  Digest exp_digest;
  for (double x : set.exp_arguments) exp_digest.add(kolvat::math::exp(x));
  char line[160];
  std::snprintf(line, sizeof line, "pow %llu %016llx exp %llu %016llx\n",
                static_cast<unsigned long long>(pow_digest.count()),
                static_cast<unsigned long long>(pow_digest.hash()),
                static_cast<unsigned long long>(exp_digest.count()),
                static_cast<unsigned long long>(exp_digest.hash()));
  std::fputs(line, stdout);
  const std::string active(kolvat::math::path_name(kolvat::math::elementary_path()));
  std::fprintf(stderr, "path %s\n", active.c_str());
  const char* forced = std::getenv("KOLVAT_ELEMENTARY_PATH");
  for (const auto path : {kolvat::math::ElementaryPath::portable, kolvat::math::ElementaryPath::fma}) {
    if (forced != nullptr && kolvat::math::path_name(path) == forced &&
        kolvat::math::path_available(path) && active != forced) {
      std::fprintf(stderr, "KOLVAT_ELEMENTARY_PATH=%s, yet the path is %s\n", forced, active.c_str());
      return 1;
    }
  }
  if (argc == 2) {
    std::ifstream in(argv[1]);
    std::stringstream expected;
    expected << in.rdbuf();
    if (expected.str() != line) {
      std::fprintf(stderr, "the digest differs from %s, which holds: %s", argv[1], expected.str().c_str());
      return 1;
    }
  }
  return 0;
}

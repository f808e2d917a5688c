// Prints a digest of the engine's pow and exp on the digest set: the same
// line on every platform and path, since each result is correctly rounded
// (the MPFR tests check the set where MPFR is installed). The array forms
// must give the single calls' results, in chunks of every size to 20.
// Built for every target, including those without MPFR:
//
//   kolvat_elementary_digest              prints the digest line
//   kolvat_elementary_digest FILE         exits with 1 unless FILE holds it
//
// A path named by KOLVAT_ELEMENTARY_PATH that the processor has must be
// the one that runs: the program exits with 1 otherwise.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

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

// The array forms on the process's path, in chunks of 1 to 20 elements:
// how many results differ from the single calls'.
std::size_t array_differences(const kolvat::testing::DigestSet& set,
                              const std::vector<double>& pow_results,
                              const std::vector<double>& exp_results) {
  std::vector<double> x, y, out;
  for (const kolvat::testing::PowArgument& a : set.pow_pairs) {
    x.push_back(a.x);
    y.push_back(a.y);
  }
  out.resize(x.size());
  std::size_t differences = 0;
  const auto differ = [](double a, double b) {
    return std::memcmp(&a, &b, sizeof a) != 0 && !(a != a && b != b);
  };
  for (std::size_t i = 0, n = 1; i < x.size(); i += n, n = n % 20 + 1) {
    const std::size_t m = std::min(n, x.size() - i);
    kolvat::math::pow(std::span(x).subspan(i, m), std::span<const double>(y).subspan(i, m),
                      std::span(out).subspan(i, m));
  }
  for (std::size_t i = 0; i < x.size(); ++i) differences += differ(out[i], pow_results[i]) ? 1 : 0;
  out.resize(set.exp_arguments.size());
  for (std::size_t i = 0, n = 1; i < out.size(); i += n, n = n % 20 + 1) {
    const std::size_t m = std::min(n, out.size() - i);
    kolvat::math::exp(std::span(set.exp_arguments).subspan(i, m), std::span(out).subspan(i, m));
  }
  for (std::size_t i = 0; i < out.size(); ++i) differences += differ(out[i], exp_results[i]) ? 1 : 0;
  return differences;
}

}  // namespace

int main(int argc, char** argv) {
  // --paths: the names of the paths this build and processor run, one a
  // line, for the CI loops that force each.
  if (argc == 2 && std::string_view(argv[1]) == "--paths") {
    for (const auto path : kolvat::math::all_elementary_paths) {
      if (kolvat::math::path_available(path)) {
        std::printf("%s\n", std::string(kolvat::math::path_name(path)).c_str());
      }
    }
    return 0;
  }
  const kolvat::testing::DigestSet set = kolvat::testing::digest_set();
  Digest pow_digest;
  std::vector<double> pow_results;
  for (const kolvat::testing::PowArgument& a : set.pow_pairs) {
    pow_results.push_back(kolvat::math::pow(a.x, a.y));
    pow_digest.add(pow_results.back());
  }
  Digest exp_digest;
  std::vector<double> exp_results;
  for (double x : set.exp_arguments) {
    exp_results.push_back(kolvat::math::exp(x));
    exp_digest.add(exp_results.back());
  }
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
  for (const auto path : kolvat::math::all_elementary_paths) {
    if (forced != nullptr && kolvat::math::path_name(path) == forced &&
        kolvat::math::path_available(path) && active != forced) {
      std::fprintf(stderr, "KOLVAT_ELEMENTARY_PATH=%s, yet the path is %s\n", forced, active.c_str());
      return 1;
    }
  }
  if (const std::size_t differences = array_differences(set, pow_results, exp_results)) {
    std::fprintf(stderr, "%zu results of the array forms differ from the single calls'\n", differences);
    return 1;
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

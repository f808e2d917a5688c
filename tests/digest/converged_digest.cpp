// Prints a digest of converged runs: every shipped soil's table at the
// water table 1.5 m under a rain of 0 and of 3 ksat, by the converged
// numerics at the default tolerance; FNV-1a over the bits of the
// milestones and of every row's time, F, f and z, in that order
// (tests/web/engine_under_node.mjs makes the same digest of the page's
// engine). The same line on every
// platform (g++, clang, Windows, 64-bit ARM), since a converged run uses
// basic operations in a fixed order and the correctly rounded pow and exp.
//
//   kolvat_converged_digest EXAMPLES            prints the digest line
//   kolvat_converged_digest EXAMPLES FILE       exits with 1 unless FILE holds it
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "run/run.hpp"

namespace kolvat {
namespace {

class Digest : public RunReceiver {
 public:
  void add(double v) {
    std::uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    for (int i = 0; i < 8; ++i) hash_ = (hash_ ^ ((b >> (8 * i)) & 0xffu)) * 0x100000001b3u;
  }
  void summary(const Milestones& m) override {
    for (const double v : {m.tp, m.to, m.zsat, m.tw, m.cumfw}) add(v);
  }
  void row(const SolutionRow& r) override {
    for (const double v : {r.time, r.F, r.f, r.z}) add(v);
  }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325u;
};

double saturated_conductivity(const std::filesystem::path& file) {
  std::ifstream in(file);
  double ksat = 0.0;
  in >> ksat;
  return ksat;
}

}  // namespace
}  // namespace kolvat

int main(int argc, char** argv) {
  using namespace kolvat;
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: kolvat_converged_digest EXAMPLES [FILE]\n");
    return 2;
  }
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
    if (std::filesystem::exists(entry.path() / "kolvat.iso")) {
      files.push_back(entry.path() / "kolvat.iso");
    }
  }
  std::sort(files.begin(), files.end());
  Digest digest;
  int runs = 0;
  for (const auto& file : files) {
    for (const double rain : {0.0, 3.0 * saturated_conductivity(file)}) {
      RunConfig config{{1.5, rain, std::nullopt},
                       ParameterSource::file(file.string()),
                       {Numerics::converged, default_tolerance}};
      if (!run(config, digest).ok()) {
        std::fprintf(stderr, "%s rain %g: not solved\n", file.string().c_str(), rain);
        return 1;
      }
      ++runs;
    }
  }
  char line[64];
  std::snprintf(line, sizeof line, "converged %d runs %016llx", runs,
                static_cast<unsigned long long>(digest.value()));
  if (argc == 2) {
    std::printf("%s\n", line);
    return 0;
  }
  std::ifstream expected(argv[2]);
  std::string want;
  std::getline(expected, want);
  if (want != line) {
    std::fprintf(stderr, "converged digest %s, expected %s\n", line, want.c_str());
    return 1;
  }
  return 0;
}

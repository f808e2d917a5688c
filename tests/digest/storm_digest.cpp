// Prints a digest of storm runs: every shipped soil at the water table
// 1.5 m under six storms (a block, a triangle, two bursts with a dry spell,
// a storm whose depression storage fills and drains, a long soaking that
// reaches the saturated phase, a storm that starts late), by the fixed rule
// and by the converged numerics at the default tolerance. One line per run:
// the soil, the storm, the numerics, what the run went through (its rows,
// ponding intervals, whether the front reached zsat, whether water was
// stored) and FNV-1a over the bits of every row's values, the ponding
// intervals, the milestones and the totals. The same text on every platform
// (g++, clang, the sanitizers, Windows, 64-bit ARM), since a storm run uses
// basic operations in a fixed order and the correctly rounded pow and exp.
//
//   kolvat_storm_digest EXAMPLES            prints the digest
//   kolvat_storm_digest EXAMPLES FILE       exits with 1 unless FILE holds it
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "run/storm_entry.hpp"

namespace kolvat {
namespace {

class Digest {
 public:
  void add(double v) {
    std::uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    for (int i = 0; i < 8; ++i) add_byte(static_cast<unsigned char>((b >> (8 * i)) & 0xffu));
  }
  void add_byte(unsigned char byte) { hash_ = (hash_ ^ byte) * 0x100000001b3u; }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325u;
};

std::uint64_t digest_of(const StormRun& run) {
  Digest d;
  for (const StormRow& r : run.rows) {
    d.add_byte(static_cast<unsigned char>(r.event));
    d.add_byte(static_cast<unsigned char>(r.phase));
    for (const double v : {r.t, r.rain, r.f, r.F, r.storage, r.runoff, r.cum_runoff, r.cum_rain,
                           r.z, r.error_estimate}) {
      d.add(v);
    }
  }
  for (const PondingInterval& p : run.ponding) {
    for (const double v : {p.start, p.end, p.F_start, p.F_end, p.runoff, p.shift_time}) d.add(v);
  }
  for (const double v : {run.zsat, run.tw, run.cumfw, run.totals.rain, run.totals.infiltration,
                         run.totals.runoff, run.totals.storage}) {
    d.add(v);
  }
  return d.value();
}

// A storm in multiples of the soil's ksat, so that each soil meets it at
// its own scale; times in s.
struct StormShape {
  const char* name;
  std::vector<RainStep> steps;  // rain / ksat
  double end;                   // s
  double depression_storage;    // m
};

std::vector<StormShape> storm_shapes() {
  std::vector<RainStep> triangle;
  const double rises[] = {1, 2, 4, 6, 8, 10, 8, 6, 4, 2, 1};
  for (int k = 0; k < 11; ++k) triangle.push_back({600.0 * k, rises[k]});
  triangle.push_back({6600.0, 0.0});
  return {
      {"block", {{0.0, 6.0}, {3600.0, 0.0}}, 7200.0, 0.0},
      {"triangle", triangle, 10800.0, 0.0},
      {"two-bursts", {{0.0, 10.0}, {1800.0, 0.0}, {5400.0, 6.0}, {7200.0, 0.3}}, 12000.0, 0.0},
      {"storage", {{0.0, 12.0}, {1800.0, 0.5}, {5400.0, 0.0}}, 21600.0, 0.004},
      {"saturating", {{0.0, 3.0}, {3.0e5, 0.5}}, 3.0e6, 0.001},
      {"late-start", {{5400.0, 8.0}, {9000.0, 0.0}}, 14400.0, 0.0},
  };
}

double saturated_conductivity(const std::filesystem::path& file) {
  std::ifstream in(file);
  double ksat = 0.0;
  in >> ksat;
  return ksat;
}

// Requested times: 24 across the run, and one at each step's start.
std::vector<double> requested_times(const StormShape& shape) {
  std::vector<double> times;
  for (int k = 1; k <= 24; ++k) times.push_back(shape.end * k / 24.0);
  for (const RainStep& step : shape.steps) times.push_back(step.start);
  std::sort(times.begin(), times.end());
  return times;
}

bool stored_water(const StormRun& run) {
  return std::any_of(run.rows.begin(), run.rows.end(),
                     [](const StormRow& r) { return r.storage > 0.0; });
}

// The line of one run, or empty when it could not be made.
std::string run_line(const std::filesystem::path& soil, const StormShape& shape,
                     const NumericsOptions& numerics) {
  const double ksat = saturated_conductivity(soil / "kolvat.iso");
  std::vector<RainStep> steps = shape.steps;
  for (RainStep& step : steps) step.rain = step.rain * ksat;
  StormConfig config{1.5, ParameterSource::file((soil / "kolvat.iso").string()),
                     std::get<Storm>(Storm::from_steps(steps))};
  config.options.depression_storage = shape.depression_storage;
  config.options.output_times = requested_times(shape);
  config.options.end = shape.end;
  config.numerics = numerics;
  RunReceiver quiet;
  const StormRunOutcome outcome = run_storm(config, quiet);
  if (!outcome.outcome.ok() || !outcome.run) {
    const auto* unsolved = std::get_if<UnsolvedEquations>(&outcome.outcome.cause());
    std::fprintf(stderr, "%s %s: status %d %s\n", soil.string().c_str(), shape.name,
                 static_cast<int>(outcome.outcome.status()),
                 unsolved ? unsolved->cause.c_str() : "");
    return {};
  }
  const StormRun& run = *outcome.run;
  char line[256];
  std::snprintf(line, sizeof line, "%s %s %s rows %zu ponded %zu zsat %s stored %s %016llx",
                soil.filename().string().c_str(), shape.name,
                numerics.numerics == Numerics::fixed ? "fixed" : "converged", run.rows.size(),
                run.ponding.size(), run.tw == run.tw ? "yes" : "no",
                stored_water(run) ? "yes" : "no", static_cast<unsigned long long>(digest_of(run)));
  return line;
}

}  // namespace
}  // namespace kolvat

int main(int argc, char** argv) {
  using namespace kolvat;
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: kolvat_storm_digest EXAMPLES [FILE]\n");
    return 2;
  }
  std::vector<std::filesystem::path> soils;
  for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
    if (std::filesystem::exists(entry.path() / "kolvat.iso")) soils.push_back(entry.path());
  }
  std::sort(soils.begin(), soils.end());
  std::string text;
  for (const auto& soil : soils) {
    for (const StormShape& shape : storm_shapes()) {
      for (const NumericsOptions numerics :
           {NumericsOptions{}, NumericsOptions{Numerics::converged, default_tolerance}}) {
        const std::string line = run_line(soil, shape, numerics);
        if (line.empty()) {
          return 1;
        }
        text += line + "\n";
      }
    }
  }
  if (argc == 2) {
    std::fputs(text.c_str(), stdout);
    return 0;
  }
  std::ifstream expected_file(argv[2]);
  std::stringstream expected;
  expected << expected_file.rdbuf();
  if (expected.str() == text) return 0;
  // Each line that differs, so that a failure names its runs.
  std::istringstream made(text);
  std::string want;
  std::string got;
  int differing = 0;
  while (true) {
    const bool more_wanted = static_cast<bool>(std::getline(expected, want));
    const bool more_made = static_cast<bool>(std::getline(made, got));
    if (!more_wanted && !more_made) break;
    if (want != got || more_wanted != more_made) {
      std::fprintf(stderr, "storm digest: made \"%s\", expected \"%s\"\n",
                   more_made ? got.c_str() : "", more_wanted ? want.c_str() : "");
      ++differing;
    }
  }
  std::fprintf(stderr, "storm digest: %d lines differ from %s\n", differing, argv[2]);
  return 1;
}

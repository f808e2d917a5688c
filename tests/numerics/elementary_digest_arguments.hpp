#pragma once
// The arguments whose results the digest program prints a digest of: the
// exact and midpoint families, exp's thresholds, and a seeded draw from
// every random distribution. The MPFR tests check each of them.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "numerics/elementary_arguments.hpp"

namespace kolvat::testing {

constexpr std::size_t digest_draws = 65536;

struct DigestSet {
  std::vector<PowArgument> pow_pairs;
  std::vector<double> exp_arguments;
};

inline DigestSet digest_set() {
  DigestSet set;
  set.pow_pairs = exact_family();
  set.exp_arguments = exp_threshold_family();
  for (const PowDistribution& d : pow_distributions()) {
    ArgumentStream s(0xd16e57u + d.name.size());
    for (std::size_t i = 0; i < digest_draws; ++i) set.pow_pairs.push_back(d.draw(s));
  }
  for (const ExpDistribution& d : exp_distributions()) {
    ArgumentStream s(0xd16e58u + d.name.size());
    for (std::size_t i = 0; i < digest_draws; ++i) set.exp_arguments.push_back(d.draw(s));
  }
  const std::size_t pairs = set.pow_pairs.size();
  for (std::size_t i = 0; i < pairs; ++i) {
    set.pow_pairs.push_back({-set.pow_pairs[i].x, set.pow_pairs[i].y});
  }
  return set;
}

}  // namespace kolvat::testing

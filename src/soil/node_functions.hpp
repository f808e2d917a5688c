#pragma once
// x^y and e^x at every head of a curve's stage: the array forms of
// math::pow and math::exp over a rule's nodes, and the one-head functions
// for fewer heads than a vector block, which the array forms would pad to a
// whole block. Both are correctly rounded, so the results are the same
// bits either way; a curve's one-head call is its stages on one head.

#include <array>
#include <cstddef>

#include "numerics/elementary_functions.hpp"

namespace kolvat {

// The widest vector block of the array forms (four lanes of AVX2).
inline constexpr std::size_t widest_vector_block = 4;

template <std::size_t N>
void pow_at(const std::array<double, N>& x, double y, std::array<double, N>& out) {
  if constexpr (N < widest_vector_block) {
    for (std::size_t j = 0; j < N; ++j) out[j] = math::pow(x[j], y);
  } else {
    math::pow(x, y, out);
  }
}

template <std::size_t N>
void exp_at(const std::array<double, N>& x, std::array<double, N>& out) {
  if constexpr (N < widest_vector_block) {
    for (std::size_t j = 0; j < N; ++j) out[j] = math::exp(x[j]);
  } else {
    math::exp(x, out);
  }
}

}  // namespace kolvat

#include "numerics/wide_phases.hpp"

#include <bit>
#include <cstdint>
#include <optional>

#include "numerics/wide_log_exp.hpp"
#include "numerics/bit_cast_double.hpp"
#include "numerics/compose_double.hpp"
#include "numerics/double_double.hpp"
#include "numerics/exact_power.hpp"
#include "numerics/double_double_log.hpp"
#include "numerics/wide_float.hpp"

namespace kolvat::math::detail {
namespace {

// Beyond these, exp(t) rounds to +inf (t >= ln(2^1024 - 2^970) =
// 709.78271289338...) or to +0 (t < ln(2^-1075) = -745.13321910194...);
// between them the wide phase rounds.
constexpr double overflow_beyond = 709.79;
constexpr double underflow_below = -745.14;

double overflowed() { return compose_double(1, 1024); }

double underflowed() {
  const double tiny = 0x1p-1022;
  return opaque(tiny) * 0x1p-1022;  // +0, raising underflow as an operation would
}

// x = 2^k m for a positive finite x, subnormals normalised by their bits.
LogArgument<> any_log_argument(std::uint64_t x_bits) {
  if (exponent_field(x_bits) != 0) return log_argument(x_bits);
  // The leading bit moved to position 52 gives the bits of x 2^shift, a
  // normal double.
  const int shift = std::countl_zero(x_bits) - 11;
  LogArgument<> a = log_argument(x_bits << shift);
  a.k -= shift;
  return a;
}

// exp(t) rounded, if the N-word phase decides it (always, when not
// `checked`).
template <int N>
std::optional<double> rounded_exp(const WideFloat<N>& t, bool checked = true) {
  const double estimate = wide::estimate(t);
  if (estimate > overflow_beyond) return overflowed();
  if (estimate < underflow_below) return underflowed();
  return round_wide(wide_exp(t), checked);
}

template <int N>
std::optional<double> pow_phase(const LogArgument<>& a, double y, bool checked = true) {
  const WideFloat<N> t = wide::multiply(wide::from_double_bits<N>(bits_of(y)), wide_log<N>(a));
  return rounded_exp(t, checked);
}

double with_sign(double r, bool negative) { return negative ? -r : r; }

}  // namespace

double pow_wide(std::uint64_t x_bits, double y, bool negative) {
  x_bits &= ~sign_bit;
  if (const std::optional<double> exact = exact_power(x_bits, y)) return with_sign(*exact, negative);
  const LogArgument<> a = any_log_argument(x_bits);
  // A result far beyond the range is +-inf or +-0 whatever the precision:
  // y log x in double arithmetic (relative error below 2^-50, against the
  // thresholds' margins of 0.007) decides it without the wide phases, which
  // would otherwise take every such result of a soil's extreme exponents.
  const double t = y * double_double_log<SplitArithmetic>(a).hi;
  if (t > overflow_beyond) return with_sign(overflowed(), negative);
  if (t < underflow_below) return with_sign(underflowed(), negative);
  if (const std::optional<double> r = pow_phase<4>(a, y)) return with_sign(*r, negative);
  // No argument is known to need more than the 256-bit phase; were one to,
  // its nearest double at that precision is the answer given.
  return with_sign(*pow_phase<8>(a, y, false), negative);
}

double exp_wide(double x) {
  if (x > overflow_beyond) return overflowed();
  if (x < underflow_below) return underflowed();
  if (const std::optional<double> r = rounded_exp(wide::from_double_bits<4>(bits_of(x)))) return *r;
  // The worst cases of exp are known (Lefevre and Muller) and far within
  // the 256-bit phase's reach.
  return *rounded_exp(wide::from_double_bits<8>(bits_of(x)), false);
}

}  // namespace kolvat::math::detail

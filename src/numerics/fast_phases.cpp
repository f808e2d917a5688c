/*
 * Instantiates the pow_fast and exp_fast templates with split and with fused arithmetic, as plain
 * functions between which the header's inline selectors choose by the process's path.
 */
#include "numerics/fast_phases.hpp"

#include "numerics/double_double.hpp"
#include "numerics/elementary_tables.hpp"
#include "numerics/exp_fast.hpp"
#include "numerics/fma_support.hpp"
#include "numerics/pow_fast.hpp"

namespace kolvat::math::detail {

FastResult pow_fast_portable(std::uint64_t x_bits, double y) {
  return pow_fast<SplitArithmetic>(x_bits, y);
}

FastResult exp_fast_portable(double x) { return exp_fast<SplitArithmetic>(x, 0.0, exp_error); }

#if defined(KOLVAT_FMA_TARGET)
// Where the macro sets a target attribute, this body may hold FMA instructions, so it must run
// only after the processor check.
KOLVAT_FMA_TARGET FastResult pow_fast_fused(std::uint64_t x_bits, double y) {
  return pow_fast<FusedArithmetic>(x_bits, y);
}

KOLVAT_FMA_TARGET FastResult exp_fast_fused(double x) {
  return exp_fast<FusedArithmetic>(x, 0.0, exp_error);
}
#else
// Never chosen (path_available says so); kept so that callers need no
// condition of their own.
FastResult pow_fast_fused(std::uint64_t x_bits, double y) { return pow_fast_portable(x_bits, y); }
// Same result as the portable call, since it forwards x unchanged.
FastResult exp_fast_fused(double x) { return exp_fast_portable(x); }
#endif

}  // namespace kolvat::math::detail

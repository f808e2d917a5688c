#pragma once
// The elementary functions the engine's formulas call: x^y and e^x, one
// at a time or over arrays of independent arguments (the nodes of a
// quadrature rule). Every curve evaluates them through these names, so
// that the engine has one definition of each for all its formulas.
//
// Both are correctly rounded to nearest (ties to even) for every argument,
// so their results are the same on every processor, compiler and system:
// they do not depend on a C library, and the array forms give, element by
// element, the bits of the single calls. Special values follow IEEE 754
// and C's Annex F. The result depends only on the arguments' bits, whatever
// the floating-point mode: under a rounding direction other than to
// nearest they compute in round to nearest and return the round-to-nearest
// result (nearest_rounding.hpp); a subnormal argument is the number it is
// even where subnormal operands read as zero; a subnormal result is
// returned as one basic operation returns it in the caller's mode (zero
// under flush to zero). They raise no exception flag that IEEE 754 would
// not raise for the result (inexact aside, which they may raise for any
// inexact result), so that traps enabled by the caller fire only where the
// result has the exception; an array form raises the flags of all its
// elements. They hold no state but the once-chosen path
// (elementary_path.hpp), allocate nothing and may be called from any
// thread.

#include <span>

namespace kolvat::math {

double pow(double x, double y);

double exp(double x);

// out[i] = pow(x[i], y[i]), or pow(x[i], y), and out[i] = exp(x[i]), for
// every i: the spans have the same size, and out may be x or y itself
// (but may not overlap them otherwise).
void pow(std::span<const double> x, std::span<const double> y, std::span<double> out);
void pow(std::span<const double> x, double y, std::span<double> out);
void exp(std::span<const double> x, std::span<double> out);

}  // namespace kolvat::math

#pragma once
// The elementary functions the engine's formulas call: x^y and e^x. Every
// curve evaluates them through these two names, so that the engine has one
// definition of each for all its formulas.
//
// Both are correctly rounded (to nearest, ties to even) for every argument,
// so their results are the same on every processor, compiler and system:
// they do not depend on a C library. Special values follow IEEE 754 and C's
// Annex F. The result depends only on the arguments' bits, whatever the
// floating-point mode (a subnormal argument is the number it is even where
// subnormal operands read as zero); a subnormal result is returned as one
// basic operation returns it in the caller's mode (zero under flush to
// zero). They hold no state but the once-chosen path (elementary_path.hpp),
// allocate nothing and may be called from any thread.

namespace kolvat::math {

double pow(double x, double y);

double exp(double x);

}  // namespace kolvat::math

#pragma once
// The elementary functions the engine's formulas call: x^y and e^x. Every
// curve evaluates them through these two names, so that the engine has one
// definition of each for all its formulas.

#include <cmath>

namespace kolvat::math {

inline double pow(double x, double y) { return std::pow(x, y); }

inline double exp(double x) { return std::exp(x); }

}  // namespace kolvat::math

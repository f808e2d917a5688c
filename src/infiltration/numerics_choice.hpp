#pragma once
// Which numerics solve a column: the fixed 20-point rule of kolvat's report,
// or the converged solution of the same equations to a relative tolerance.

#include <optional>
#include <string>
#include <string_view>

namespace kolvat {

enum class Numerics { fixed, converged };

inline constexpr double default_tolerance = 1e-10;
inline constexpr double min_tolerance = 1e-14;
inline constexpr double max_tolerance = 1e-3;

struct NumericsOptions {
  Numerics numerics = Numerics::fixed;
  // The relative tolerance of a converged run on tp, to, tw, cumfw and every
  // row's F, f and z; the fixed rule ignores it.
  double tolerance = default_tolerance;
};

// "fixed" or "converged", as the options and the result columns name them.
std::string_view numerics_name(Numerics numerics);
std::optional<Numerics> numerics_named(std::string_view name);

// Why a tolerance is refused (outside [1e-14, 1e-3], or NaN); nothing when
// it is accepted.
std::optional<std::string> tolerance_error(double tolerance);

}  // namespace kolvat

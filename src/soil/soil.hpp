#pragma once
// A soil: its saturated hydraulic conductivity and water content, a water
// retention curve and a relative conductivity curve, each given by the
// parameters of its kind. A curve kind is added in a file of its own (its
// parameters and their description, its curve, and the parameters' curve()
// that makes it) and in the list of its kinds here; soil_curves.hpp makes
// every curve from those, and the reader, the checks and the writer read
// the descriptions.

#include <cstddef>
#include <utility>
#include <variant>

#include "soil/brooks_corey.hpp"
#include "soil/curve_description.hpp"
#include "soil/gardner_exponential.hpp"
#include "soil/gardner_rational.hpp"
#include "soil/mualem.hpp"
#include "soil/no_conductivity.hpp"
#include "soil/no_retention.hpp"
#include "soil/power_law.hpp"
#include "soil/van_genuchten.hpp"

namespace kolvat {

using RetentionParameters = std::variant<VanGenuchten, BrooksCorey, NoRetention>;
using ConductivityParameters =
    std::variant<Mualem, PowerLaw, GardnerExponential, GardnerRational, NoConductivity>;

namespace detail {
template <class Variant>
inline constexpr bool described = false;
template <class... Kinds>
inline constexpr bool described<std::variant<Kinds...>> = (DescribedCurve<Kinds> && ...);
}  // namespace detail

static_assert(detail::described<RetentionParameters>, "every retention kind has a description");
static_assert(detail::described<ConductivityParameters>,
              "every conductivity kind has a description");

// Calls `visit(Kind{})` for each kind of a list, in its order.
template <class Variant, class Visit>
constexpr void for_each_kind(Visit&& visit) {
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (visit(std::variant_alternative_t<I, Variant>{}), ...);
  }
  (std::make_index_sequence<std::variant_size_v<Variant>>{});
}

struct Soil {
  double saturated_conductivity = 0.0;   // m/s (ksat)
  double saturated_water_content = 0.0;  // m3/m3 (ths), behind the wetting front
  RetentionParameters retention = NoRetention{};
  ConductivityParameters conductivity = NoConductivity{};
};

}  // namespace kolvat

#pragma once
// The curves of a soil, built once from its parameters: the retention curve,
// and the conductivity curve, which for the kinds built on the effective
// saturation carries the retention curve within it. Each is one variant,
// visited once per integral, so that the loops over the nodes hold nothing
// but the formula of its kind.

#include <type_traits>
#include <variant>

#include "soil/curve_concepts.hpp"
#include "soil/soil.hpp"

namespace kolvat {

using AnyRetentionCurve = std::variant<VanGenuchtenCurve, BrooksCoreyCurve, NoRetentionCurve>;

using AnyConductivityCurve =
    std::variant<MualemCurve<VanGenuchtenCurve>, MualemCurve<BrooksCoreyCurve>,
                 MualemCurve<NoRetentionCurve>, PowerLawCurve<VanGenuchtenCurve>,
                 PowerLawCurve<BrooksCoreyCurve>, PowerLawCurve<NoRetentionCurve>,
                 GardnerExponentialCurve, GardnerRationalCurve, NoConductivityCurve>;

namespace detail {
template <class... Cases>
struct Overloaded : Cases... {
  using Cases::operator()...;
};
template <class... Cases>
Overloaded(Cases...) -> Overloaded<Cases...>;

// Whether every alternative of a variant is a curve of its kind.
template <class Variant>
inline constexpr bool retention_curves = false;
template <class... Curves>
inline constexpr bool retention_curves<std::variant<Curves...>> = (RetentionCurve<Curves> && ...);
template <class Variant>
inline constexpr bool conductivity_curves = false;
template <class... Curves>
inline constexpr bool conductivity_curves<std::variant<Curves...>> = (ConductivityCurve<Curves> &&
                                                                      ...);

// A conductivity curve of the kinds on the effective saturation, over the
// soil's retention curve.
template <template <class> class Curve, class Parameters>
AnyConductivityCurve on_retention_curve(const Parameters& p, const AnyRetentionCurve& retention,
                                        double saturated_water_content) {
  return std::visit(
      [&p, saturated_water_content](const auto& curve) -> AnyConductivityCurve {
        return Curve<std::decay_t<decltype(curve)>>(p, curve, saturated_water_content);
      },
      retention);
}
}  // namespace detail

static_assert(detail::retention_curves<AnyRetentionCurve>);
static_assert(detail::conductivity_curves<AnyConductivityCurve>);

inline AnyRetentionCurve retention_curve(const Soil& soil) {
  const double ths = soil.saturated_water_content;
  return std::visit(
      detail::Overloaded{
          [ths](const VanGenuchten& p) -> AnyRetentionCurve { return VanGenuchtenCurve(p, ths); },
          [ths](const BrooksCorey& p) -> AnyRetentionCurve { return BrooksCoreyCurve(p, ths); },
          [](const NoRetention&) -> AnyRetentionCurve { return NoRetentionCurve(); }},
      soil.retention);
}

// The air-entry head of the soil (m, a magnitude): its retention curve's.
inline double air_entry_head(const AnyRetentionCurve& retention) {
  return std::visit([](const auto& curve) { return curve.air_entry_head(); }, retention);
}

inline AnyConductivityCurve conductivity_curve(const Soil& soil) {
  const AnyRetentionCurve retention = retention_curve(soil);
  const double ths = soil.saturated_water_content;
  return std::visit(
      detail::Overloaded{
          [&](const Mualem& p) {
            return detail::on_retention_curve<MualemCurve>(p, retention, ths);
          },
          [&](const PowerLaw& p) {
            return detail::on_retention_curve<PowerLawCurve>(p, retention, ths);
          },
          [](const GardnerExponential& p) -> AnyConductivityCurve {
            return GardnerExponentialCurve(p);
          },
          [&](const GardnerRational& p) -> AnyConductivityCurve {
            return GardnerRationalCurve(p, air_entry_head(retention));
          },
          [](const NoConductivity&) -> AnyConductivityCurve { return NoConductivityCurve(); }},
      soil.conductivity);
}

// theta(h) (m3/m3), swcc: never clamped; bad parameters give IEEE results,
// not errors.
inline double water_content(const AnyRetentionCurve& curve, double h) {
  return std::visit([h](const auto& theta) { return theta(h); }, curve);
}

// Kr(h), vkuns.
inline double relative_conductivity(const AnyConductivityCurve& curve, double h) {
  return std::visit([h](const auto& kr) { return kr(h); }, curve);
}

}  // namespace kolvat

#pragma once
// The curves of a soil, built once from its parameters: the retention curve,
// and the conductivity curve, which for the kinds on the effective
// saturation carries the retention curve within it. Each is one variant of
// the curves its parameter kinds make, visited once per integral, so that
// the loops over the nodes hold nothing but the formula of its kind.

#include <type_traits>
#include <utility>
#include <variant>

#include "soil/curve_concepts.hpp"
#include "soil/soil.hpp"

namespace kolvat {

namespace detail {

template <class... Types>
struct TypeList {};

// `List` with `T` at its end, unless `T` is in it already.
template <class List, class T>
struct With;
template <class... Types, class T>
struct With<TypeList<Types...>, T> {
  using type = std::conditional_t<(std::is_same_v<T, Types> || ...), TypeList<Types...>,
                                  TypeList<Types..., T>>;
};

template <class List, class... More>
struct Unique {
  using type = List;
};
template <class List, class T, class... More>
struct Unique<List, T, More...> : Unique<typename With<List, T>::type, More...> {};

template <class List>
struct VariantOf;
template <class... Types>
struct VariantOf<TypeList<Types...>> {
  using type = std::variant<Types...>;
};

// The curve each retention kind makes.
template <class Kinds>
struct RetentionCurves;
template <class... Kinds>
struct RetentionCurves<std::variant<Kinds...>> {
  using type = typename VariantOf<
      typename Unique<TypeList<>, decltype(std::declval<Kinds>().curve(0.0))...>::type>::type;
};

// The curve each conductivity kind makes on each retention curve.
template <class Kind, class Retentions>
struct CurvesOfKind;
template <class Kind, class... Retentions>
struct CurvesOfKind<Kind, std::variant<Retentions...>> {
  using type = TypeList<decltype(std::declval<Kind>().curve(std::declval<Retentions>(), 0.0))...>;
};

template <class List, class Lists>
struct Joined;
template <class List>
struct Joined<List, TypeList<>> {
  using type = List;
};
template <class List, class... Types, class... Lists>
struct Joined<List, TypeList<TypeList<Types...>, Lists...>>
    : Joined<typename Unique<List, Types...>::type, TypeList<Lists...>> {};

template <class Kinds, class Retentions>
struct ConductivityCurves;
template <class... Kinds, class Retentions>
struct ConductivityCurves<std::variant<Kinds...>, Retentions> {
  using type = typename VariantOf<typename Joined<
      TypeList<>, TypeList<typename CurvesOfKind<Kinds, Retentions>::type...>>::type>::type;
};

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

}  // namespace detail

using AnyRetentionCurve = detail::RetentionCurves<RetentionParameters>::type;
using AnyConductivityCurve =
    detail::ConductivityCurves<ConductivityParameters, AnyRetentionCurve>::type;

static_assert(detail::retention_curves<AnyRetentionCurve>);
static_assert(detail::conductivity_curves<AnyConductivityCurve>);

inline AnyRetentionCurve retention_curve(const Soil& soil) {
  return std::visit(
      [&soil](const auto& p) -> AnyRetentionCurve { return p.curve(soil.saturated_water_content); },
      soil.retention);
}

// The air-entry head of the soil (m, a magnitude): its retention curve's.
inline double air_entry_head(const AnyRetentionCurve& retention) {
  return std::visit([](const auto& curve) { return curve.air_entry_head(); }, retention);
}

inline AnyConductivityCurve conductivity_curve(const Soil& soil) {
  return std::visit(
      [&soil](const auto& p, const auto& retention) -> AnyConductivityCurve {
        return p.curve(retention, soil.saturated_water_content);
      },
      soil.conductivity, retention_curve(soil));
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

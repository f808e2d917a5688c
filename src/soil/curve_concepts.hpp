#pragma once
// What the integrals of the model require of a soil curve. Each curve is an
// immutable value built from its parameters; it gives its value at one head
// and at all the nodes of the quadrature rule at once, one stage of its
// formula for every node before the next, so that the library calls of a
// stage are independent of one another.
//
// Heads are lengths (m), passed as suction: a height above the water table.

#include <array>
#include <concepts>
#include <cstddef>

#include "numerics/gauss_legendre.hpp"

namespace kolvat {

// The nodes of the rule every integral of the model uses.
inline constexpr std::size_t rule_nodes = gauss_legendre_20.x.size();
using NodeValues = std::array<double, rule_nodes>;
using NodeFlags = std::array<bool, rule_nodes>;

// A water retention curve theta(h) (m3/m3). Besides the water content, it
// gives what the effective saturation of a conductivity curve needs: the
// residual water content, the air-entry head (a magnitude, m: heads up to it
// are saturated) and the water content at heads already known to be
// unsaturated, alone or at the marked nodes.
template <class Curve>
concept RetentionCurve = std::copy_constructible<Curve> &&
    requires(const Curve& curve, double h, const NodeValues& heads, const NodeFlags& marked,
             NodeValues& theta) {
  { curve(h) } -> std::same_as<double>;
  curve.at_nodes(heads, theta);
  { curve.unsaturated(h) } -> std::same_as<double>;
  curve.unsaturated_at_nodes(heads, marked, theta);
  { curve.residual_water_content() } -> std::same_as<double>;
  { curve.air_entry_head() } -> std::same_as<double>;
};

// A relative hydraulic conductivity curve Kr(h) = K(h) / Ks (dimensionless).
template <class Curve>
concept ConductivityCurve = std::copy_constructible<Curve> &&
    requires(const Curve& curve, double h, const NodeValues& heads, NodeValues& kr) {
  { curve(h) } -> std::same_as<double>;
  curve.at_nodes(heads, kr);
};

}  // namespace kolvat

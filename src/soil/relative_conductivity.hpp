#pragma once
// Relative hydraulic conductivity Kr(h) = K(h) / Ks (dimensionless) at a head
// h (m). The Gardner types use the signed head in their formulas.
//
// As with the retention curves, each curve is an immutable value built from
// the soil's parameters, keeping a parameter or the operation its formula
// makes on the parameters (1 / kpar, -kpar, ths - thr). The types built on
// the retention curve also evaluate all the nodes of a quadrature rule at
// once, in stages across the nodes (at_nodes, see retention_curve.hpp);
// Gardner's have one library call per node, independent already.

#include <array>
#include <cmath>
#include <cstddef>
#include <variant>

#include "numerics/elementary_functions.hpp"
#include "soil/retention_curve.hpp"
#include "soil/soil_parameters.hpp"

namespace kolvat {

// Effective saturation for the types built on the retention curve: taken
// from the water content even where the curve could give it directly, and
// 1 without any division at |h| <= |hae| (or a NaN head). Past this test
// the head is unsaturated for every retention curve, whose own test (the
// same one, or its complement |hae| >= |h| for Brooks-Corey) is not made
// again.
template <class Retention>
class EffectiveSaturation {
 public:
  explicit EffectiveSaturation(const SoilParameters& p)
      : theta_(p), air_entry_(std::abs(p.hae)), thr_(p.thr), ths_minus_thr_(p.ths - p.thr) {}

  double operator()(double h) const {
    if (std::abs(h) > air_entry_) return (theta_.unsaturated(h) - thr_) / ths_minus_thr_;
    return 1.0;
  }

  // operator() at every node, the water contents in the retention curve's
  // stages; `unsaturated` tells which nodes passed the test.
  template <std::size_t N>
  void at_nodes(const std::array<double, N>& h, std::array<double, N>& se,
                std::array<bool, N>& unsaturated) const {
    for (std::size_t j = 0; j < N; ++j) unsaturated[j] = std::abs(h[j]) > air_entry_;
    theta_.unsaturated_at_nodes(h, unsaturated, se);
    for (std::size_t j = 0; j < N; ++j) {
      se[j] = unsaturated[j] ? (se[j] - thr_) / ths_minus_thr_ : 1.0;
    }
  }

 private:
  Retention theta_;
  double air_entry_;  // m, |hae|
  double thr_;
  double ths_minus_thr_;
};

// Mualem (1976) with van Genuchten's m = kpar:
// Kr = sqrt(Se) (1 - (1 - Se^(1/m))^m)^2. Saturated, this is 1 for kpar > 0,
// 0 for kpar = 0 and +inf for kpar < 0.
template <class Retention>
class MualemConductivity {
 public:
  explicit MualemConductivity(const SoilParameters& p)
      : se_(p), inverse_kpar_(1.0 / p.kpar), kpar_(p.kpar) {}

  double operator()(double h) const {
    const double se = se_(h);
    const double p = math::pow(se, inverse_kpar_);
    const double q = math::pow(1.0 - p, kpar_);
    return std::sqrt(se) * ((1.0 - q) * (1.0 - q));
  }

  // operator() at every node, one stage at a time. Where the saturation
  // test made Se = 1, pow(Se, 1 / kpar) is 1 for every kpar (NaN too), and
  // is written so.
  template <std::size_t N>
  void at_nodes(const std::array<double, N>& h, std::array<double, N>& kr) const {
    std::array<double, N> se;
    std::array<bool, N> unsaturated;
    se_.at_nodes(h, se, unsaturated);
    std::array<double, N> p;
    for (std::size_t j = 0; j < N; ++j)
      p[j] = unsaturated[j] ? math::pow(se[j], inverse_kpar_) : 1.0;
    std::array<double, N> q;
    for (std::size_t j = 0; j < N; ++j) q[j] = math::pow(1.0 - p[j], kpar_);
    for (std::size_t j = 0; j < N; ++j) kr[j] = std::sqrt(se[j]) * ((1.0 - q[j]) * (1.0 - q[j]));
  }

 private:
  EffectiveSaturation<Retention> se_;
  double inverse_kpar_;
  double kpar_;
};

// Brooks-Corey type: Kr = Se^kpar, so 1^kpar = 1 when saturated.
template <class Retention>
class PowerLawConductivity {
 public:
  explicit PowerLawConductivity(const SoilParameters& p) : se_(p), kpar_(p.kpar) {}

  double operator()(double h) const { return math::pow(se_(h), kpar_); }

  // operator() at every node, Se first; 1^kpar is written as 1.
  template <std::size_t N>
  void at_nodes(const std::array<double, N>& h, std::array<double, N>& kr) const {
    std::array<double, N> se;
    std::array<bool, N> unsaturated;
    se_.at_nodes(h, se, unsaturated);
    for (std::size_t j = 0; j < N; ++j) kr[j] = unsaturated[j] ? math::pow(se[j], kpar_) : 1.0;
  }

 private:
  EffectiveSaturation<Retention> se_;
  double kpar_;
};

// Gardner (1958): Kr = exp(-kpar h) at every head, sign kept.
class GardnerExponentialConductivity {
 public:
  explicit GardnerExponentialConductivity(const SoilParameters& p) : minus_kpar_(-p.kpar) {}

  double operator()(double h) const { return math::exp(minus_kpar_ * h); }

 private:
  double minus_kpar_;  // 1/m
};

// Gardner (1958): Kr = 1 / (1 + (h / hcg)^kpar) outside the saturated zone.
class GardnerRationalConductivity {
 public:
  explicit GardnerRationalConductivity(const SoilParameters& p)
      : air_entry_(std::abs(p.hae)), hcg_(p.hcg), kpar_(p.kpar) {}

  double operator()(double h) const {
    if (std::abs(h) > air_entry_) return 1.0 / (1.0 + math::pow(h / hcg_, kpar_));
    return 1.0;
  }

 private:
  double air_entry_;  // m, |hae|
  double hcg_;        // m
  double kpar_;
};

// An unknown conductivity code: Kr = 0 at every head.
struct NoConductivity {
  explicit NoConductivity(const SoilParameters&) {}
  double operator()(double) const { return 0.0; }
};

using ConductivityCurve =
    std::variant<MualemConductivity<VanGenuchtenRetention>,
                 MualemConductivity<BrooksCoreyRetention>, MualemConductivity<NoRetention>,
                 PowerLawConductivity<VanGenuchtenRetention>,
                 PowerLawConductivity<BrooksCoreyRetention>, PowerLawConductivity<NoRetention>,
                 GardnerExponentialConductivity, GardnerRationalConductivity, NoConductivity>;

namespace detail {
template <template <class> class Curve>
ConductivityCurve on_retention_curve(const SoilParameters& p) {
  switch (p.iswcc) {
    case retention_van_genuchten:
      return Curve<VanGenuchtenRetention>(p);
    case retention_brooks_corey:
      return Curve<BrooksCoreyRetention>(p);
    default:
      return Curve<NoRetention>(p);
  }
}
}  // namespace detail

// The curve of codes ikuns (1 to 4, any other none) and iswcc.
inline ConductivityCurve make_conductivity_curve(const SoilParameters& p) {
  switch (p.ikuns) {
    case conductivity_mualem_van_genuchten:
      return detail::on_retention_curve<MualemConductivity>(p);
    case conductivity_power_law:
      return detail::on_retention_curve<PowerLawConductivity>(p);
    case conductivity_gardner_exponential:
      return GardnerExponentialConductivity(p);
    case conductivity_gardner_rational:
      return GardnerRationalConductivity(p);
    default:
      return NoConductivity(p);
  }
}

// Kr at head h.
inline double vkuns(const ConductivityCurve& curve, double h) {
  return std::visit([h](const auto& kr) { return kr(h); }, curve);
}

}  // namespace kolvat

#pragma once
// Water retention curve theta(h): volumetric water content (m3/m3) at a head
// h (m). Only magnitudes of h and of the air-entry head count.
//
// Each curve is an immutable value built from the soil's parameters. It
// keeps either a parameter itself or the operation its formula makes on
// the parameters (a magnitude, a negation, ths - thr), so every value is
// the one the formula gives.
//
// at_nodes(h, theta) gives the water contents at all the nodes of a
// quadrature rule, each node through exactly the operations of
// operator(), but one stage of the formula for all the nodes before the
// next: consecutive pow calls are then independent of each other, and the
// processor overlaps them instead of waiting for each result in turn.

#include <array>
#include <cmath>
#include <cstddef>
#include <variant>

#include "numerics/elementary_functions.hpp"
#include "soil/soil_parameters.hpp"

namespace kolvat {

// van Genuchten (1980): Se = (1 + |alpha h|^n)^(-m), theta = thr + Se (ths - thr).
// A NaN head fails the test and counts as saturated.
class VanGenuchtenRetention {
 public:
  explicit VanGenuchtenRetention(const SoilParameters& p)
      : air_entry_(std::abs(p.hae)),
        alpha_(p.alpha),
        n_(p.vnmvg),
        minus_m_(-p.vmmvg),
        thr_(p.thr),
        ths_minus_thr_(p.ths - p.thr) {}

  double operator()(double h) const {
    if (is_unsaturated(h)) return unsaturated(h);
    return saturated();
  }

  bool is_unsaturated(double h) const { return std::abs(h) > air_entry_; }

  double saturated() const {
    const double se = 1.0;  // saturated, yet through the formula: not always ths
    return thr_ + se * ths_minus_thr_;
  }

  // The water content at a head known to be unsaturated, |h| > |hae|.
  double unsaturated(double h) const { return from_power(power(h)); }

  // unsaturated(h[j]) at the marked nodes, in its two stages; the others
  // are left as they are.
  template <std::size_t N>
  void unsaturated_at_nodes(const std::array<double, N>& h, const std::array<bool, N>& marked,
                            std::array<double, N>& theta) const {
    std::array<double, N> powers;
    for (std::size_t j = 0; j < N; ++j) powers[j] = marked[j] ? power(h[j]) : 0.0;
    for (std::size_t j = 0; j < N; ++j) {
      if (marked[j]) theta[j] = from_power(powers[j]);
    }
  }

  template <std::size_t N>
  void at_nodes(const std::array<double, N>& h, std::array<double, N>& theta) const;

 private:
  // The stages of the formula: |alpha h|^n, then theta from it.
  double power(double h) const { return math::pow(std::abs(alpha_ * h), n_); }
  double from_power(double power_of_head) const {
    const double se = math::pow(1.0 + power_of_head, minus_m_);
    return thr_ + se * ths_minus_thr_;
  }

  double air_entry_;  // m, |hae|
  double alpha_;      // 1/m
  double n_;
  double minus_m_;
  double thr_;
  double ths_minus_thr_;
};

// Brooks and Corey (1964): Se = (alpha |h|)^(-lambda), alpha keeping its
// sign; ths exactly as given at |h| <= |hae|.
class BrooksCoreyRetention {
 public:
  explicit BrooksCoreyRetention(const SoilParameters& p)
      : air_entry_(std::abs(p.hae)),
        alpha_(p.alpha),
        minus_lambda_(-p.vnmvg),
        thr_(p.thr),
        ths_(p.ths),
        ths_minus_thr_(p.ths - p.thr) {}

  double operator()(double h) const {
    if (!is_unsaturated(h)) return saturated();
    return unsaturated(h);
  }

  // The complement of |hae| >= |h|: a NaN head counts as unsaturated.
  bool is_unsaturated(double h) const { return !(air_entry_ >= std::abs(h)); }

  double saturated() const { return ths_; }

  // The water content at a head known to be unsaturated, |h| > |hae|.
  double unsaturated(double h) const {
    const double se = math::pow(alpha_ * std::abs(h), minus_lambda_);
    return thr_ + se * ths_minus_thr_;
  }

  // unsaturated(h[j]) at the marked nodes; the others are left as they are.
  template <std::size_t N>
  void unsaturated_at_nodes(const std::array<double, N>& h, const std::array<bool, N>& marked,
                            std::array<double, N>& theta) const {
    for (std::size_t j = 0; j < N; ++j) {
      if (marked[j]) theta[j] = unsaturated(h[j]);
    }
  }

  template <std::size_t N>
  void at_nodes(const std::array<double, N>& h, std::array<double, N>& theta) const;

 private:
  double air_entry_;  // m, |hae|
  double alpha_;      // 1/m
  double minus_lambda_;
  double thr_;
  double ths_;
  double ths_minus_thr_;
};

// An unknown curve code: no water at any head.
struct NoRetention {
  explicit NoRetention(const SoilParameters&) {}
  double operator()(double) const { return 0.0; }
  double unsaturated(double) const { return 0.0; }

  template <std::size_t N>
  void unsaturated_at_nodes(const std::array<double, N>&, const std::array<bool, N>& marked,
                            std::array<double, N>& theta) const {
    for (std::size_t j = 0; j < N; ++j) {
      if (marked[j]) theta[j] = 0.0;
    }
  }
};

namespace detail {
// operator() of a retention curve at every node: the test, the unsaturated
// nodes in stages, then the saturated ones.
template <class Retention, std::size_t N>
void retention_at_nodes(const Retention& curve, const std::array<double, N>& h,
                        std::array<double, N>& theta) {
  std::array<bool, N> unsaturated;
  for (std::size_t j = 0; j < N; ++j) unsaturated[j] = curve.is_unsaturated(h[j]);
  curve.unsaturated_at_nodes(h, unsaturated, theta);
  for (std::size_t j = 0; j < N; ++j) {
    if (!unsaturated[j]) theta[j] = curve.saturated();
  }
}
}  // namespace detail

template <std::size_t N>
void VanGenuchtenRetention::at_nodes(const std::array<double, N>& h,
                                     std::array<double, N>& theta) const {
  detail::retention_at_nodes(*this, h, theta);
}

template <std::size_t N>
void BrooksCoreyRetention::at_nodes(const std::array<double, N>& h,
                                    std::array<double, N>& theta) const {
  detail::retention_at_nodes(*this, h, theta);
}

using RetentionCurve = std::variant<VanGenuchtenRetention, BrooksCoreyRetention, NoRetention>;

// The curve of code iswcc: 1 van Genuchten, 2 Brooks-Corey, any other none.
inline RetentionCurve make_retention_curve(const SoilParameters& p) {
  switch (p.iswcc) {
    case retention_van_genuchten:
      return VanGenuchtenRetention(p);
    case retention_brooks_corey:
      return BrooksCoreyRetention(p);
    default:
      return NoRetention(p);
  }
}

// Water content at head h. Se is never clamped, and bad parameters give
// IEEE results, not errors.
inline double swcc(const RetentionCurve& curve, double h) {
  return std::visit([h](const auto& theta) { return theta(h); }, curve);
}

}  // namespace kolvat

#pragma once
// Water retention curve theta(h): volumetric water content (m3/m3) at a head
// h (m). Only magnitudes of h and of the air-entry head count.
//
// Each curve is an immutable value built from the soil's parameters. It
// keeps either a parameter itself or the operation its formula makes on
// the parameters (a magnitude, a negation, ths - thr), so every value is
// the one the formula gives.

#include <cmath>
#include <variant>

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
    if (std::abs(h) > air_entry_) return unsaturated(h);
    const double se = 1.0;  // saturated, yet through the formula: not always ths
    return thr_ + se * ths_minus_thr_;
  }

  // The water content at a head known to be unsaturated, |h| > |hae|.
  double unsaturated(double h) const {
    const double se = std::pow(1.0 + std::pow(std::abs(alpha_ * h), n_), minus_m_);
    return thr_ + se * ths_minus_thr_;
  }

 private:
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
    if (air_entry_ >= std::abs(h)) return ths_;
    return unsaturated(h);
  }

  // The water content at a head known to be unsaturated, |h| > |hae|.
  double unsaturated(double h) const {
    const double se = std::pow(alpha_ * std::abs(h), minus_lambda_);
    return thr_ + se * ths_minus_thr_;
  }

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
};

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

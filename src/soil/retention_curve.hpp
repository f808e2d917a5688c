#pragma once
// Water retention curve theta(h): volumetric water content (m3/m3) at a head
// h (m). Only magnitudes of h and of the air-entry head count.
//
// Inline: this is an integrand of the nested quadratures. Each curve is a
// small value that takes its parameters from the model once, so that an
// integral over it repeats only the arithmetic of its formula. What it keeps
// is either a field itself or the very operation the formula would make on
// the fields at every call (a magnitude, a negation, ths - thr), so every
// value is the same, bit for bit, as when computed at the call.

#include <cmath>
#include <cstdint>

#include "driver/model_state.hpp"

namespace kolvat {

// Retention curve codes held in wtga2.iswcc.
inline constexpr std::int32_t retention_van_genuchten = 1;
inline constexpr std::int32_t retention_brooks_corey = 2;

// van Genuchten (1980): Se = (1 + |alpha h|^n)^(-m), theta = thr + Se (ths - thr).
// A NaN head fails the test and counts as saturated.
class VanGenuchtenRetention {
 public:
  explicit VanGenuchtenRetention(const ModelState& s)
      : air_entry_(std::abs(s.wtga1.hae)),
        alpha_(s.wtga1.alpha),
        n_(s.wtga1.vnmvg),
        minus_m_(-s.wtga1.vmmvg),
        thr_(s.wtga1.thr),
        ths_minus_thr_(s.gapar.ths - s.wtga1.thr) {}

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
// sign; ths exactly as stored at |h| <= |hae|.
class BrooksCoreyRetention {
 public:
  explicit BrooksCoreyRetention(const ModelState& s)
      : air_entry_(std::abs(s.wtga1.hae)),
        alpha_(s.wtga1.alpha),
        minus_lambda_(-s.wtga1.vnmvg),
        thr_(s.wtga1.thr),
        ths_(s.gapar.ths),
        ths_minus_thr_(s.gapar.ths - s.wtga1.thr) {}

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
struct UnknownRetention {
  double operator()(double) const { return 0.0; }
  double unsaturated(double) const { return 0.0; }
};

// Calls use(curve) with the retention curve of code `iswcc` and returns its
// result: one choice of curve for any number of evaluations.
template <class Use>
inline double with_retention_curve(const ModelState& s, std::int32_t iswcc, Use&& use) {
  switch (iswcc) {
    case retention_van_genuchten:
      return use(VanGenuchtenRetention(s));
    case retention_brooks_corey:
      return use(BrooksCoreyRetention(s));
    default:
      return use(UnknownRetention{});
  }
}

// Water content at head h for curve `code`; 0.0 for an unknown code.
// Se is never clamped, and bad parameters give IEEE results, not errors.
inline double swcc(const ModelState& s, double h, std::int32_t code) {
  return with_retention_curve(s, code, [h](const auto& theta) { return theta(h); });
}

}  // namespace kolvat

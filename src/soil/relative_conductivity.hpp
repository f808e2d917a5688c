#pragma once
// Relative hydraulic conductivity Kr(h) = K(h) / Ks (dimensionless) at a head
// h (m). The Gardner types use the signed head in their formulas.
//
// Inline: this is the innermost integrand of the nested quadratures. As with
// the retention curves, each curve takes its parameters from the model once
// and keeps only fields or the operations the formula would make on them at
// every call (1 / kpar, -kpar, ths - thr), so every value is the same, bit for
// bit, as when computed at the call.

#include <cmath>
#include <cstdint>

#include "driver/model_state.hpp"
#include "soil/retention_curve.hpp"

namespace kolvat {

// Conductivity curve codes held in wtga2.ikuns.
inline constexpr std::int32_t conductivity_mualem_van_genuchten = 1;
inline constexpr std::int32_t conductivity_power_law = 2;
inline constexpr std::int32_t conductivity_gardner_exponential = 3;
inline constexpr std::int32_t conductivity_gardner_rational = 4;

// Effective saturation for the types built on the retention curve: taken
// from the water content even where the curve could give it directly, and
// 1 without any division at |h| <= |hae| (or a NaN head). Past this test
// the head is unsaturated for every retention curve, whose own test (the
// same one, or its complement |hae| >= |h| for Brooks-Corey) is not made
// again.
template <class Retention>
class EffectiveSaturation {
 public:
  EffectiveSaturation(const ModelState& s, const Retention& theta)
      : theta_(theta),
        air_entry_(std::abs(s.wtga1.hae)),
        thr_(s.wtga1.thr),
        ths_minus_thr_(s.gapar.ths - s.wtga1.thr) {}

  double operator()(double h) const {
    if (std::abs(h) > air_entry_) return (theta_.unsaturated(h) - thr_) / ths_minus_thr_;
    return 1.0;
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
  MualemConductivity(const ModelState& s, const Retention& theta)
      : se_(s, theta), inverse_kpar_(1.0 / s.wtga1.kpar), kpar_(s.wtga1.kpar) {}

  double operator()(double h) const {
    const double se = se_(h);
    const double p = std::pow(se, inverse_kpar_);
    const double q = std::pow(1.0 - p, kpar_);
    return std::sqrt(se) * ((1.0 - q) * (1.0 - q));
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
  PowerLawConductivity(const ModelState& s, const Retention& theta)
      : se_(s, theta), kpar_(s.wtga1.kpar) {}

  double operator()(double h) const { return std::pow(se_(h), kpar_); }

 private:
  EffectiveSaturation<Retention> se_;
  double kpar_;
};

// Gardner (1958): Kr = exp(-kpar h) at every head, sign kept.
class GardnerExponentialConductivity {
 public:
  explicit GardnerExponentialConductivity(const ModelState& s) : minus_kpar_(-s.wtga1.kpar) {}

  double operator()(double h) const { return std::exp(minus_kpar_ * h); }

 private:
  double minus_kpar_;  // 1/m
};

// Gardner (1958): Kr = 1 / (1 + (h / hcg)^kpar) outside the saturated zone.
class GardnerRationalConductivity {
 public:
  explicit GardnerRationalConductivity(const ModelState& s)
      : air_entry_(std::abs(s.wtga1.hae)), hcg_(s.wtga1.hcg), kpar_(s.wtga1.kpar) {}

  double operator()(double h) const {
    if (std::abs(h) > air_entry_) return 1.0 / (1.0 + std::pow(h / hcg_, kpar_));
    return 1.0;
  }

 private:
  double air_entry_;  // m, |hae|
  double hcg_;        // m
  double kpar_;
};

// An unknown conductivity code: Kr = 0 at every head.
struct UnknownConductivity {
  double operator()(double) const { return 0.0; }
};

// Calls use(curve) with the conductivity curve of codes `iswcc` and `ikuns`
// and returns its result: one choice of curve for any number of evaluations.
template <class Use>
inline double with_conductivity_curve(const ModelState& s, std::int32_t iswcc, std::int32_t ikuns,
                                      Use&& use) {
  switch (ikuns) {
    case conductivity_mualem_van_genuchten:
      return with_retention_curve(
          s, iswcc, [&s, &use](const auto& theta) { return use(MualemConductivity(s, theta)); });
    case conductivity_power_law:
      return with_retention_curve(
          s, iswcc, [&s, &use](const auto& theta) { return use(PowerLawConductivity(s, theta)); });
    case conductivity_gardner_exponential:
      return use(GardnerExponentialConductivity(s));
    case conductivity_gardner_rational:
      return use(GardnerRationalConductivity(s));
    default:
      return use(UnknownConductivity{});
  }
}

// Kr at head h for retention curve `iswcc` and conductivity curve `ikuns`;
// 0.0 for an unknown conductivity code.
inline double vkuns(const ModelState& s, double h, std::int32_t iswcc, std::int32_t ikuns) {
  return with_conductivity_curve(s, iswcc, ikuns, [h](const auto& kr) { return kr(h); });
}

}  // namespace kolvat

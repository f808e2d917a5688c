#pragma once
// Brooks and Corey (1964) retention: Se = (alpha |h|)^(-lambda) and
// theta = thr + Se (ths - thr) at |h| > |hae|; ths exactly as given at
// heads up to the air-entry head. alpha keeps its sign, and Se is never
// clamped: it exceeds 1 between |hae| and 1 / alpha.

#include <array>
#include <cmath>
#include <cstddef>

#include "soil/curve_concepts.hpp"
#include "soil/curve_description.hpp"
#include "soil/node_functions.hpp"
#include "soil/retention_at_nodes.hpp"

namespace kolvat {

class BrooksCoreyCurve;

struct BrooksCorey {
  double residual_water_content = 0.0;  // m3/m3 (thr)
  double alpha = 0.0;                   // 1/m, multiplies the head's magnitude
  double pore_size_index = 0.0;         // -, lambda
  double air_entry_head = 0.0;          // m; heads up to its magnitude are saturated

  // The curve of a soil whose saturated water content is ths (m3/m3).
  BrooksCoreyCurve curve(double ths) const;

  static constexpr auto description() {
    using Field = CurveField<BrooksCorey>;
    return CurveDescription<BrooksCorey, 4>{
        "brooks_corey",
        "BrooksCorey",
        "Brooks and Corey (1964) retention: Se = (alpha |h|)^(-lambda) above the air-entry "
        "head, theta = ths up to it",
        CurveRole::retention,
        2,
        RecordLayout::own,
        {Field{"residual_water_content", "thr", "thr", "m3/m3",
               &BrooksCorey::residual_water_content, FieldRule::below_saturated_water_content},
         Field{"alpha", "alpha", "alpha", "1/m", &BrooksCorey::alpha, FieldRule::positive,
               "alpha must be greater than 0"},
         Field{"pore_size_index", "lambda", "vnmvg", "", &BrooksCorey::pore_size_index},
         Field{"air_entry_head",
               "hae",
               "hae",
               "m",
               &BrooksCorey::air_entry_head,
               FieldRule::finite,
               {},
               FilePlace::optional_last,
               [](const BrooksCorey& p) { return 1.0 / p.alpha; },
               "1/alpha"}}};
  }
};

// The curve of a soil whose saturated water content is
// `saturated_water_content` (m3/m3).
class BrooksCoreyCurve {
 public:
  BrooksCoreyCurve(const BrooksCorey& p, double saturated_water_content)
      : air_entry_(std::abs(p.air_entry_head)),
        alpha_(p.alpha),
        minus_lambda_(-p.pore_size_index),
        thr_(p.residual_water_content),
        ths_(saturated_water_content),
        ths_minus_thr_(saturated_water_content - p.residual_water_content) {}

  double operator()(double h) const {
    if (!is_unsaturated(h)) return saturated();
    return unsaturated(h);
  }

  // The complement of |hae| >= |h|: a NaN head counts as unsaturated.
  bool is_unsaturated(double h) const { return !(air_entry_ >= std::abs(h)); }

  double saturated() const { return ths_; }

  // The water content at a head known to be unsaturated, |h| > |hae|:
  // the stages on one head.
  double unsaturated(double h) const {
    std::array<double, 1> theta{};
    unsaturated_at_nodes(std::array<double, 1>{h}, std::array<bool, 1>{true}, theta);
    return theta[0];
  }

  // unsaturated(h[j]) at the marked nodes, Se by one call of the array form
  // of pow over every node (the unmarked nodes' values are left unused);
  // the others are left as they are.
  template <std::size_t N>
  void unsaturated_at_nodes(const std::array<double, N>& h, const std::array<bool, N>& marked,
                            std::array<double, N>& theta) const {
    std::array<double, N> base;
    for (std::size_t j = 0; j < N; ++j) base[j] = alpha_ * std::abs(h[j]);
    std::array<double, N> se;
    pow_at(base, minus_lambda_, se);
    for (std::size_t j = 0; j < N; ++j) {
      if (marked[j]) theta[j] = thr_ + se[j] * ths_minus_thr_;
    }
  }

  // operator() at every node (retention_at_nodes.hpp).
  template <std::size_t N>
  void at_nodes(const std::array<double, N>& h, std::array<double, N>& theta) const {
    retention_at_nodes(*this, h, theta);
  }

  double residual_water_content() const { return thr_; }
  double air_entry_head() const { return air_entry_; }

 private:
  double air_entry_;  // m, |hae|
  double alpha_;      // 1/m
  double minus_lambda_;
  double thr_;  // m3/m3
  double ths_;  // m3/m3
  double ths_minus_thr_;
};

inline BrooksCoreyCurve BrooksCorey::curve(double ths) const {
  return BrooksCoreyCurve(*this, ths);
}

static_assert(RetentionCurve<BrooksCoreyCurve>);

}  // namespace kolvat

#pragma once
// The front's model by the fixed 20-point rule: the same integrals,
// equations and searches as the constant-rain rows, so that a storm of one
// step reproduces them bit for bit.

#include "infiltration/infiltration_model.hpp"
#include "infiltration/search_stop.hpp"
#include "infiltration/storm_front_model.hpp"

namespace kolvat {

class FixedRuleFront final : public FrontModel {
 public:
  // `model` holds the column and zsat (> 0); `on_missing_bracket` is asked
  // by every search whose ends bracket nothing.
  FixedRuleFront(const InfiltrationModel& model, MissingBracketHandler on_missing_bracket);

  double ksat() const override { return model_.column().ksat(); }
  double zsat() const override { return model_.zsat(); }
  double infiltration_at_zsat() const override { return infiltration_at_zsat_; }
  double ponded_time_to_zsat() const override { return ponded_time_to_zsat_; }

  double infiltration(double z) const override;
  double ponded_time(double z) const override;
  double capacity(double z) const override;
  double water_deficit(double z) const override;

  SearchResult<double> depth_for_infiltration(double F, const RowStart& start) const override;
  SearchResult<PondedPoint> ponded_front(double shifted_time, const RowStart& start) const override;
  SearchResult<double> ponding_depth(double rain) const override;

 private:
  template <class Search, class StaysAtLowerEnd>
  auto search_from_reached_depth(double zlo, Search&& search, StaysAtLowerEnd&& stays) const
      -> decltype(search(MissingBracketHandler{}));

  const InfiltrationModel& model_;
  MissingBracketHandler on_missing_bracket_;
  double infiltration_at_zsat_;
  double ponded_time_to_zsat_;
};

}  // namespace kolvat

/*
 * Puts a solved front path behind the interface the storm's logic is written on, by forwarding
 * each call to the path. The depth in a RowStart is not passed on: the inverses hand the path
 * their target alone, as they search nothing.
 */
#pragma once
// The front's model on a converged front path (front_path.hpp): every
// quantity and inverse from the path's dense output, no search to stop.

#include "infiltration/front_path.hpp"
#include "infiltration/storm_front_model.hpp"

namespace kolvat {

// The path is held by reference, so it must outlive this object.
class PathFront final : public FrontModel {
 public:
  explicit PathFront(const FrontPath& path) : path_(path) {}

  double ksat() const override { return path_.ksat(); }
  double zsat() const override { return path_.zsat(); }
  double infiltration_at_zsat() const override { return path_.infiltration(path_.zsat()); }
  double ponded_time_to_zsat() const override { return path_.ponded_time(path_.zsat()); }

  double infiltration(double z) const override { return path_.infiltration(z); }
  double ponded_time(double z) const override { return path_.ponded_time(z); }
  double capacity(double z) const override { return path_.capacity(z); }
  double water_deficit(double z) const override { return path_.water_deficit(z); }

  SearchResult<double> depth_for_infiltration(double F, const RowStart&) const override {
    return path_.depth_for_infiltration(F);
  }
  SearchResult<PondedPoint> ponded_front(double shifted_time, const RowStart&) const override {
    const double z = path_.depth_for_ponded_time(shifted_time);
    // F and the capacity are taken at the depth just found. The time bound keeps its NaN default,
    // since no later call here would read it.
    return PondedPoint{z, path_.infiltration(z), path_.capacity(z)};
  }
  SearchResult<double> ponding_depth(double rain) const override {
    return path_.ponding_depth(rain);
  }

 private:
  const FrontPath& path_;
};

}  // namespace kolvat

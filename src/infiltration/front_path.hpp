#pragma once
// The path of the wetting front, solved to a tolerance: every quantity of
// the model as a function of the front depth z (m), from one adaptive pass
// along z. With W = |WTD| and the head ahead of the front u = W - z,
//
//   dF/dz  = ths - theta(u)              F, cumulative infiltration (m)
//   dSf/dz = -Kr(u)                      Sf, capillary drive (m)
//   fc     = ksat + (Sf / z) * ksat      capacity (m/s)
//   dT/dz  = (ths - theta(u)) / fc       T, ponded travel time (s)
//
// Sf starts at Sf(0), the integral of Kr over the heads 0 to W. Each panel
// of the pass holds the Legendre series of the three derivatives, so every
// quantity is known at every depth (dense output), and its inverses follow
// by Newton steps on exact derivatives. The curves' kink, the air-entry
// head, is a panel end: at z = zsat in the pass, at u = |hae| in Sf(0).
//
// A path is immutable once built: runs on many threads may share one.

#include <string>
#include <variant>
#include <vector>

#include "infiltration/soil_column.hpp"
#include "numerics/legendre_panel.hpp"

namespace kolvat {

// Why a path could not be solved to its tolerance.
struct PathFailure {
  std::string cause;
};

// How a path is built: the tolerance of each panel, relative to the
// quantities integrated so far, and the panels [0, zsat] starts from.
struct PathOptions {
  double panel_tolerance = 1e-12;
  int initial_panels = 4;
};

class FrontPath;
using PathResult = std::variant<FrontPath, PathFailure>;

class FrontPath {
 public:
  // The path of a column whose saturated zone lies below the surface
  // (zsat > 0), with a positive finite ksat.
  static PathResult build(const SoilColumn& column, const PathOptions& options);

  double zsat() const { return zsat_; }   // m
  double bottom() const { return wtd_; }  // m, |WTD|: the path runs from 0 to here
  double ksat() const { return ksat_; }   // m/s

  double infiltration(double z) const;           // F(z), m
  double ponded_time(double z) const;            // T(z), s
  double capillary_drive(double z) const;        // Sf(z), m
  double capacity(double z) const;               // fc(z), m/s
  double water_deficit(double z) const;          // dF/dz = ths - theta(u)
  double time_per_advance(double z) const;       // dT/dz, s/m
  double relative_conductivity(double z) const;  // Kr(u) = -dSf/dz

  // The inverses on [0, zsat]: the depth holding the cumulative infiltration
  // F, and the depth the ponded front reaches in the time T; zsat beyond
  // what the path reaches there.
  double depth_for_infiltration(double F) const;
  double depth_for_ponded_time(double T) const;
  // The depth (m, in [0, |WTD|]) where the capacity falls to `rain` (above
  // ksat): z (rain - ksat) = ksat Sf(z).
  double ponding_depth(double rain) const;

  std::size_t panel_count() const { return panels_.size(); }

 private:
  struct Panel {
    LegendrePanel deficit;       // ths - theta(u)
    LegendrePanel conductivity;  // Kr(u)
    LegendrePanel time;          // (ths - theta(u)) / fc
    double F_before;             // F at the panel's start
    double K_before;             // Sf(0) - Sf at the panel's start
    double T_before;             // T at the panel's start
  };
  friend class FrontPathBuilder;

  FrontPath(double wtd, double zsat, double ksat, double drive_at_surface)
      : wtd_(wtd), zsat_(zsat), ksat_(ksat), drive_at_surface_(drive_at_surface) {}

  const Panel& panel_at(double z) const;
  template <class Cumulative>
  double inverse(double target, Cumulative&& cumulative) const;

  double wtd_;
  double zsat_;
  double ksat_;
  double drive_at_surface_;  // Sf(0), m
  std::vector<Panel> panels_;
};

}  // namespace kolvat

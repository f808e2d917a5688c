#pragma once
// The shared records of one run. Every routine that reads or writes a field
// takes the ModelState it works on; there is no hidden global copy, so a test
// or another program can build a model, run it, and build another.

#include <cstdint>

#include "infiltration/saturated_zone_terms.hpp"
#include "numerics/gauss_legendre_table.hpp"

namespace kolvat {

// gapar: model parameters and the state of the current solution. Sixteen real
// positions in this order; the spare ones are never read or written.
struct Gapar {
  double ths;     // m3/m3  saturated volumetric water content
  double spare2;  //        -
  double dtheta;  // m3/m3  ths - thi, deficit of the surface soil
  double spare4;  //        -
  double spare5;  //        -
  double ksat;    // m/s    saturated hydraulic conductivity
  double tcur;    // s      time at which the solution is sought
  double tp;      // s      time to ponding, 0 without ponding
  double to;      // s      shift time, 0 without ponding
  double psif;    // m      Green-Ampt suction head at the wetting front
  double cumf;    // m      cumulative infiltration F at tcur
  double finf;    // m/s    infiltration rate f
  double rain;    // m/s    rainfall intensity
  double spare14;
  double spare15;
  double spare16;
};

// wtga1: the water table and the soil-curve parameters.
struct Wtga1 {
  double WTD;    // m       depth of the water table below the surface
  double thr;    // m3/m3   residual water content
  double alpha;  // 1/m     retention-curve scale parameter
  double vnmvg;  // -       van Genuchten n, or Brooks-Corey lambda
  double vmmvg;  // -       van Genuchten m
  double kpar;   // -       shape parameter of the conductivity curve
  double hcg;    // 1/m, m  type 2: Brooks-Corey alpha; type 4: head scale
  double hae;    // m       air-entry head, held as a magnitude once read
};

// wtga2: the curve type codes.
struct Wtga2 {
  std::int32_t iswcc;  // retention curve: 1 van Genuchten, 2 Brooks-Corey
  std::int32_t ikuns;  // relative conductivity curve: 1 to 4
};

// All shared state of a run, zero at its start. zsat_terms holds what the
// front equations compute once per run at the depth zsat and then reuse.
struct ModelState {
  Gapar gapar{};
  Wtga1 wtga1{};
  Wtga2 wtga2{};
  Cint cint{};
  SaturatedZoneTerms zsat_terms{};
};

}  // namespace kolvat

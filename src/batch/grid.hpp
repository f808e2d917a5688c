#pragma once
// The manifest of a sweep: every soil with every water-table depth, rain
// and (optionally) time, with ids such as loam_w1.5_r5e-06.

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace kolvat::batch {

struct GridAxes {
  std::vector<std::string> soils;
  std::vector<std::string> wtds;
  std::vector<std::string> rains;
  std::vector<std::string> setims;  // empty: table runs
  std::string rain_unit = "m/s";    // of the rains: m/s, cm/h or mm/h
  std::string time_unit = "s";      // of the setims: s or h
};

// A grid that cannot make a manifest.
class GridError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The id of one run: the soil's name, then each number in its shortest form
// ('+' left out), after w, r and t.
std::string grid_id(const std::string& soil, const std::string& wtd, const std::string& rain,
                    const std::string* setim);

// Writes the manifest to `out`, soils outermost, times innermost, so that
// the runs sharing a summary follow each other. Rains and times given in
// other units are written in SI (m/s, s), in the shortest form of the
// converted number, and the ids show them so. Throws GridError for a soil
// that does not exist, a value that is not one number, or ids that repeat.
void write_grid(const GridAxes& axes, std::FILE* out);

}  // namespace kolvat::batch

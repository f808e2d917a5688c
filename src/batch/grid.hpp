#pragma once
// The manifest of a sweep: every soil with every water-table depth, rain
// and (optionally) time, with ids such as loam_w1.5_r5e-06 (or
// loam_w1.5_r2mmh for a rain typed in mm/h); and every soil with every
// depth, storm file and (optionally) depression storage, with ids such as
// loam_w1.5_sblock (or loam_w1.5_sblock_d0.002).

#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "sweep/unit_conversions.hpp"

namespace kolvat::batch {

struct GridAxes {
  std::vector<std::string> soils;
  std::vector<std::string> wtds;
  std::vector<std::string> rains;
  std::vector<std::string> setims;   // empty: table runs
  std::vector<std::string> storms;   // storm files
  std::vector<std::string> depression_storages;  // m, of the storm runs; empty: 0
  Unit rain_unit = rain_units()[0];  // of the rains, m/s by default
  Unit time_unit = time_units()[0];  // of the setims, s by default
};

// A grid that cannot make a manifest.
class GridError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The id of one run: the soil's name, then each number as typed (six
// significant digits, '+' left out) and, in a unit other than SI, the
// unit, after w, r and t: loam_w1.5_r2mmh_t6h.
std::string grid_id(const std::string& soil, const std::string& wtd, const std::string& rain,
                    const std::string* setim, const Unit& rain_unit = rain_units()[0],
                    const Unit& time_unit = time_units()[0]);

// Writes the manifest to `out`, soils outermost, times innermost, so that
// the runs sharing a summary follow each other. Rains and times given in
// other units are written in SI (m/s, s), in the shortest form of the
// converted number; the ids show them as typed. Soils given by a relative
// path are written relative to `manifest_folder`, the folder of the file
// the manifest goes to, where kolvat-batch run looks for them (nothing: as
// given, for a reader in the working directory; empty: an unknown folder,
// so absolute). Storm files are named so too, each read and checked
// first. Throws GridError for a soil without a readable parameter file, a
// storm file that is not a storm, a value that is not one number, or ids
// that repeat.
void write_grid(const GridAxes& axes, std::FILE* out,
                const std::optional<std::filesystem::path>& manifest_folder = std::nullopt);

// The folder of the file standard output is redirected to: nothing when it
// is not a regular file (a pipe, a terminal), empty when the system does
// not tell its name.
std::optional<std::filesystem::path> standard_output_folder();

}  // namespace kolvat::batch

#include "run/parameter_file.hpp"

#include <array>
#include <cmath>
#include <span>
#include <string>
#include <string_view>

namespace kolvat {

namespace {

// The curve records are read only for a water table in [0, max).
constexpr double max_water_table_depth = 10.0;
// A retention or conductivity record read as text is cut to this length.
constexpr std::size_t line_buffer_length = 72;
// The first field of record 2 is read as text of this length to test
// whether the record is there.
constexpr std::size_t presence_field_length = 10;

// Record 1: ksat, psif, ths and three values that are read and not used.
void read_soil_constants(Channel& file, SoilParameters& soil) {
  double unused[3] = {};
  file.read_free_form({soil.ksat, soil.psif, soil.ths, unused[0], unused[1], unused[2]});
}

// Record 2 is present when the next record has a first field that reads as a
// real; its value is not used.
bool has_water_table_record(Channel& file) {
  std::array<char, presence_field_length> first_field{};
  if (file.read_free_form({std::span<char>(first_field)}, report_end_of_file) ==
      ReadStatus::end_of_file) {
    return false;
  }
  file.step_back();
  double file_wtd = 0.0;
  return file.read_free_form({file_wtd}, report_error) == ReadStatus::ok;
}

// Reads the type code that starts the next record, which is then read again.
std::int32_t peek_type_code(Channel& file) {
  std::int32_t code = 0;
  file.read_free_form({code});
  file.step_back();
  return code;
}

// Reads the next record as text and its values from there, as one buffer of
// 72 characters. False when the buffer ran out of values first: the record
// is then stepped back over, to be read again without its optional last
// value.
bool read_through_line_buffer(Channel& file, std::initializer_list<ReadTarget> targets) {
  std::array<char, line_buffer_length> line{};
  file.read_record(line, report_both);
  const std::string_view text(line.data(), line.size());
  const std::string origin =
      "record " + std::to_string(file.last_place().record) + " of " + file.name();
  if (read_buffer(text, targets, report_end_of_file, origin) == ReadStatus::end_of_file) {
    file.step_back();
    return false;
  }
  return true;
}

// Record 3. Brooks-Corey has an optional air-entry head: the record is first
// tried as text, and read again without it when the text runs out. The
// choice is made again after that try, on the code as the text gave it.
void read_retention_record(Channel& file, SoilParameters& soil) {
  soil.iswcc = peek_type_code(file);
  bool tried_as_text = false;
  for (;;) {
    if (soil.iswcc == retention_van_genuchten) {
      file.read_free_form({soil.iswcc, soil.thr, soil.alpha, soil.vnmvg, soil.vmmvg});
    } else if (soil.iswcc == retention_brooks_corey && !tried_as_text) {
      tried_as_text = true;
      if (!read_through_line_buffer(file,
                                    {soil.iswcc, soil.thr, soil.alpha, soil.vnmvg, soil.hae})) {
        continue;
      }
    } else if (soil.iswcc == retention_brooks_corey) {
      file.read_free_form({soil.iswcc, soil.thr, soil.alpha, soil.vnmvg});
      soil.hae = 1.0 / soil.alpha;
    }
    return;
  }
}

// Record 4. The power law (type 2) has an optional air-entry head, which
// replaces the one of the retention record; without it 1 / hcg is used.
void read_conductivity_record(Channel& file, SoilParameters& soil) {
  soil.ikuns = peek_type_code(file);
  bool tried_as_text = false;
  double air_entry = soil.hae;
  for (;;) {
    if (soil.ikuns == conductivity_mualem_van_genuchten ||
        soil.ikuns == conductivity_gardner_exponential) {
      file.read_free_form({soil.ikuns, soil.kpar});
      air_entry = soil.hae;
    } else if (soil.ikuns == conductivity_power_law && !tried_as_text) {
      tried_as_text = true;
      if (!read_through_line_buffer(file, {soil.ikuns, soil.kpar, soil.hcg, soil.hae})) continue;
      air_entry = soil.hae;
    } else if (soil.ikuns == conductivity_power_law) {
      file.read_free_form({soil.ikuns, soil.kpar, soil.hcg});
      air_entry = 1.0 / soil.hcg;
    } else {
      air_entry = soil.hae;
    }
    soil.hae = std::abs(air_entry);
    return;
  }
}

// Record 5: isat and xsat; a value that does not convert leaves its default.
SaturatedPhaseOption read_option_record(Channel& file) {
  SaturatedPhaseOption option;
  if (is_failure(file.read_free_form({option.isat}, report_error))) return option;
  file.step_back();
  file.read_free_form({option.isat, option.xsat}, report_error);
  return option;
}

// The parameter checks, in their order. NaN fails every comparison and so
// gives no message; -0.0 compares equal to 0.
void report_parameter_warnings(const SoilParameters& soil, RunReceiver& receiver) {
  if (soil.vnmvg < 1.0 && soil.iswcc == retention_van_genuchten) {
    receiver.warning("warning: vnmvg<1 !!!");
  }
  if (soil.alpha == 0.0) receiver.warning("warning: alpha = 0 !!!");
  if (soil.ikuns == conductivity_power_law && soil.hcg == 0.0) {
    receiver.warning("warning: alpha BC = 0 !!!");
  }
  if (soil.iswcc != retention_van_genuchten && soil.iswcc != retention_brooks_corey) {
    receiver.warning("!! Missing code for the soil water characteristic            curve type !!");
  }
  if (soil.ikuns != conductivity_mualem_van_genuchten && soil.ikuns != conductivity_power_law &&
      soil.ikuns != conductivity_gardner_exponential) {
    receiver.warning("!! Missing code for the Unsaturated Hydraulic Conductivity Curve Type !!");
  }
}

}  // namespace

ParameterFile read_parameter_file(Channel& file, double command_line_wtd, RunReceiver& receiver) {
  ParameterFile parameters;
  parameters.wtd = wtd_without_water_table;
  read_soil_constants(file, parameters.soil);
  if (!has_water_table_record(file)) return parameters;

  parameters.wtd = command_line_wtd;
  const double wtd = parameters.wtd;
  if (!(wtd >= 0.0 && wtd < max_water_table_depth)) return parameters;

  receiver.water_table(wtd);
  read_retention_record(file, parameters.soil);
  read_conductivity_record(file, parameters.soil);
  parameters.option = read_option_record(file);
  report_parameter_warnings(parameters.soil, receiver);
  return parameters;
}

}  // namespace kolvat

#include "driver/parameter_file.hpp"

#include <cmath>
#include <span>

#include "textio/fixed_layout.hpp"
#include "textio/free_form_writer.hpp"
#include "textio/layouts.hpp"

namespace kolvat {

namespace {

// WTD when the file has no water-table record.
constexpr double wtd_without_water_table = 999.0;
// The curve records are read only for a water table in [0, max).
constexpr double max_water_table_depth = 10.0;

// Record 1: ksat, psif, ths and three values that are read and not used.
void read_soil_constants(Channel& file, ModelState& state) {
  double unused[3] = {};
  file.read_free_form(
      {state.gapar.ksat, state.gapar.psif, state.gapar.ths, unused[0], unused[1], unused[2]});
}

// Record 2 is present when the next record has a first field that reads as a
// real; its value is not used.
bool has_water_table_record(Channel& file, DriverValues& driver) {
  if (file.read_free_form({std::span<char>(driver.CWTD)}, report_end_of_file) == read_end_of_file) {
    return false;
  }
  file.step_back();
  double file_wtd = 0.0;
  return file.read_free_form({file_wtd}, report_error) == read_ok;
}

// Reads the type code that starts the next record, which is then read again.
void peek_type_code(Channel& file, std::int32_t& code) {
  file.read_free_form({code});
  file.step_back();
}

// Reads the next record as text into LINE and its values from there. False
// when LINE ran out of values first: the record is then stepped back over,
// to be read again without its optional last value.
bool read_through_line(Channel& file, DriverValues& driver,
                       std::initializer_list<ReadTarget> targets) {
  file.read_record(driver.LINE, report_both);
  const std::string_view line(driver.LINE.data(), driver.LINE.size());
  if (read_buffer(line, targets, report_end_of_file, file.diagnostics()) == read_end_of_file) {
    file.step_back();
    return false;
  }
  return true;
}

// Record 3. Brooks-Corey has an optional air-entry head: the record is first
// tried as text through LINE, and read again without it when LINE runs out.
void read_retention_record(Channel& file, ModelState& state, DriverValues& driver) {
  Wtga1& c = state.wtga1;
  std::int32_t& iswcc = state.wtga2.iswcc;
  peek_type_code(file, iswcc);
  bool tried_as_text = false;
  for (;;) {
    if (iswcc == 1) {
      file.read_free_form({iswcc, c.thr, c.alpha, c.vnmvg, c.vmmvg});
    } else if (iswcc == 2 && !tried_as_text) {
      tried_as_text = true;
      if (!read_through_line(file, driver, {iswcc, c.thr, c.alpha, c.vnmvg, c.hae})) continue;
    } else if (iswcc == 2) {
      file.read_free_form({iswcc, c.thr, c.alpha, c.vnmvg});
      c.hae = 1.0 / c.alpha;
    }
    return;
  }
}

// Record 4. The power law (type 2) has an optional air-entry head, which
// replaces the one of the retention record; without it 1 / hcg is used.
void read_conductivity_record(Channel& file, ModelState& state, DriverValues& driver) {
  Wtga1& c = state.wtga1;
  std::int32_t& ikuns = state.wtga2.ikuns;
  peek_type_code(file, ikuns);
  bool tried_as_text = false;
  double x = c.hae;
  for (;;) {
    if (ikuns == 1 || ikuns == 3) {
      file.read_free_form({ikuns, c.kpar});
      x = c.hae;
    } else if (ikuns == 2 && !tried_as_text) {
      tried_as_text = true;
      if (!read_through_line(file, driver, {ikuns, c.kpar, c.hcg, c.hae})) continue;
      x = c.hae;
    } else if (ikuns == 2) {
      file.read_free_form({ikuns, c.kpar, c.hcg});
      x = 1.0 / c.hcg;
    } else {
      x = c.hae;
    }
    c.hae = std::abs(x);
    return;
  }
}

// Record 5: isat and xsat; a value that does not convert leaves its default.
void read_option_record(Channel& file, DriverValues& driver) {
  driver.isat = 1;
  driver.xsat = 1.0;
  if (file.read_free_form({driver.isat}, report_error) > 0) return;
  file.step_back();
  file.read_free_form({driver.isat, driver.xsat}, report_error);
}

void write_warning(Console& console, const char* message) {
  write_free_form(console, {message});
}

// The parameter checks, in their order. NaN fails every comparison and so
// gives no message; -0.0 compares equal to 0.
void write_parameter_warnings(const ModelState& state, Console& console) {
  const Wtga1& c = state.wtga1;
  const std::int32_t iswcc = state.wtga2.iswcc;
  const std::int32_t ikuns = state.wtga2.ikuns;
  if (c.vnmvg < 1.0 && iswcc == 1) write_warning(console, "warning: vnmvg<1 !!!");
  if (c.alpha == 0.0) write_warning(console, "warning: alpha = 0 !!!");
  if (ikuns == 2 && c.hcg == 0.0) write_warning(console, "warning: alpha BC = 0 !!!");
  if (iswcc != 1 && iswcc != 2) {
    write_warning(console,
                  "!! Missing code for the soil water characteristic            curve type !!");
  }
  if (ikuns != 1 && ikuns != 2 && ikuns != 3) {
    write_warning(console,
                  "!! Missing code for the Unsaturated Hydraulic Conductivity Curve Type !!");
  }
}

}  // namespace

Channel read_parameter_file(ModelState& state, DriverValues& driver, Console& console,
                            const std::string& path) {
  return read_parameter_file(state, driver, console,
                             Channel::open_existing(path, parameter_file_unit));
}

Channel read_parameter_file(ModelState& state, DriverValues& driver, Console& console,
                            Channel file) {
  state.wtga1.WTD = wtd_without_water_table;
  read_soil_constants(file, state);
  if (!has_water_table_record(file, driver)) return file;

  state.wtga1.WTD = driver.command_line_wtd;
  const double wtd = state.wtga1.WTD;
  if (!(wtd >= 0.0 && wtd < max_water_table_depth)) return file;

  write_fixed(console, layouts::water_table_line, {wtd});
  read_retention_record(file, state, driver);
  read_conductivity_record(file, state, driver);
  read_option_record(file, driver);
  write_parameter_warnings(state, console);
  return file;
}

}  // namespace kolvat

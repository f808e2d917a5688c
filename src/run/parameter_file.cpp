#include "run/parameter_file.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kolvat {

namespace {

// The values of the file by their documented names, as the records give
// them; a value the file does not set is 0, and a curve code of 0 selects
// no curve.
struct FileValues {
  double ksat = 0.0;       // m/s, saturated hydraulic conductivity
  double psif = 0.0;       // m, Green-Ampt suction head at the wetting front
  double ths = 0.0;        // m3/m3, saturated water content
  std::int32_t iswcc = 0;  // retention curve code: 1 van Genuchten, 2 Brooks-Corey
  double thr = 0.0;        // m3/m3, residual water content
  double alpha = 0.0;      // 1/m, retention-curve scale
  double vnmvg = 0.0;      // van Genuchten n, or Brooks-Corey lambda
  double vmmvg = 0.0;      // van Genuchten m
  std::int32_t ikuns = 0;  // conductivity curve code (1 to 4)
  double kpar = 0.0;       // the conductivity curve's shape parameter
  double hcg = 0.0;        // 1/m for type 2 (Brooks-Corey alpha), m for type 4 (head scale)
  double hae = 0.0;        // m, air-entry head, a magnitude once record 4 is read
  std::int32_t isat = 1;   // saturated-phase rate: 1, 2, or any other
  double xsat = 1.0;       // its divisor of ksat
};

// The codes of the kinds the reader knows by name: the two whose records
// are read in their own way, and van Genuchten for its warning.
constexpr std::int32_t retention_van_genuchten = VanGenuchten::description().file_code;
constexpr std::int32_t retention_brooks_corey = BrooksCorey::description().file_code;
constexpr std::int32_t conductivity_power_law = PowerLaw::description().file_code;

// The file's value of this documented name.
constexpr double FileValues::*slot_of(std::string_view name) {
  if (name == "thr") return &FileValues::thr;
  if (name == "alpha") return &FileValues::alpha;
  if (name == "vnmvg") return &FileValues::vnmvg;
  if (name == "vmmvg") return &FileValues::vmmvg;
  if (name == "kpar") return &FileValues::kpar;
  if (name == "hcg") return &FileValues::hcg;
  if (name == "hae") return &FileValues::hae;
  return nullptr;
}

// Whether every field of every kind of the list is one of the file's
// values: a kind cannot name a value the reader does not hold.
template <class Variant>
constexpr bool every_field_in_file() {
  bool all = true;
  for_each_kind<Variant>([&all](const auto kind) {
    for (const auto& field : kind.description().fields) all = all && slot_of(field.file_value);
  });
  return all;
}
static_assert(every_field_in_file<RetentionParameters>());
static_assert(every_field_in_file<ConductivityParameters>());

// Whether a kind of the list has a record read under this code.
template <class Variant>
bool has_record_for(std::int32_t code) {
  bool found = false;
  for_each_kind<Variant>([&](const auto kind) {
    found = found || (kind.description().record != RecordLayout::none &&
                      kind.description().file_code == code);
  });
  return found;
}

// Reads the code and the record fields, in their order, of a kind whose
// record is laid out so.
template <class Kind, std::size_t... I>
void read_fields_in_order(Channel& file, std::int32_t& code, FileValues& values,
                          std::index_sequence<I...>) {
  constexpr auto fields = Kind::description().fields;
  static_assert(((fields[I].place == FilePlace::record) && ...),
                "the record fields come first in a description");
  file.read_free_form({ReadTarget(code), ReadTarget(values.*slot_of(fields[I].file_value))...});
}

template <class Kind>
constexpr std::size_t record_fields() {
  std::size_t count = 0;
  for (const auto& field : Kind::description().fields) count += field.place == FilePlace::record;
  return count;
}

// Reads the record of the kind of the list with this code when its record
// is its code and fields in order; false when no such kind has the code.
template <class Variant>
bool read_record_in_order(Channel& file, std::int32_t& code, FileValues& values) {
  bool read = false;
  for_each_kind<Variant>([&](const auto kind) {
    using Kind = decltype(kind);
    if constexpr (Kind::description().record == RecordLayout::fields_in_order) {
      if (read || Kind::description().file_code != code) return;
      read_fields_in_order<Kind>(file, code, values,
                                 std::make_index_sequence<record_fields<Kind>()>{});
      read = true;
    }
  });
  return read;
}

// The kind of the list with this code, its fields from the file's values;
// the list's last kind (no curve) for a code of no kind.
template <class Variant>
Variant kind_of(std::int32_t code, const FileValues& v) {
  Variant chosen = std::variant_alternative_t<std::variant_size_v<Variant> - 1, Variant>{};
  bool found = false;
  for_each_kind<Variant>([&](auto kind) {
    if (found || kind.description().file_code != code || code == 0) return;
    for (const auto& field : kind.description().fields)
      field.of(kind) = v.*slot_of(field.file_value);
    chosen = kind;
    found = true;
  });
  return chosen;
}

// A retention or conductivity record read as text is cut to this length.
constexpr std::size_t line_buffer_length = 72;
// The first field of record 2 is read as text of this length to test
// whether the record is there.
constexpr std::size_t presence_field_length = 10;

// Record 1: ksat, psif, ths and three values that are read and not used.
void read_soil_constants(Channel& file, FileValues& values) {
  double unused[3] = {};
  file.read_free_form({values.ksat, values.psif, values.ths, unused[0], unused[1], unused[2]});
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
  Channel buffer =
      Channel::buffer(std::string(text),
                      "record " + std::to_string(file.last_place().record) + " of " + file.name());
  const ReadStatus status = buffer.read_free_form(targets, report_end_of_file);
  if (buffer.failed()) {
    file.fail(*buffer.error());
    return true;
  }
  if (status == ReadStatus::end_of_file) {
    file.step_back();
    return false;
  }
  return true;
}

// Record 3. Brooks-Corey has an optional air-entry head: the record is first
// tried as text, and read again without it when the text runs out. The
// choice is made again after that try, on the code as the text gave it.
void read_retention_record(Channel& file, FileValues& values) {
  values.iswcc = peek_type_code(file);
  bool tried_as_text = false;
  for (;;) {
    if (read_record_in_order<RetentionParameters>(file, values.iswcc, values)) {
      // van Genuchten: iswcc, thr, alpha, vnmvg, vmmvg
    } else if (values.iswcc == retention_brooks_corey && !tried_as_text) {
      tried_as_text = true;
      if (!read_through_line_buffer(
              file, {values.iswcc, values.thr, values.alpha, values.vnmvg, values.hae})) {
        continue;
      }
    } else if (values.iswcc == retention_brooks_corey) {
      file.read_free_form({values.iswcc, values.thr, values.alpha, values.vnmvg});
      values.hae = 1.0 / values.alpha;
    }
    return;
  }
}

// Record 4. The power law (type 2) has an optional air-entry head, which
// replaces the one of the retention record; without it 1 / hcg is used.
void read_conductivity_record(Channel& file, FileValues& values) {
  values.ikuns = peek_type_code(file);
  bool tried_as_text = false;
  double air_entry = values.hae;
  for (;;) {
    if (read_record_in_order<ConductivityParameters>(file, values.ikuns, values)) {
      // Mualem and Gardner's exponential: ikuns, kpar
      air_entry = values.hae;
    } else if (values.ikuns == conductivity_power_law && !tried_as_text) {
      tried_as_text = true;
      if (!read_through_line_buffer(file, {values.ikuns, values.kpar, values.hcg, values.hae}))
        continue;
      air_entry = values.hae;
    } else if (values.ikuns == conductivity_power_law) {
      file.read_free_form({values.ikuns, values.kpar, values.hcg});
      air_entry = 1.0 / values.hcg;
    } else {
      air_entry = values.hae;
    }
    values.hae = std::abs(air_entry);
    return;
  }
}

// Record 5: isat and xsat; a value that does not convert leaves its default.
void read_option_record(Channel& file, FileValues& values) {
  if (is_failure(file.read_free_form({values.isat}, report_error))) return;
  file.step_back();
  file.read_free_form({values.isat, values.xsat}, report_error);
}

// The parameter checks, in their order. NaN fails every comparison and so
// gives no message; -0.0 compares equal to 0.
void report_parameter_warnings(const FileValues& values, RunReceiver& receiver) {
  if (values.vnmvg < 1.0 && values.iswcc == retention_van_genuchten) {
    receiver.warning("warning: vnmvg<1 !!!");
  }
  if (values.alpha == 0.0) receiver.warning("warning: alpha = 0 !!!");
  if (values.ikuns == conductivity_power_law && values.hcg == 0.0) {
    receiver.warning("warning: alpha BC = 0 !!!");
  }
  if (!has_record_for<RetentionParameters>(values.iswcc)) {
    receiver.warning("!! Missing code for the soil water characteristic            curve type !!");
  }
  if (!has_record_for<ConductivityParameters>(values.ikuns)) {
    receiver.warning("!! Missing code for the Unsaturated Hydraulic Conductivity Curve Type !!");
  }
}

// The curves the codes select. The air-entry head is the one the records
// left (the power law's replaces the retention record's), for the retention
// curve and for every conductivity curve that tests for saturation. A kind
// whose record is never read (Gardner's rational curve) has the zeros the
// file does not set.
SaturatedRate saturated_rate_of(const FileValues& v) {
  using Rule = SaturatedRate::Rule;
  const Rule rule = v.isat == 1   ? Rule::water_table_depth
                    : v.isat == 2 ? Rule::saturated_conductivity
                                  : Rule::fixed_fraction;
  return {rule, v.xsat};
}

ParameterFile parameter_file_of(const FileValues& v, bool has_water_table, double wtd) {
  ParameterFile file;
  file.soil = {v.ksat, v.ths, kind_of<RetentionParameters>(v.iswcc, v),
               kind_of<ConductivityParameters>(v.ikuns, v)};
  file.green_ampt_suction_head = v.psif;
  file.has_water_table = has_water_table;
  file.wtd = wtd;
  file.saturated_rate = saturated_rate_of(v);
  return file;
}

}  // namespace

Channel open_parameter_file(const std::string& path) {
  return Channel::open_existing(path, parameter_file_unit, parameter_file_max_bytes);
}

Channel open_parameter_file(const ParameterSource& source) {
  if (source.text) return Channel::in_memory(*source.text, parameter_file_unit, source.name);
  return open_parameter_file(source.name);
}

std::variant<ParameterFile, ReadError> read_parameter_file(Channel& file, double command_line_wtd,
                                                           RunReceiver& receiver) {
  FileValues values;
  read_soil_constants(file, values);
  const bool has_water_table = !file.failed() && has_water_table_record(file);
  if (file.failed()) return *file.error();
  if (!has_water_table) return parameter_file_of(values, false, wtd_without_water_table);
  const double wtd = command_line_wtd;
  if (!(wtd >= 0.0 && wtd < curve_records_max_wtd)) return parameter_file_of(values, true, wtd);

  receiver.water_table(wtd);
  // A failed read ends the reading; the records after it read nothing.
  read_retention_record(file, values);
  read_conductivity_record(file, values);
  read_option_record(file, values);
  if (file.failed()) return *file.error();
  report_parameter_warnings(values, receiver);
  return parameter_file_of(values, true, wtd);
}

}  // namespace kolvat

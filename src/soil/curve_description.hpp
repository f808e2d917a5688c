#pragma once
// What a curve kind says of itself, in the one place every client reads it
// from: its name, its code in the parameter file, and its fields (names,
// units, the rule a value must keep, the default where the kind has one).
// The reader, the input checks, the parameter-file writer, the Python
// classes and the page all follow from these descriptions; the formula
// stays in the curve the kind makes.

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kolvat {

// The rule a field's value must keep to be run without an error. Every
// field must be finite; the others add their comparison.
enum class FieldRule : unsigned char {
  finite,
  positive,
  greater_than_one,
  in_zero_to_one,                 // (0, 1]
  below_saturated_water_content,  // < ths
};

// Where the parameter file holds a field: in the kind's own record (the
// last value may be left out, the default then taken), or elsewhere (the
// soil's air-entry head, which the power-law record may set).
enum class FilePlace : unsigned char { record, optional_last, elsewhere };

template <class Kind>
struct CurveField {
  std::string_view name;        // descriptive, Python's keyword
  std::string_view symbol;      // as the input checks show it
  std::string_view file_value;  // the parameter file's documented name
  std::string_view unit;        // "" for a dimensionless value
  double Kind::*member;
  FieldRule rule = FieldRule::finite;
  std::string_view rule_text = {};  // the message of a broken rule
  FilePlace place = FilePlace::record;
  // The value taken when the field is not given, from the fields before
  // it; nullptr when it must be given.
  double (*default_value)(const Kind&) = nullptr;
  std::string_view default_text = {};  // the default as the docs write it

  constexpr double& of(Kind& kind) const { return kind.*member; }
  constexpr double of(const Kind& kind) const { return kind.*member; }
};

enum class CurveRole : unsigned char { retention, conductivity };

// How the parameter file holds a kind: no record (its code is known, or
// none is, and nothing is read for it), a record of its code and its
// record fields in their order, or a record read in its own way (an
// optional last value, values of another curve), which the reader and the
// writer know.
enum class RecordLayout : unsigned char { none, fields_in_order, own };

template <class Kind, std::size_t Fields>
struct CurveDescription {
  std::string_view name;     // "van_genuchten"
  std::string_view title;    // "VanGenuchten", Python's class name
  std::string_view formula;  // one line for the docs and docstrings
  CurveRole role;
  std::int32_t file_code;  // iswcc or ikuns
  RecordLayout record = RecordLayout::fields_in_order;
  std::array<CurveField<Kind>, Fields> fields;
};

// A kind with a description: every kind in the soil's lists must be one,
// so that a kind without its checks, codes and fields does not compile.
template <class Kind>
concept DescribedCurve = requires {
  { Kind::description().name } -> std::convertible_to<std::string_view>;
  {Kind::description().fields};
};

}  // namespace kolvat

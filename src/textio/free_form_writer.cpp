#include "textio/free_form_writer.hpp"

#include <cmath>
#include <cstddef>

#include "textio/decimal_digits.hpp"

namespace kolvat {
namespace {

constexpr std::ptrdiff_t record_limit = 80;  // characters of a console record
constexpr std::ptrdiff_t real_width = 24;    // characters of a real field
constexpr std::size_t fixed_width = 19;      // the fixed form, before its 5 blanks
constexpr int significant_digits = 15;

void append_blanks(std::string& out, std::size_t count) {
  out.append(count, ' ');
}

// 15 significant digits (16 when the rounding carries into a new leading
// digit), right-aligned in 19 columns, then 5 blanks where an exponent
// would stand.
void append_fixed_form(std::string& out, double magnitude, bool negative, int integer_digits) {
  const FixedDigits digits(magnitude, significant_digits - integer_digits);
  const std::size_t length =
      (negative ? 1 : 0) + digits.integer().size() + 1 + digits.fraction().size();
  append_blanks(out, fixed_width - length);
  if (negative) out += '-';
  out.append(digits.integer());
  out += '.';
  out.append(digits.fraction());
  append_blanks(out, 5);
}

// 16 significant digits, d.dddddddddddddddE±xxx, right-aligned in 24.
void append_exponent_form(std::string& out, double magnitude, bool negative) {
  const ScientificDigits digits(magnitude, significant_digits);
  const int exponent = digits.exponent();
  const int exponent_magnitude = exponent < 0 ? -exponent : exponent;
  append_blanks(out, negative ? 1 : 2);
  if (negative) out += '-';
  out += digits.lead();
  out += '.';
  out.append(digits.fraction());
  out += 'E';
  out += exponent < 0 ? '-' : '+';
  out += static_cast<char>('0' + exponent_magnitude / 100);
  out += static_cast<char>('0' + exponent_magnitude / 10 % 10);
  out += static_cast<char>('0' + exponent_magnitude % 10);
}

void append_free_form_real(std::string& out, double x) {
  if (std::isnan(x)) {
    append_blanks(out, 21);
    out += "NaN";
    return;
  }
  if (std::isinf(x)) {
    out += x < 0 ? "               -Infinity" : "                Infinity";
    return;
  }
  if (x == 0.0) {  // either sign
    out += "  0.000000000000000E+000";
    return;
  }
  const bool negative = x < 0;
  const double magnitude = std::fabs(x);
  // Values of 1e16 and above have more than 15 integer digits however they
  // round; only smaller ones need the probe at 15 fraction digits.
  if (magnitude < 1e16) {
    const FixedDigits probe(magnitude, significant_digits);
    const bool below_one = probe.integer() == "0";
    const bool below_tenth = below_one && probe.fraction().front() == '0';
    const int integer_digits = below_one ? 0 : static_cast<int>(probe.integer().size());
    if (!below_tenth && integer_digits <= significant_digits) {
      append_fixed_form(out, magnitude, negative, integer_digits);
      return;
    }
  }
  append_exponent_form(out, magnitude, negative);
}

// Walks the items of one free-form write, handing each finished record to
// `emit`; `record` is the caller's buffer, reused from record to record.
template <class Emit>
void render_free_form(std::span<const FreeFormItem> items, std::string& record, Emit emit) {
  record.clear();
  bool blank_pending = true;
  for (const FreeFormItem& item : items) {
    const std::ptrdiff_t room = record_limit - static_cast<std::ptrdiff_t>(record.size());
    if (item.is_text()) {
      if (static_cast<std::ptrdiff_t>(item.text().size()) > room && !record.empty()) {
        emit(record);
        record.clear();
        blank_pending = true;
      }
      if (blank_pending) record += ' ';
      record.append(item.text());
    } else {
      // The field's own leading blanks stand in for the leading blank.
      if (room < real_width) {
        emit(record);
        record.clear();
      }
      append_free_form_real(record, item.real());
    }
    blank_pending = false;
  }
  if (record.empty()) record = ' ';
  emit(record);
}

}  // namespace

std::string free_form_real(double x) {
  std::string field;
  append_free_form_real(field, x);
  return field;
}

std::vector<std::string> free_form_records(std::span<const FreeFormItem> items) {
  std::vector<std::string> records;
  std::string record;
  render_free_form(items, record, [&](const std::string& r) { records.push_back(r); });
  return records;
}

void write_free_form(RecordSink& sink, std::initializer_list<FreeFormItem> items) {
  render_free_form(std::span<const FreeFormItem>(items.begin(), items.size()), sink.record_buffer(),
                   [&](const std::string& r) { sink.write_record(r); });
}

}  // namespace kolvat

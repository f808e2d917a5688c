#include "textio/fixed_fields.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "textio/decimal_digits.hpp"

namespace kolvat {
namespace {

void append_stars(std::string& out, int width) {
  out.append(static_cast<std::size_t>(width), '*');
}

// `text` right-aligned in `width` columns, or asterisks when it does not fit.
void append_right_aligned(std::string& out, std::string_view text, int width) {
  const auto w = static_cast<std::size_t>(width);
  if (text.size() > w) {
    append_stars(out, width);
    return;
  }
  out.append(w - text.size(), ' ');
  out.append(text);
}

}  // namespace

void append_fixed_field(std::string& out, double x, int width, int digits) {
  if (width <= 0) return;
  if (std::isnan(x)) {
    append_right_aligned(out, "NaN", width);
    return;
  }
  if (std::isinf(x)) {
    const bool negative = x < 0;
    const bool long_fits = width >= (negative ? 9 : 8);
    append_right_aligned(
        out, negative ? (long_fits ? "-Infinity" : "-Inf") : (long_fits ? "Infinity" : "Inf"),
        width);
    return;
  }
  // The point and the fraction alone would already overflow.
  if (digits >= width) {
    append_stars(out, width);
    return;
  }
  const FixedDigits rounded(std::fabs(x), digits);
  // No minus sign on a value that rounds to zero, negative zero included.
  const bool minus = std::signbit(x) && !rounded.is_zero();
  // A zero integer part may go without its digit when the field is short,
  // except with no fraction digits, where the "0" is all the number there is.
  const bool optional_zero = rounded.integer() == "0" && digits > 0;
  const std::size_t required = (minus ? 1 : 0) + (optional_zero ? 0 : rounded.integer().size()) +
                               1 + rounded.fraction().size();
  const auto w = static_cast<std::size_t>(width);
  if (required > w) {
    append_stars(out, width);
    return;
  }
  const bool with_zero = optional_zero && required < w;
  out.append(w - required - (with_zero ? 1 : 0), ' ');
  if (minus) out += '-';
  if (!optional_zero || with_zero) out.append(rounded.integer());
  out += '.';
  out.append(rounded.fraction());
}

void append_integer_field(std::string& out, std::int32_t n, int width) {
  if (width <= 0) return;
  // Digits of |n| in a 64-bit value, so that the most negative n has its own.
  std::int64_t magnitude = n < 0 ? -static_cast<std::int64_t>(n) : n;
  char digits[12];
  char* first = digits + sizeof digits;
  do {
    *--first = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (n < 0) *--first = '-';
  append_right_aligned(
      out, std::string_view(first, static_cast<std::size_t>(digits + sizeof digits - first)),
      width);
}

std::string fixed_field(double x, int w, int d) {
  std::string field;
  append_fixed_field(field, x, w, d);
  return field;
}

std::string integer_field(std::int32_t n, int w) {
  std::string field;
  append_integer_field(field, n, w);
  return field;
}

}  // namespace kolvat

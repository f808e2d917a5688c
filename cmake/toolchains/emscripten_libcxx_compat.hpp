#pragma once
// What the libc++ of Emscripten 3.1 (libc++ 13) lacks of the C++20 standard
// library that kolvat uses, supplied for the WebAssembly build, which
// includes this header before every source file (emscripten.cmake):
//
// - std::bit_cast (libc++ 14);
// - std::to_chars for double (libc++ 14) and std::from_chars for double
//   (libc++ 20).
//
// The conversions rest on the C library's: musl's printf and strtod are
// exact, round to nearest with ties to even, and write and read '.' whatever
// the locale. The standard defines to_chars with a precision as printf with
// that precision in the C locale, so those are printf itself; the shortest
// form and from_chars need a little more, below. Each part switches itself
// off once the library has it. The functions live in
// kolvat_libcxx_compat, where the tests compare them with the standard
// library of the native builds.

#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace kolvat_libcxx_compat {

// printf's text of `value` in `format` with a precision.
inline std::string printed(const char* format, int precision, double value) {
  const int size = std::snprintf(nullptr, 0, format, precision, value);
  std::string text(static_cast<std::size_t>(size), '\0');
  std::snprintf(text.data(), text.size() + 1, format, precision, value);
  return text;
}

inline std::to_chars_result copy_text(char* first, char* last, std::string_view text) {
  if (text.size() > static_cast<std::size_t>(last - first)) {
    return {last, std::errc::value_too_large};
  }
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc{}};
}

// to_chars with a format and a precision: printf's %f, %e, %g or %a (whose
// "0x" the standard leaves out).
inline std::to_chars_result to_chars(char* first, char* last, double value,
                                     std::chars_format format, int precision) {
  switch (format) {
    case std::chars_format::fixed:
      return copy_text(first, last, printed("%.*f", precision, value));
    case std::chars_format::scientific:
      return copy_text(first, last, printed("%.*e", precision, value));
    case std::chars_format::general:
      return copy_text(first, last, printed("%.*g", precision, value));
    default: {
      std::string text = printed("%.*a", precision, value);
      if (const std::size_t x = text.find('x'); x != std::string::npos) text.erase(x - 1, 2);
      return copy_text(first, last, text);
    }
  }
}

// A positive decimal digits[0].digits[1...] times ten to the exponent.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

inline Decimal rounded(double magnitude, int significant) {
  const std::string text = printed("%.*e", significant - 1, magnitude);
  const std::size_t e = text.find('e');
  Decimal decimal;
  for (const char c : std::string_view(text).substr(0, e)) {
    if (c != '.') decimal.digits.push_back(c);
  }
  decimal.exponent = std::atoi(text.c_str() + e + 1);
  return decimal;
}

inline double read_back(const Decimal& decimal) {
  const int scale = decimal.exponent - static_cast<int>(decimal.digits.size()) + 1;
  const std::string text = decimal.digits + 'e' + std::to_string(scale);
  return std::strtod(text.c_str(), nullptr);
}

// The decimal one unit of its last digit larger.
inline Decimal next_up(Decimal decimal) {
  for (auto digit = decimal.digits.rbegin(); digit != decimal.digits.rend(); ++digit) {
    if (*digit != '9') {
      ++*digit;
      return decimal;
    }
    *digit = '0';
  }
  decimal.digits.insert(decimal.digits.begin(), '1');
  decimal.digits.pop_back();
  ++decimal.exponent;
  return decimal;
}

// The fewest significant digits that read back to the value; of two such
// decimals, the nearer. Above a power of two the doubles are twice as far
// apart as below it, so there the nearest decimal may miss from below while
// the next one up reads back.
inline Decimal shortest(double magnitude) {
  for (int significant = 1; significant < 17; ++significant) {
    const Decimal nearest = rounded(magnitude, significant);
    const double back = read_back(nearest);
    if (back == magnitude) return nearest;
    int exponent = 0;
    if (back < magnitude && std::frexp(magnitude, &exponent) == 0.5) {
      const Decimal up = next_up(nearest);
      if (read_back(up) == magnitude) return up;
    }
  }
  return rounded(magnitude, 17);
}

// The fixed text of the shortest decimal. Where its digits end before the
// point, every text with as many integer digits reads back, and the nearest
// of them is the value's exact integer.
inline std::string fixed_text(const Decimal& decimal, double magnitude) {
  const int count = static_cast<int>(decimal.digits.size());
  if (decimal.exponent >= count - 1) return printed("%.*f", 0, magnitude);
  if (decimal.exponent >= 0) {
    const auto point = static_cast<std::size_t>(decimal.exponent + 1);
    return decimal.digits.substr(0, point) + '.' + decimal.digits.substr(point);
  }
  return "0." + std::string(static_cast<std::size_t>(-decimal.exponent - 1), '0') + decimal.digits;
}

inline std::string scientific_text(const Decimal& decimal) {
  std::string text(1, decimal.digits[0]);
  if (decimal.digits.size() > 1) text += '.' + decimal.digits.substr(1);
  text += decimal.exponent < 0 ? "e-" : "e+";
  const int magnitude = std::abs(decimal.exponent);
  if (magnitude < 10) text += '0';
  return text + std::to_string(magnitude);
}

// to_chars without a format: the shortest text that reads back, in fixed
// form unless the scientific one is shorter.
inline std::to_chars_result to_chars(char* first, char* last, double value) {
  const bool negative = std::signbit(value);
  if (std::isnan(value)) return copy_text(first, last, negative ? "-nan" : "nan");
  if (std::isinf(value)) return copy_text(first, last, negative ? "-inf" : "inf");
  if (value == 0.0) return copy_text(first, last, negative ? "-0" : "0");
  const double magnitude = std::fabs(value);
  Decimal decimal = shortest(magnitude);
  while (decimal.digits.size() > 1 && decimal.digits.back() == '0') decimal.digits.pop_back();
  const std::string fixed = fixed_text(decimal, magnitude);
  const std::string scientific = scientific_text(decimal);
  const std::string& text = fixed.size() <= scientific.size() ? fixed : scientific;
  return copy_text(first, last, negative ? '-' + text : text);
}

// The end of the longest decimal number at `first` in `format`: an optional
// '-', digits with at most one point and at least one digit, and an
// exponent (required in scientific, not read in fixed); `first` when none.
inline const char* decimal_number_end(const char* first, const char* last,
                                      std::chars_format format) {
  const auto digits_from = [last](const char* p) {
    while (p != last && *p >= '0' && *p <= '9') ++p;
    return p;
  };
  const char* p = first;
  if (p != last && *p == '-') ++p;
  const char* integer_end = digits_from(p);
  const char* end = integer_end;
  if (end != last && *end == '.') end = digits_from(end + 1);
  if (end - p == (integer_end != end ? 1 : 0)) return first;  // no digit
  const bool may_have_exponent = format != std::chars_format::fixed;
  if (may_have_exponent && end != last && (*end == 'e' || *end == 'E')) {
    const char* exponent = end + 1;
    if (exponent != last && (*exponent == '+' || *exponent == '-')) ++exponent;
    const char* exponent_end = digits_from(exponent);
    if (exponent_end != exponent) return exponent_end;
  }
  return format == std::chars_format::scientific ? first : end;
}

// from_chars for the decimal formats: the nearest double, ties to even. A
// value that rounds to zero or beyond the largest double is out of range
// and leaves `value` as it was.
inline std::from_chars_result from_chars(const char* first, const char* last, double& value,
                                         std::chars_format format) {
  const char* end = decimal_number_end(first, last, format);
  if (end == first) return {first, std::errc::invalid_argument};
  const std::string text(first, end);
  errno = 0;
  const double read = std::strtod(text.c_str(), nullptr);
  if (errno == ERANGE && (read == 0.0 || std::isinf(read))) {
    return {end, std::errc::result_out_of_range};
  }
  value = read;
  return {end, std::errc{}};
}

}  // namespace kolvat_libcxx_compat

#if defined(_LIBCPP_VERSION)
namespace std {

#if _LIBCPP_VERSION < 14000
template <class To, class From>
  requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
           is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}

inline to_chars_result to_chars(char* first, char* last, double value) {
  return kolvat_libcxx_compat::to_chars(first, last, value);
}

inline to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                                int precision) {
  return kolvat_libcxx_compat::to_chars(first, last, value, format, precision);
}
#endif

#if _LIBCPP_VERSION < 20000
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format format = chars_format::general) {
  return kolvat_libcxx_compat::from_chars(first, last, value, format);
}
#endif

}  // namespace std
#endif

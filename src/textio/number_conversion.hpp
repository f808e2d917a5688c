#pragma once
// The second stage of reading a number: a word that scanned as a number is
// converted for its target, or found not to convert.

#include <cstdint>
#include <optional>

#include "textio/number_scanner.hpp"

namespace kolvat {

// The nearest double; nothing when the word lacks digits or its magnitude
// is beyond the largest double. A value too small for the smallest
// subnormal becomes a zero of its sign.
std::optional<double> convert_real(const ScannedNumber& number);

// A 32-bit integer; nothing for a point, an exponent, a word, missing
// digits or a value outside the 32-bit range.
std::optional<std::int32_t> convert_integer(const ScannedNumber& number);

}  // namespace kolvat

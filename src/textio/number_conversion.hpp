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

// The double nearest the exact value of `number` x multiply / divide
// (both from 1 to 2^32), rounded once: 0.3 typed in mm/h is the double
// nearest 0.3 / 3.6e6, where dividing the double 0.3 rounds twice. Nothing
// where convert_real gives nothing; infinity and NaN as convert_real.
std::optional<double> convert_real_scaled(const ScannedNumber& number, std::uint64_t multiply,
                                          std::uint64_t divide);

// A 32-bit integer; nothing for a point, an exponent, a word, missing
// digits or a value outside the 32-bit range.
std::optional<std::int32_t> convert_integer(const ScannedNumber& number);

}  // namespace kolvat

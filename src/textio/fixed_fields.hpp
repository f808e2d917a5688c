#pragma once
// The number fields of fixed-layout records: Fw.d and Iw, rendered exactly
// from the decimal digits of the binary value.

#include <cstdint>
#include <string>

namespace kolvat {

// Fw.d of x: |x| rounded to d fraction digits, a minus sign unless it rounds
// to zero, a "0" before the point when there is room; NaN, Infinity or Inf
// for those values; w asterisks when it does not fit.
void append_fixed_field(std::string& out, double x, int w, int d);
std::string fixed_field(double x, int w, int d);

// Iw of n: right-aligned in w characters, or w asterisks.
void append_integer_field(std::string& out, std::int32_t n, int w);
std::string integer_field(std::int32_t n, int w);

}  // namespace kolvat

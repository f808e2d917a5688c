#pragma once
// Fixed-layout writes: values rendered through a line layout held as data
// ('text', nX, Fw.d, Iw, /, n(...)), walked by one writer.
//
// A write starts an empty record and carries out the items left to right,
// one value for each number field. It ends at the first number field that
// finds no value left (the record is written with what it holds) or at the
// end of the layout. Values still left there start a new record and the
// layout is taken again from its last outermost group (or its beginning);
// when that part has no number field to take them, they are dropped.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "textio/record_sink.hpp"

namespace kolvat {

struct LayoutItem {
  enum class Kind : unsigned char {
    text,
    skip,
    real,
    integer,
    record_break,
    group_begin,
    group_end
  };
  Kind kind;
  std::string_view text{};  // text
  int count = 0;            // skip: columns; group_begin: repeats
  int width = 0;            // real, integer
  int digits = 0;           // real
};

// Builders, so that a layout reads like its notation.
constexpr LayoutItem lit(std::string_view text) {
  return {LayoutItem::Kind::text, text};
}
constexpr LayoutItem nx(int n) {
  return {LayoutItem::Kind::skip, {}, n};
}
// Fw.d; rFw.d is written as r of these.
constexpr LayoutItem f(int w, int d) {
  return {LayoutItem::Kind::real, {}, 0, w, d};
}
constexpr LayoutItem iw(int w) {
  return {LayoutItem::Kind::integer, {}, 0, w};
}
constexpr LayoutItem slash() {
  return {LayoutItem::Kind::record_break};
}
// n( ... ): group(n), the items, end_group().
constexpr LayoutItem group(int n) {
  return {LayoutItem::Kind::group_begin, {}, n};
}
constexpr LayoutItem end_group() {
  return {LayoutItem::Kind::group_end};
}

using Layout = std::span<const LayoutItem>;

// A value consumed by an Fw.d (real) or Iw (integer) field. An Fw.d field
// given an integer shows the real it equals; an Iw field given a real shows
// asterisks.
class LayoutValue {
 public:
  LayoutValue(double real) : real_(real), is_real_(true) {}
  LayoutValue(std::int32_t integer) : integer_(integer), is_real_(false) {}

  bool is_real() const { return is_real_; }
  double real() const { return real_; }
  std::int32_t integer() const { return integer_; }

 private:
  double real_ = 0.0;
  std::int32_t integer_ = 0;
  bool is_real_;
};

// Fw.d of x: |x| rounded to d fraction digits, a minus sign unless it rounds
// to zero, a "0" before the point when there is room; NaN, Infinity or Inf
// for those values; w asterisks when it does not fit.
std::string fixed_field(double x, int w, int d);
// Iw of n: right-aligned in w characters, or w asterisks.
std::string integer_field(std::int32_t n, int w);

// The records of one fixed-layout write, without line ends.
std::vector<std::string> fixed_layout_records(Layout layout, std::span<const LayoutValue> values);

// One fixed-layout write to the console.
void write_fixed(RecordSink& sink, Layout layout, std::initializer_list<LayoutValue> values = {});

}  // namespace kolvat

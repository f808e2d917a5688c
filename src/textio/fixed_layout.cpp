#include "textio/fixed_layout.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "textio/decimal_digits.hpp"

namespace kolvat {
namespace {

using Kind = LayoutItem::Kind;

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

// Index of the group_end that closes the group opened at `open`; the end of
// the layout when it is never closed.
std::size_t matching_end(Layout layout, std::size_t open) {
  int depth = 0;
  for (std::size_t i = open + 1; i < layout.size(); ++i) {
    if (layout[i].kind == Kind::group_begin) ++depth;
    if (layout[i].kind == Kind::group_end && depth-- == 0) return i;
  }
  return layout.size();
}

// Where the layout is taken again when values are left at its end: its last
// outermost repeat group, or its beginning when it has none.
std::size_t restart_point(Layout layout) {
  std::size_t restart = 0;
  for (std::size_t i = 0; i < layout.size(); ++i) {
    if (layout[i].kind == Kind::group_begin) {
      restart = i;
      i = matching_end(layout, i);
    }
  }
  return restart;
}

// Whether carrying out the items from `first` to the end consumes a value.
bool takes_values(Layout layout, std::size_t first) {
  for (std::size_t i = first; i < layout.size(); ++i) {
    const LayoutItem& item = layout[i];
    if (item.kind == Kind::real || item.kind == Kind::integer) return true;
    if (item.kind == Kind::group_begin && item.count <= 0) i = matching_end(layout, i);
  }
  return false;
}

// One fixed-layout write: walks the layout, consumes the values, and hands
// each finished record to `emit`. `record` is the caller's buffer.
template <class Emit>
class FixedWriter {
 public:
  FixedWriter(Layout layout, std::span<const LayoutValue> values, std::string& record, Emit emit)
      : layout_(layout), values_(values), record_(record), emit_(emit) {}

  void write() {
    record_.clear();
    bool going_on = walk(0, layout_.size());
    // Values left at the end of the layout: a new record, and the layout
    // again from its restart point. A part without number fields would
    // never use them up, so they are dropped instead.
    const std::size_t restart = restart_point(layout_);
    const bool restart_takes_values = takes_values(layout_, restart);
    while (going_on && next_ < values_.size() && restart_takes_values) {
      end_record();
      going_on = walk(restart, layout_.size());
    }
    emit_(record_);
  }

 private:
  // Carries out items [first, last); false once a number field finds no
  // value left, which ends the write.
  bool walk(std::size_t first, std::size_t last) {
    for (std::size_t i = first; i < last; ++i) {
      const LayoutItem& item = layout_[i];
      switch (item.kind) {
        case Kind::text:
          record_.append(item.text);
          break;
        case Kind::skip:
          if (item.count > 0) record_.append(static_cast<std::size_t>(item.count), ' ');
          break;
        case Kind::real:
        case Kind::integer:
          if (next_ == values_.size()) return false;
          append_value(item, values_[next_++]);
          break;
        case Kind::record_break:
          end_record();
          break;
        case Kind::group_begin: {
          const std::size_t close = matching_end(layout_, i);
          for (int repeat = 0; repeat < item.count; ++repeat) {
            if (!walk(i + 1, close)) return false;
          }
          i = close;
          break;
        }
        case Kind::group_end:  // only an unmatched one reaches here
          break;
      }
    }
    return true;
  }

  // An Fw.d field shows an integer value as the real it equals; an Iw field
  // has no rendering for a real and shows asterisks.
  void append_value(const LayoutItem& field, const LayoutValue& value) {
    if (field.kind == Kind::real) {
      append_fixed_field(record_, value.is_real() ? value.real() : value.integer(), field.width,
                         field.digits);
    } else if (value.is_real()) {
      append_stars(record_, field.width);
    } else {
      append_integer_field(record_, value.integer(), field.width);
    }
  }

  void end_record() {
    emit_(record_);
    record_.clear();
  }

  Layout layout_;
  std::span<const LayoutValue> values_;
  std::size_t next_ = 0;
  std::string& record_;
  Emit emit_;
};

template <class Emit>
void render_fixed(Layout layout, std::span<const LayoutValue> values, std::string& record,
                  Emit emit) {
  FixedWriter<Emit>(layout, values, record, emit).write();
}

}  // namespace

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

std::vector<std::string> fixed_layout_records(Layout layout, std::span<const LayoutValue> values) {
  std::vector<std::string> records;
  std::string record;
  render_fixed(layout, values, record, [&](const std::string& r) { records.push_back(r); });
  return records;
}

void write_fixed(RecordSink& sink, Layout layout, std::initializer_list<LayoutValue> values) {
  render_fixed(layout, std::span<const LayoutValue>(values.begin(), values.size()),
               sink.record_buffer(), [&](const std::string& r) { sink.write_record(r); });
}

}  // namespace kolvat

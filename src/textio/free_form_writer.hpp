#pragma once
// Free-form writes: values rendered without a caller-given layout.

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "textio/record_sink.hpp"

namespace kolvat {

// One item of a free-form write: a text (all characters kept, trailing
// blanks included) or a real. A text item refers to its characters, which
// must outlive the write.
class FreeFormItem {
 public:
  FreeFormItem(std::string_view text) : text_(text), is_text_(true) {}
  FreeFormItem(const char* text) : text_(text), is_text_(true) {}
  FreeFormItem(const std::string& text) : text_(text), is_text_(true) {}
  FreeFormItem(double real) : real_(real), is_text_(false) {}

  bool is_text() const { return is_text_; }
  std::string_view text() const { return text_; }
  double real() const { return real_; }

 private:
  std::string_view text_;
  double real_ = 0.0;
  bool is_text_;
};

// The 24-character free-form field of a real (fixed or exponent form).
std::string free_form_real(double x);

// The records of one free-form write, without line ends. One leading blank
// before the first text, no separator between items; an item that does not
// fit into the 80 columns of a record starts the next one. An empty write
// gives one record holding a blank.
std::vector<std::string> free_form_records(std::span<const FreeFormItem> items);

// One free-form write to the console.
void write_free_form(RecordSink& sink, std::initializer_list<FreeFormItem> items);

}  // namespace kolvat

#pragma once
// A finding of the input checks (input_checks.hpp): a value that breaks a
// rule, as a value itself.

#include <string>
#include <string_view>

namespace kolvat {

enum class Severity : unsigned char { error, warning };

struct [[nodiscard]] InputFinding {
  Severity severity;
  // The documented name: WTD, rain, setim; ksat, ths, thr, alpha, n, m,
  // lambda, hae, kpar, hcg, xsat.
  std::string_view field;
  double value;
  std::string_view unit;  // of the value; empty for none
  std::string rule;       // what the value breaks, in words
  // What a finding of the file's text is about (a record, as shown), in
  // place of the value, which is then NaN; empty for a finding of a value.
  std::string subject = {};

  // "VALUE UNIT: RULE", the value in its shortest form that reads back to
  // the same double, e.g. "-5e-06 m/s: a rainfall intensity cannot be
  // negative (0: ponded from the start)".
  std::string value_and_rule() const;
  // "FIELD = VALUE UNIT: RULE", or "SUBJECT: RULE" for a finding of the
  // file's text, e.g. "record 1 '0,0000029 0,1 0,43': the numbers look
  // written with decimal commas, ...".
  std::string text() const;
};

}  // namespace kolvat

#pragma once
// The numbers of a manifest run, read exactly as kolvat reads its
// arguments: the same free-form reader over the same texts.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "batch/manifest.hpp"
#include "run/input_checks.hpp"
#include "run/run_arguments.hpp"

namespace kolvat::batch {

// What is wrong with a wtd, rain or setim field, or nothing. A field must be
// one number: the reader would also take blanks, commas, slashes and
// repeat counts, which would let one field give the value of another. The
// number must then pass the input checks: no NaN or infinity, no negative
// rain or time.
std::optional<std::string> number_field_problem(const std::string& text, RunNumber number);

// Whether `text` is a decimal that passes as `number` by its form alone
// (digits, a point, an exponent of at most three digits, no '-' but for a
// depth, below 10^300): a number_field_problem would find nothing in it.
bool is_plain_decimal(std::string_view text, RunNumber number);

// The value of a plain decimal (is_plain_decimal for a depth), converted
// directly to the nearest double, which is the value the reader gives it;
// nothing for any other text, and for a value below the normal range,
// which the reader converts itself.
std::optional<double> plain_decimal_value(std::string_view text);

// Whether the wtd, rain and setim (nullptr: none) of a run all pass, each
// read once: the check of a run whose numbers are right, in one reading of
// the three. It passes exactly when number_field_problem finds nothing in
// each, which names the problem when it does not.
bool number_fields_pass(const std::string& wtd, const std::string& rain, const std::string* setim);

// What is wrong with a depression_storage field (m), or nothing: one number,
// finite and at least 0.
std::optional<std::string> depression_storage_problem(const std::string& text);
// The depression storage of a field checked so (m): 0 for an empty one.
double depression_storage_of(const std::string& text);

// The run's arguments: `kolvat WTD RAIN [SETIM]` read from the texts, or the
// reader's error when they do not read.
std::variant<RunArguments, ReadError> arguments_of(const ManifestEntry& entry);

}  // namespace kolvat::batch

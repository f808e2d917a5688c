#pragma once
// The numbers of a manifest run, read exactly as kolvat reads its
// arguments: the same free-form reader over the same texts.

#include <optional>
#include <string>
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

// What is wrong with a depression_storage field (m), or nothing: one number,
// finite and at least 0.
std::optional<std::string> depression_storage_problem(const std::string& text);
// The depression storage of a field checked so (m): 0 for an empty one.
double depression_storage_of(const std::string& text);

// The run's arguments: `kolvat WTD RAIN [SETIM]` read from the texts, or the
// reader's error when they do not read.
std::variant<RunArguments, ReadError> arguments_of(const ManifestEntry& entry);

}  // namespace kolvat::batch

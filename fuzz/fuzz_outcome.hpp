#pragma once
// What a fuzzed read or run may end with. Hostile input must end as a run
// ends: normally, or with one of the reader's errors, whose diagnostic is one
// line after the fixed prefix that scripts match. Anything else is a fault;
// abort() makes libFuzzer keep the input. Nothing is thrown: an exception
// escaping is a fault too.

#include <cstdlib>
#include <string>
#include <variant>

#include "textio/read_error.hpp"

namespace kolvat::fuzzing {

inline void expect_diagnostic_line(const ReadError& error) {
  const std::string line = error.diagnostic();
  if (!line.starts_with("kolvat: severe (") || line.find('\n') != std::string::npos) std::abort();
}

// A read's value, or its error checked.
template <class Value>
void expect_value_or_diagnostic(const std::variant<Value, ReadError>& read) {
  if (const auto* error = std::get_if<ReadError>(&read)) expect_diagnostic_line(*error);
}

}  // namespace kolvat::fuzzing

#include "textio/write_error.hpp"

#include <charconv>
#include <cstring>

namespace kolvat {

// One line in the form of the read diagnostics, with the system's reason.
std::string WriteError::diagnostic() const {
  std::string line = "kolvat: severe (";
  char digits[16];
  line.append(digits, std::to_chars(digits, digits + sizeof digits, write_diagnostic_number).ptr);
  line += "): error during write, unit ";
  line.append(digits, std::to_chars(digits, digits + sizeof digits, unit).ptr);
  line += ", file ";
  line += file;
  if (system_error != 0) {
    line += ": ";
    line += std::strerror(system_error);
  }
  return line;
}

}  // namespace kolvat

#pragma once
// Writing CSV fields (RFC 4180): a field is quoted only when it must be.

#include <string>
#include <string_view>

namespace kolvat::batch {

// Appends `field`, in double quotes (inner quotes doubled) when it holds a
// comma, a quote, a carriage return or a line feed.
void append_csv_field(std::string& out, std::string_view field);

}  // namespace kolvat::batch

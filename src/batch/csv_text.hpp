#pragma once
// Writing CSV fields (RFC 4180): a field is quoted only when it must be.
// The one writer is the sweep layer's, which the page's rows CSV uses too.

#include "sweep/result_csv_line.hpp"

namespace kolvat::batch {

using kolvat::append_csv_field;

}  // namespace kolvat::batch

#pragma once
// Every line layout the program writes through.

#include "textio/fixed_layout.hpp"

namespace kolvat::layouts {

// Usage text, records 2 to 10.
extern const Layout usage_name;      // "Name:    kolvat"
extern const Layout usage_purpose;   // two records, 9X indented
extern const Layout usage_synopsis;  // "Usage:   kolvat WTD rain (setim)"
extern const Layout usage_options;   // three records
extern const Layout usage_version;   // "Version: 1.0 for Unix -Jun. 2017"
extern const Layout usage_credits;   // "Credits: the kolvat developers"

extern const Layout water_table_line;  // " Water table depth at (m):", F6.3
extern const Layout table_header;      // 5X, "time(h)", 6X, "F(cm)", 7X, "f(cm/h)", 6X, "z(cm)"
extern const Layout dash_line;         // 54("-")
extern const Layout table_row;         // 7F12.4 (a row of four values: 48 characters)
extern const Layout nonconvergence;    // 2X, "ERROR: ...iter=", I4, "; error=", F8.4

}  // namespace kolvat::layouts

/*
 * Builds the program's line layouts in two layers: constexpr arrays of items, private to this
 * file, and the Layout objects that other code names, each made from one array. An array lists
 * texts, blanks and number fields in the order they appear in the line. One layout can span
 * several records, since a slash item ends the current record and begins the next.
 */
#include "report/report_layouts.hpp"

namespace kolvat::layouts {
namespace {

constexpr LayoutItem usage_name_items[] = {lit("Name:    kolvat")};
// The first two texts join into one record, so the blank between the words is the one that opens "
// table". The indent is repeated after the slash because a new record starts at column one.
constexpr LayoutItem usage_purpose_items[] = {
    nx(9),
    lit("(Calculate soil infiltration under shallow water"),
    lit(" table conditions"),
    slash(),
    nx(9),
    lit("using Salvucci/Chu algorithm)")};
constexpr LayoutItem usage_synopsis_items[] = {lit("Usage:   kolvat WTD rain (setim)")};
constexpr LayoutItem usage_options_items[] = {lit("Options: WTD: water table depth (m)"),
                                              slash(),
                                              nx(9),
                                              lit("rain: "),
                                              lit("rainfall intensity (m/s), if 0 initial ponding"),
                                              slash(),
                                              nx(9),
                                              lit("setim: if present, time (s) to print solution")};
constexpr LayoutItem usage_version_items[] = {lit("Version: 1.0 for Unix -Jun. 2017")};
constexpr LayoutItem usage_credits_items[] = {lit("Credits: the kolvat developers")};

constexpr LayoutItem water_table_line_items[] = {lit(" Water table depth at (m):"), f(6, 3)};
// The widths add up to 5+7+6+5+7+7+6+5 = 48, the same as four 12-column values in a row.
constexpr LayoutItem table_header_items[] = {nx(5), lit("time(h)"), nx(6), lit("F(cm)"),
                                             nx(7), lit("f(cm/h)"), nx(6), lit("z(cm)")};
constexpr LayoutItem dash_line_items[] = {group(54), lit("-"), end_group()};
// 7F12.4. A row has four values, so its write ends at the fifth field.
constexpr LayoutItem table_row_items[] = {f(12, 4), f(12, 4), f(12, 4), f(12, 4),
                                          f(12, 4), f(12, 4), f(12, 4)};
constexpr LayoutItem nonconvergence_items[] = {
    nx(2), lit("ERROR: The solution did not converge: iter="), iw(4), lit("; error="), f(8, 4)};

}  // namespace

// The arrays are constant-initialized, so they are ready before any of these objects is
// constructed.
const Layout usage_name{usage_name_items};
const Layout usage_purpose{usage_purpose_items};
const Layout usage_synopsis{usage_synopsis_items};
const Layout usage_options{usage_options_items};
const Layout usage_version{usage_version_items};
const Layout usage_credits{usage_credits_items};

const Layout water_table_line{water_table_line_items};
const Layout table_header{table_header_items};
const Layout dash_line{dash_line_items};
const Layout table_row{table_row_items};
const Layout nonconvergence{nonconvergence_items};

}  // namespace kolvat::layouts

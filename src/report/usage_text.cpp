/*
 * Writes the usage text to the sink: six fixed-layout records, in the order they are to appear,
 * between two free-form records that carry no items.
 */
#include "report/usage_text.hpp"

#include "report/report_layouts.hpp"
#include "textio/fixed_layout.hpp"
#include "textio/free_form_writer.hpp"

namespace kolvat {

void write_usage(RecordSink& out) {
  write_free_form(out, {});
  write_fixed(out, layouts::usage_name);
  write_fixed(out, layouts::usage_purpose);
  write_fixed(out, layouts::usage_synopsis);
  write_fixed(out, layouts::usage_options);
  write_fixed(out, layouts::usage_version);
  write_fixed(out, layouts::usage_credits);
  write_free_form(out, {});
}

}  // namespace kolvat

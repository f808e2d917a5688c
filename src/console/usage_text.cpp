/*
 * Sends the usage records to the sink in order, between two free-form writes without items.
 */
#include "console/usage_text.hpp"

#include "report/report_records.hpp"
#include "textio/free_form_writer.hpp"

namespace kolvat {

void write_usage(RecordSink& out) {
  write_free_form(out, {});
  for (const std::string_view record : records::usage()) out.write_record(record);
  write_free_form(out, {});
}

}  // namespace kolvat

/*
 * Builds a callback that writes each pause message to the sink and returns a preset answer.
 */
#include "batch/answered_pause.hpp"

namespace kolvat::batch {

ReportWriter::Pause answered_pause(bool search_on) {
  return [search_on](RecordSink& out, std::string_view message) {
    out.write_record(message);
#if !defined(_WIN32)
    out.write_raw("PAUSE prompt> ");
#endif
    return search_on;
  };
}

}  // namespace kolvat::batch

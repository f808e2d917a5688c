/*
 * Writes the pause's message, then the prompt except on Windows, and returns the answer fixed
 * beforehand.
 */
#include "report/answered_pause.hpp"

namespace kolvat {

ReportWriter::Pause answered_pause(bool search_on) {
  return [search_on](RecordSink& out, std::string_view message) {
    out.write_record(message);
#if !defined(_WIN32)
    out.write_raw(pause_prompt);
#endif
    return search_on;
  };
}

}  // namespace kolvat

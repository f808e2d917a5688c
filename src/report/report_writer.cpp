/*
 * Turns the events of a run into records on one sink. Fixed-layout lines are built by the records
 * functions and the others go through the free-form writer. Values arrive in SI units and are
 * converted only here, as they are written. The event methods do not report a failed write
 * themselves: the sink's error is consulted at a missing bracket and through output_error.
 */
#include "report/report_writer.hpp"

#include <cmath>

#include "report/report_records.hpp"
#include "report/report_units.hpp"
#include "textio/free_form_writer.hpp"

namespace kolvat {

namespace {

// One fixed-layout record, built in the sink's buffer.
template <class Build, class... Values>
void write_record(RecordSink& out, Build build, Values... values) {
  // The sink's own buffer is reused for each record, which works because the builders discard its
  // old content.
  std::string& record = out.record_buffer();
  build(record, values...);
  out.write_record(record);
}

}  // namespace

void ReportWriter::water_table(double wtd) {
  write_record(out_, records::water_table, wtd);
}

void ReportWriter::warning(std::string_view text) {
  write_free_form(out_, {text});
}

void ReportWriter::rainfall(double rain) {
  write_free_form(out_, {"Rainfall intensity (m/s)=", rain});
}

void ReportWriter::special_case(SpecialCase special_case) {
  switch (special_case) {
    case SpecialCase::water_table_at_surface:
      write_free_form(out_, {"Water Table at the surface!!"});
      return;
    case SpecialCase::ponded_from_start:
      write_free_form(out_, {"Initial ponding at surface"});
      return;
  }
}

void ReportWriter::summary(const Milestones& m) {
  // Times appear in seconds and then hours: a tp of 7200 prints as 7200 and 2.
  write_free_form(out_, {"Time to ponding, tp(s,h)=", m.tp, m.tp / seconds_per_hour});
  write_free_form(out_, {"Shift time, to(s,h)=", m.to, m.to / seconds_per_hour});
  write_free_form(out_, {"Depth to water table saturation (m)=", m.zsat});
  write_free_form(out_, {"Time to reach WT, tw(s,h)=", m.tw, m.tw / seconds_per_hour});
  write_free_form(out_, {"Cum. infiltration at tw(m,cm)=", m.cumfw, m.cumfw * cm_per_m});
}

void ReportWriter::table_begins() {
  write_record(out_, records::table_header);
  write_record(out_, records::dash_line);
}

void ReportWriter::row(const SolutionRow& row) {
  // A time of 1800 s becomes 0.5 h, and a rate of 1e-5 m/s becomes 1e-5 * 360000 = 3.6 cm/h.
  write_record(out_, records::table_row, row.time / seconds_per_hour, row.F * cm_per_m,
               row.f * cm_per_h_per_m_per_s, row.z * cm_per_m);
}

bool ReportWriter::missing_bracket(const MissingBracket& bracket) {
  write_free_form(out_, {bracket.x1, bracket.x2, bracket.incoming_root});
  // Tested after the write, so a failure of the bracket report itself also ends the run unasked.
  if (out_.error()) return false;
  return pause_(out_, missing_bracket_message);
}

void ReportWriter::not_converged(const NonConvergence& nonconvergence) {
  // The braces turn a narrowing conversion of the iteration count into a compile error.
  write_record(out_, records::nonconvergence, std::int32_t{nonconvergence.iterations},
               std::abs(nonconvergence.last_step));
}

}  // namespace kolvat

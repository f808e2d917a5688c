/*
 * Runs the program on the given streams and turns every RunFailure into a diagnostic and an exit
 * status. A wrong number of arguments prints the usage and counts as success, with status 0. The
 * sink is closed last, since output that fails only then must still change the status.
 */
#include "report/kolvat_console.hpp"

#include <cerrno>
#include <string>

#include "report/console_pause.hpp"
#include "report/report_writer.hpp"
#include "report/usage_text.hpp"
#include "run/run.hpp"
#include "textio/record_sink.hpp"
#include "textio/run_failure.hpp"

#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kolvat {

namespace {

void write_diagnostic(std::FILE* err, const std::string& diagnostic) {
  // Without an error stream the diagnostic is dropped and the status alone tells of the failure.
  if (err == nullptr) return;
  std::fputs(diagnostic.c_str(), err);
  std::fputc('\n', err);
  std::fflush(err);
}

int run_from_arguments(std::span<const std::string_view> args, RecordSink& out, std::FILE* in,
                       std::FILE* err) {
  if (!is_run_argument_count(args.size())) {
    write_usage(out);
    return 0;
  }
  RunConfig config;
  config.arguments = read_arguments(args);
  ReportWriter report(out, [in](RecordSink& sink, std::string_view message) {
    return pause_at_console(sink, in, message);
  });
  const RunOutcome outcome = run(config, report);
  // A failure kept by the report is not thrown, so it is written here, while the status comes from
  // the outcome.
  if (report.failure()) write_diagnostic(err, report.failure()->diagnostic);
  return outcome.exit_status;
}

}  // namespace

int run_kolvat(std::span<const std::string_view> args, std::FILE* out, std::FILE* in,
               std::FILE* err) {
  RecordSink sink = RecordSink::to_file(out);
  int status = 0;
  try {
    status = run_from_arguments(args, sink, in, err);
  } catch (const RunFailure& failure) {
    write_diagnostic(err, failure.diagnostic);
    status = failure.status;
  }
  try {
    sink.close();
  } catch (const RunFailure& failure) {
    // The first failure is the one reported: a run that ended with a
    // diagnostic keeps it and its status.
    if (status > 1) return status;
    write_diagnostic(err, failure.diagnostic);
    status = failure.status;
  }
  return status;
}

void guard_standard_descriptors() {
#if !defined(_WIN32)
  for (int fd = 0; fd <= 2; ++fd) {
    // F_GETFD only queries, and EBADF means that the descriptor is closed; open ones are left
    // alone.
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // Opened read-only, the stand-in fails every write with EBADF.
    const int stand_in = open("/dev/null", O_RDONLY);
    // open returns the lowest free number, which is normally fd itself, as the lower ones are
    // already filled; only otherwise is it moved.
    if (stand_in != -1 && stand_in != fd) {
      dup2(stand_in, fd);
      close(stand_in);
    }
  }
#endif
}

}  // namespace kolvat

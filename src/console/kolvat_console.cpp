#include "console/kolvat_console.hpp"

#include <cerrno>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "console/console_pause.hpp"
#include "console/usage_text.hpp"
#include "report/report_writer.hpp"
#include "run/input_checks.hpp"
#include "run/misread_checks.hpp"
#include "run/run.hpp"
#include "textio/record_sink.hpp"

#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kolvat {

namespace {

void write_diagnostic(std::FILE* err, const std::string& diagnostic) {
  if (err == nullptr) return;
  std::fputs(diagnostic.c_str(), err);
  std::fputc('\n', err);
  std::fflush(err);
}

// The diagnostic of a failed read or write that ended the run.
std::optional<std::string> failure_diagnostic(const RunOutcome& outcome) {
  if (const auto* error = std::get_if<ReadError>(&outcome.cause())) return error->diagnostic();
  if (const auto* error = std::get_if<WriteError>(&outcome.cause())) return error->diagnostic();
  return std::nullopt;
}

// The report on standard output, the checks' findings of the soil and
// the water table as warnings on standard error: kolvat runs the soil it
// is given, and its report keeps its bytes.
class ConsoleReport : public ReportWriter {
 public:
  ConsoleReport(RecordSink& out, std::FILE* in, std::FILE* err)
      : ReportWriter(out,
                     [in](RecordSink& sink, std::string_view message) {
                       return pause_at_console(sink, in, message);
                     }),
        err_(err) {}

  bool input_findings(std::span<const InputFinding> findings) override {
    for (const std::string& line : warning_lines(findings)) write_diagnostic(err_, line);
    return true;
  }

 private:
  std::FILE* err_;
};

// The outcome of kolvat's arguments: the run's, or the failed read of the
// arguments themselves; nothing when the checks refuse them, each refusal
// written to `err`. The usage text is a complete run.
std::optional<RunOutcome> run_from_arguments(std::span<const std::string_view> args,
                                             RecordSink& out, std::FILE* in, std::FILE* err) {
  if (!is_run_argument_count(args.size())) {
    write_usage(out);
    return RunOutcome();
  }
  // An argument like 0,000005 reads as two numbers: said before anything else.
  for (const InputFinding& finding : check_argument_commas(args)) {
    write_diagnostic(err, warning_line(finding));
  }
  std::variant<RunArguments, ReadError> arguments = read_arguments(args);
  if (const auto* error = std::get_if<ReadError>(&arguments)) return *error;
  const std::vector<InputFinding> refused = check_run_numbers(std::get<RunArguments>(arguments));
  for (const InputFinding& finding : refused) write_diagnostic(err, refused_argument_line(finding));
  if (!refused.empty()) return std::nullopt;
  const RunConfig config{std::get<RunArguments>(arguments), ParameterSource{}};
  ConsoleReport report(out, in, err);
  return run(config, report);
}

}  // namespace

std::string refused_argument_line(const InputFinding& finding) {
  return "kolvat: severe (" + std::to_string(refused_input_status) + "): refused argument, " +
         finding.text();
}

std::string warning_line(const InputFinding& finding) {
  return "kolvat: warning: " + finding.text();
}

std::vector<std::string> warning_lines(std::span<const InputFinding> findings) {
  std::vector<std::string> lines;
  for (const InputFinding& finding : findings) lines.push_back(warning_line(finding));
  return lines;
}

int run_kolvat(std::span<const std::string_view> args, std::FILE* out, std::FILE* in,
               std::FILE* err) {
  RecordSink sink = RecordSink::to_file(out);
  std::optional<RunOutcome> ended = run_from_arguments(args, sink, in, err);
  sink.close();
  if (!ended) return refused_input_status;
  RunOutcome outcome = std::move(*ended);
  // The first failure is the one reported: a run that ended with a
  // diagnostic keeps it and its status; one that did not may yet fail to
  // close its output.
  const std::optional<std::string> failure = failure_diagnostic(outcome);
  if (!failure && sink.error()) outcome = *sink.error();
  if (const std::optional<std::string> diagnostic = failure_diagnostic(outcome)) {
    write_diagnostic(err, *diagnostic);
    if (const auto* error = std::get_if<ReadError>(&outcome.cause())) {
      // Where a missing file was looked for, on a line of its own.
      if (const std::string note = missing_file_note(*error); !note.empty()) {
        write_diagnostic(err, note);
      }
    }
  }
  return exit_status(outcome);
}

void guard_standard_descriptors() {
#if !defined(_WIN32)
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // Opened read-only, the stand-in fails every write with EBADF.
    const int stand_in = open("/dev/null", O_RDONLY);
    if (stand_in != -1 && stand_in != fd) {
      dup2(stand_in, fd);
      close(stand_in);
    }
  }
#endif
}

}  // namespace kolvat

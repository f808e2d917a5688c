// kolvat_internal_values WTD RAIN [SETIM]: a run of kolvat.iso in the
// working directory, as `kolvat WTD RAIN [SETIM]` makes it, with every value
// it reports printed in full: each double as its bit pattern and as a
// hexadecimal float. Two builds whose dumps are identical computed the same
// bits, where the report's rounded digits could hide a difference.
//
// Compare two builds with bench/compare_outputs.sh OLD_DUMP NEW_DUMP. A
// missing bracket is answered by searching on, so the search after it is
// dumped too.

#include <bit>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "console/kolvat_console.hpp"
#include "run/run.hpp"

namespace kolvat {
namespace {

// "0x3ff8000000000000 0x1.8p+0": the bits, then the value in hexadecimal.
void print_value(const char* name, double value) {
  std::printf(" %s=0x%016" PRIx64 "(%a)", name, std::bit_cast<std::uint64_t>(value), value);
}

class InternalValuesDump : public RunReceiver {
 public:
  void water_table(double wtd) override { line("water_table", {{"wtd", wtd}}); }
  void warning(std::string_view text) override {
    std::printf("warning %.*s\n", static_cast<int>(text.size()), text.data());
  }
  void rainfall(double rain) override { line("rainfall", {{"rain", rain}}); }
  void special_case(SpecialCase special_case) override {
    std::printf("special_case %d\n", static_cast<int>(special_case));
  }
  void summary(const Milestones& m) override {
    line("summary",
         {{"tp", m.tp}, {"to", m.to}, {"zsat", m.zsat}, {"tw", m.tw}, {"cumfw", m.cumfw}});
  }
  void table_begins() override { std::printf("table_begins\n"); }
  void row(const SolutionRow& r) override {
    std::printf("row %d %c", r.row, static_cast<char>(r.phase));
    line("", {{"t", r.time}, {"F", r.F}, {"f", r.f}, {"z", r.z}});
  }
  bool missing_bracket(const MissingBracket& b) override {
    line("missing_bracket", {{"x1", b.x1}, {"x2", b.x2}, {"incoming_root", b.incoming_root}});
    return true;
  }
  void not_converged(const NonConvergence& n) override {
    std::printf("not_converged %d", n.iterations);
    line("", {{"last_step", n.last_step}});
  }

 private:
  struct Named {
    const char* name;
    double value;
  };
  static void line(const char* event, std::initializer_list<Named> values) {
    std::printf("%s", event);
    for (const Named& v : values) print_value(v.name, v.value);
    std::printf("\n");
  }
};

}  // namespace
}  // namespace kolvat

int main(int argc, char** argv) {
  const std::vector<std::string_view> texts(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (!kolvat::is_run_argument_count(texts.size())) {
    std::fprintf(stderr, "usage: kolvat_internal_values WTD RAIN [SETIM]\n");
    return 2;
  }
  kolvat::InternalValuesDump dump;
  const auto arguments = kolvat::read_arguments(texts);
  if (const auto* error = std::get_if<kolvat::ReadError>(&arguments)) {
    std::printf("failure %d %s\n", kolvat::diagnostic_number(error->kind),
                error->diagnostic().c_str());
    return kolvat::diagnostic_number(error->kind);
  }
  const kolvat::RunConfig config{std::get<kolvat::RunArguments>(arguments),
                                 kolvat::ParameterSource{}};
  const kolvat::RunOutcome outcome = kolvat::run(config, dump);
  if (const auto* error = std::get_if<kolvat::ReadError>(&outcome.cause())) {
    std::printf("failure %d %s\n", kolvat::diagnostic_number(error->kind),
                error->diagnostic().c_str());
  }
  const int status = kolvat::exit_status(outcome);
  std::printf("end %d %d\n", static_cast<int>(outcome.status()), status);
  return status;
}

/*
 * Carries one run from arguments to exit status. The arguments fill the shared model state and
 * driver values first, the parameter file adds to both, and the milestones and table rows then
 * work from those two records, so the order of the calls is fixed. Normal completion also leaves
 * by a thrown RunEnd.
 */
#include "driver/run.hpp"

#include <cstdio>

#include "driver/command_line.hpp"
#include "driver/driver_values.hpp"
#include "driver/floating_point_mode.hpp"
#include "driver/milestones.hpp"
#include "driver/model_state.hpp"
#include "driver/parameter_file.hpp"
#include "driver/solution_table.hpp"
#include "textio/record_reader.hpp"
#include "textio/run_end.hpp"
#include "textio/stop_pause.hpp"

namespace kolvat {

namespace {

[[noreturn]] void run_sequence(std::span<const std::string_view> args, Console& console) {
  if (!is_run_argument_count(args.size())) {
    write_usage(console);
    stop(console);
  }
  ModelState state;
  DriverValues driver;
  convert_arguments(args, state, driver);
  // The parameter file stays open until the run ends.
  Channel parameter_file = read_parameter_file(state, driver, console);
  compute_milestones(state, driver, console);
  write_solution_table(state, driver, console);
  stop(console);
}

}  // namespace

int run_kolvat(std::span<const std::string_view> args, Console& console) {
  set_floating_point_mode();
  try {
    // Any other exception passes through to the caller.
    run_sequence(args, console);
  } catch (const RunEnd& end) {
    console.flush();
    std::fflush(stderr);
    return end.status;
  }
}

}  // namespace kolvat

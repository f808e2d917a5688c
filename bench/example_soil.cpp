#include "example_soil.hpp"

#include "driver/floating_point_mode.hpp"
#include "driver/milestones.hpp"
#include "driver/parameter_file.hpp"
#include "numerics/gauss_legendre.hpp"
#include "textio/console.hpp"

namespace kolvat::bench {

std::string example_parameter_file(const std::string& name) {
  return std::string(KOLVAT_SOURCE_DIR) + "/examples/" + name + "/kolvat.iso";
}

namespace {

void load(ModelState& state, DriverValues& driver, Console& console, const std::string& name,
          double rain) {
  set_floating_point_mode();
  driver.command_line_wtd = water_table_depth;
  state.gapar.rain = rain;
  read_parameter_file(state, driver, console, example_parameter_file(name));
}

}  // namespace

ModelState example_model(const std::string& name, double rain) {
  ModelState state;
  DriverValues driver;
  Console console = Console::capturing();
  load(state, driver, console, name, rain);
  quad(state);
  return state;
}

MilestoneModel example_model_after_milestones(const std::string& name, double rain) {
  MilestoneModel model;
  Console console = Console::capturing();
  load(model.state, model.driver, console, name, rain);
  compute_milestones(model.state, model.driver, console);
  return model;
}

}  // namespace kolvat::bench

// kolvat: infiltration of rain into a soil column above a shallow water table.
#include <string_view>
#include <vector>

#include "driver/run.hpp"
#include "textio/console.hpp"

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  kolvat::Console console;
  return kolvat::run_kolvat(args, console);
}

// kolvat: infiltration of rain into a soil column above a shallow water table.
#include <cstdio>
#include <string_view>
#include <vector>

#include "console/kolvat_console.hpp"

int main(int argc, char** argv) {
  kolvat::guard_standard_descriptors();
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return kolvat::run_kolvat(args);
}

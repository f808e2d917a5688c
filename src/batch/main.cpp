// kolvat-batch: many kolvat runs at once, from a manifest of runs.
#include "batch/batch_cli.hpp"

int main(int argc, char** argv) {
  return kolvat::batch::batch_main(argc, argv);
}

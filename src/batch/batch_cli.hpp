#pragma once
// The command line of kolvat-batch: run, grid, merge, --help, --version.

namespace kolvat::batch {

// Parses the command line and runs the command; returns the exit status
// (2 for a usage error).
int batch_main(int argc, char** argv);

}  // namespace kolvat::batch

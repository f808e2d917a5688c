#pragma once

namespace kolvat {

// Thrown to end a run: by a stop (status 0), by a pause answered with an end,
// by a read diagnostic (its number) and by the root finder's non-convergence.
// The run driver catches it and returns the status, so a run ends the same way
// whether it is the whole process or a call from a test.
struct RunEnd {
  int status;
};

}  // namespace kolvat

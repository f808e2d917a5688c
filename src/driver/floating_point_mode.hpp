#pragma once

namespace kolvat {

// Flushes subnormal results to zero and, except in the Windows build, reads
// subnormal operands as zero. Every result of a run depends on this mode, so
// it is set before any other work.
void set_floating_point_mode();

}  // namespace kolvat

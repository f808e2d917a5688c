#pragma once
// The usage text, written for any argument count but two or three.

#include "textio/record_sink.hpp"

namespace kolvat {

// The eleven records of the usage text.
void write_usage(RecordSink& out);

}  // namespace kolvat

#pragma once
// The free-form read itself: values separated by blanks, commas or record
// ends, with null values, r*v and r* repeats and the slash, stored into
// reals, integers and texts.

#include <span>

#include "textio/record_cursor.hpp"
#include "textio/record_reader.hpp"

namespace kolvat {

// Reads the targets in order, starting at the record after the one the last
// read ended in. Returns ReadStatus::ok (every target read, or a slash), ReadStatus::end_of_file,
// ReadStatus::read_error, ReadStatus::syntax_error or ReadStatus::conversion_error. The cursor is
// left in the record where the read ended, and `place` (when given) tells where the read stopped.
ReadStatus read_free_form_values(RecordCursor& cursor, std::span<const ReadTarget> targets,
                                 ReadPlace* place = nullptr);

// Reads the next record whole into the target, cut or blank-padded. Returns
// ReadStatus::ok, ReadStatus::end_of_file (target unchanged) or ReadStatus::read_error.
ReadStatus read_whole_record(RecordCursor& cursor, std::span<char> target,
                             ReadPlace* place = nullptr);

}  // namespace kolvat

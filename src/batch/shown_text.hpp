#pragma once
// Text from a manifest or a file name as a diagnostic shows it: at most a
// short excerpt, and every byte outside printable ASCII (a NUL, an escape
// sequence, a line end, a backslash) as \xNN, so that nothing a user typed
// or a file held can cut a message short or reach the terminal as control.
// The escaping is textio's one (textio/shown_text.hpp), as every client's.

#include <cstddef>
#include <string>
#include <string_view>

namespace kolvat::batch {

// The first `most` bytes of `text`, escaped, with "..." when it is longer.
std::string shown(std::string_view text, std::size_t most = 60);

// The same in single quotes, as messages name a value: 'abc'.
std::string in_quotes(std::string_view text, std::size_t most = 60);

// A path as messages show it: whole (paths are short), escaped as textio
// shows a file name (a backslash, the Windows separator, kept).
std::string shown_path(std::string_view path);

}  // namespace kolvat::batch

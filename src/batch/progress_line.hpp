#pragma once
// The progress of a batch on standard error, one line rewritten in place:
// runs done of the total, runs per second, time left, as many of them as
// fit the terminal's width. Shown only when standard error is a terminal
// and the batch is not --quiet.

#include <chrono>
#include <cstddef>
#include <cstdio>

namespace kolvat::batch {

class ProgressLine {
 public:
  // `done` runs of `total` were done before this batch started.
  ProgressLine(std::FILE* out, bool shown, std::size_t done, std::size_t total);

  // Updates the line to `done` runs, at most a few times a second.
  void update(std::size_t done);
  // The last update, and the line end.
  void finish(std::size_t done);

 private:
  void draw(std::size_t done);

  std::FILE* out_;
  bool shown_;
  std::size_t start_done_;
  std::size_t total_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point last_draw_;
};

// Whether standard error is a terminal.
bool standard_error_is_terminal();

}  // namespace kolvat::batch

#include "batch/progress_line.hpp"

#if defined(_WIN32)
#include <io.h>
#define KOLVAT_ISATTY _isatty
#define KOLVAT_FILENO _fileno
#else
#include <unistd.h>
#define KOLVAT_ISATTY isatty
#define KOLVAT_FILENO fileno
#endif

namespace kolvat::batch {

namespace {
constexpr std::chrono::milliseconds redraw_interval{200};
}

ProgressLine::ProgressLine(std::FILE* out, bool shown, std::size_t done, std::size_t total)
    : out_(out),
      shown_(shown),
      start_done_(done),
      total_(total),
      start_(std::chrono::steady_clock::now()),
      last_draw_(start_ - redraw_interval) {}

void ProgressLine::update(std::size_t done) {
  if (!shown_) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - last_draw_ < redraw_interval) return;
  last_draw_ = now;
  draw(done);
}

void ProgressLine::finish(std::size_t done) {
  if (!shown_) return;
  draw(done);
  std::fputc('\n', out_);
  std::fflush(out_);
}

void ProgressLine::draw(std::size_t done) {
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  const double rate = seconds > 0 ? static_cast<double>(done - start_done_) / seconds : 0.0;
  const long left = rate > 0 ? static_cast<long>(static_cast<double>(total_ - done) / rate) : 0;
  // \r and the erase-to-end-of-line sequence rewrite the line in place.
  std::fprintf(out_, "\r%zu/%zu runs, %.1f runs/s, %ld:%02ld:%02ld left\x1b[K", done, total_, rate,
               left / 3600, left / 60 % 60, left % 60);
  std::fflush(out_);
}

bool standard_error_is_terminal() {
  return KOLVAT_ISATTY(KOLVAT_FILENO(stderr)) != 0;
}

}  // namespace kolvat::batch

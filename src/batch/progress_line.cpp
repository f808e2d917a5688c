#include "batch/progress_line.hpp"

#include <array>
#include <string>

#if defined(_WIN32)
#include <io.h>
#define KOLVAT_ISATTY _isatty
#define KOLVAT_FILENO _fileno
#else
#include <sys/ioctl.h>
#include <unistd.h>
#define KOLVAT_ISATTY isatty
#define KOLVAT_FILENO fileno
#endif

namespace kolvat::batch {

namespace {

constexpr std::chrono::milliseconds redraw_interval{200};

// The terminal's width in columns, asked at each drawing so that a resized
// window is followed; 80 where it cannot be told.
std::size_t terminal_width(std::FILE* out) {
#if !defined(_WIN32)
  winsize size{};
  if (ioctl(KOLVAT_FILENO(out), TIOCGWINSZ, &size) == 0 && size.ws_col != 0) return size.ws_col;
#else
  (void)out;
#endif
  return 80;
}

// As many of the parts as fit in `width` columns less one (a line that
// fills the last column wraps on some terminals), the first cut if need be.
std::string fitted(const std::array<std::string, 3>& parts, std::size_t width) {
  const std::size_t room = width > 1 ? width - 1 : 1;
  std::string line = parts[0].substr(0, room);
  for (std::size_t i = 1; i < parts.size(); ++i) {
    if (line.size() + 2 + parts[i].size() > room) break;
    line += ", ";
    line += parts[i];
  }
  return line;
}

}  // namespace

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
  char text[3][64];
  std::snprintf(text[0], sizeof text[0], "%zu/%zu runs", done, total_);
  std::snprintf(text[1], sizeof text[1], "%.1f runs/s", rate);
  std::snprintf(text[2], sizeof text[2], "%ld:%02ld:%02ld left", left / 3600, left / 60 % 60,
                left % 60);
  const std::string line = fitted({text[0], text[1], text[2]}, terminal_width(out_));
  // \r and the erase-to-end-of-line sequence rewrite the line in place.
  std::fprintf(out_, "\r%s\x1b[K", line.c_str());
  std::fflush(out_);
}

bool standard_error_is_terminal() {
  return KOLVAT_ISATTY(KOLVAT_FILENO(stderr)) != 0;
}

}  // namespace kolvat::batch

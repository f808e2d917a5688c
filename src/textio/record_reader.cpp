#include "textio/record_reader.hpp"

#include <string_view>
#include <utility>

#include "textio/byte_source.hpp"
#include "textio/free_form_read.hpp"
#include "textio/record_cursor.hpp"

namespace kolvat {
namespace {

constexpr int buffer_unit = -1;
constexpr std::string_view buffer_name = "internal buffer";

// The span points into the list's own array, which lives until the end of the caller's full
// expression; it must not be stored.
std::span<const ReadTarget> as_span(std::initializer_list<ReadTarget> targets) {
  return {targets.begin(), targets.size()};
}

// The error of a condition the read did not report.
std::optional<ReadErrorKind> unreported(ReadStatus status, Report report) {
  // The two flags are separate: with report_end_of_file a syntax error still comes back as a kind
  // to keep, while with report_error it gives nothing and the channel stays usable.
  switch (status) {
    case ReadStatus::ok:
      return std::nullopt;
    case ReadStatus::end_of_file:
      if (report.end_of_file) return std::nullopt;
      return ReadErrorKind::end_of_file;
    case ReadStatus::read_error:
      if (report.error) return std::nullopt;
      return ReadErrorKind::read_error;
    case ReadStatus::syntax_error:
      if (report.error) return std::nullopt;
      return ReadErrorKind::syntax_error;
    case ReadStatus::conversion_error:
      if (report.error) return std::nullopt;
      return ReadErrorKind::conversion_error;
  }
  return std::nullopt;
}

// The status a read of a failed channel gives: that of its failure.
ReadStatus status_of(ReadErrorKind kind) {
  switch (kind) {
    case ReadErrorKind::end_of_file:
      return ReadStatus::end_of_file;
    case ReadErrorKind::syntax_error:
      return ReadStatus::syntax_error;
    case ReadErrorKind::conversion_error:
      return ReadStatus::conversion_error;
    // ReadStatus has no value for a missing file, so reads on such a channel return read_error
    // while error() still says file_not_found.
    case ReadErrorKind::file_not_found:
    case ReadErrorKind::read_error:
      return ReadStatus::read_error;
  }
  return ReadStatus::read_error;
}

// How the lines of a file end (asked of the lines framing only): in line feeds (one carriage return
// before each is part of the line end), or, in a file without a single line feed, in carriage
// returns alone, as old Mac OS editors wrote them: its records are the lines its user sees, never
// one record of the whole file.
RecordCursor::Framing framing_of(ByteSource& bytes) {
  if (bytes.holds('\n') || !bytes.holds('\r')) return RecordCursor::Framing::lines;
  return RecordCursor::Framing::carriage_returns;
}

}  // namespace

struct Channel::Impl {
  template <typename Bytes>
  Impl(Bytes bytes, RecordCursor::Framing framing, int unit_number, std::string file_name,
       std::string origin_text = {})
      : source(std::move(bytes)),
        cursor(source, framing == RecordCursor::Framing::lines ? framing_of(source) : framing),
        unit(unit_number),
        name(std::move(file_name)),
        origin(std::move(origin_text)) {}

  // Keeps the failure of a condition the caller did not ask to have reported.
  ReadStatus settle(ReadStatus status, Report report) {
    if (const std::optional<ReadErrorKind> kind = unreported(status, report)) {
      // The place is copied now, as the read just done left it. The status is returned either way,
      // so the caller sees the condition even when the channel keeps it.
      if (!error) error = ReadError{*kind, unit, name, place, where()};
    }
    return status;
  }

  // A buffer names the record its text came from, and the column there.
  std::string where() const {
    if (origin.empty()) return {};
    std::string text = origin;
    // With origin "record 3 of kolvat.iso" and column 9 this gives "record 3 of kolvat.iso, column
    // 9"; column 0 means there is no value to point at, and the origin stands alone.
    if (place.column > 0) text += ", column " + std::to_string(place.column);
    return text;
  }

  // Must stay declared before cursor, which holds a reference to it. Impl lives on the heap, so
  // moving a Channel moves only the pointer and that reference stays good.
  ByteSource source;
  RecordCursor cursor;
  int unit;
  std::string name;
  std::string origin;
  ReadPlace place;
  std::optional<ReadError> error;
};

Channel::Channel(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Channel::Channel(Channel&&) noexcept = default;
Channel& Channel::operator=(Channel&&) noexcept = default;
Channel::~Channel() = default;

Channel Channel::open_existing(const std::string& path, int unit, std::uint64_t max_bytes) {
  OpenedFile opened = open_regular_file(path, max_bytes);
  if (opened.file == nullptr) {
    Channel failed = in_memory({}, unit, path);
    const ReadErrorKind kind =
        opened.refusal.missing ? ReadErrorKind::file_not_found : ReadErrorKind::read_error;
    failed.fail({kind, unit, path, {}, {}, std::move(opened.refusal.reason)});
    return failed;
  }
  auto impl = std::make_unique<Impl>(opened.file, RecordCursor::Framing::lines, unit, path);
  // Reading the first bytes now makes a path that opens but cannot be read
  // fail here, before anything is used.
  if (impl->source.peek() == ByteSource::read_failed) {
    ReadError unreadable{ReadErrorKind::read_error, unit, path};
    unreadable.detail = system_error_reason(impl->source.error_number());
    impl->error = std::move(unreadable);
  }
  return Channel(std::move(impl));
}

Channel Channel::in_memory(std::string records, int unit, std::string name) {
  return Channel(std::make_unique<Impl>(std::move(records), RecordCursor::Framing::lines, unit,
                                        std::move(name)));
}

Channel Channel::buffer(std::string text, std::string origin) {
  // With single_record framing line feeds in the text are ordinary characters, and a second read
  // finds no further record.
  return Channel(std::make_unique<Impl>(std::move(text), RecordCursor::Framing::single_record,
                                        buffer_unit, std::string(buffer_name), std::move(origin)));
}

ReadStatus Channel::read_free_form(std::initializer_list<ReadTarget> targets, Report report) {
  if (impl_->error) return status_of(impl_->error->kind);
  return impl_->settle(read_free_form_values(impl_->cursor, as_span(targets), &impl_->place),
                       report);
}

ReadStatus Channel::read_record(std::span<char> target, Report report) {
  if (impl_->error) return status_of(impl_->error->kind);
  return impl_->settle(read_whole_record(impl_->cursor, target, &impl_->place), report);
}

void Channel::step_back() {
  impl_->cursor.step_back();
}

const ReadPlace& Channel::last_place() const {
  return impl_->place;
}
int Channel::unit() const {
  return impl_->unit;
}
const std::string& Channel::name() const {
  return impl_->name;
}
const std::optional<ReadError>& Channel::error() const {
  return impl_->error;
}

void Channel::fail(ReadError error) {
  // The first failure wins: one passed in after the channel has failed is dropped.
  if (!impl_->error) impl_->error = std::move(error);
}

}  // namespace kolvat

#include "textio/record_reader.hpp"

#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "textio/byte_source.hpp"
#include "textio/free_form_read.hpp"
#include "textio/read_diagnostic.hpp"
#include "textio/record_cursor.hpp"

namespace kolvat {
namespace {

constexpr int buffer_unit = -1;
constexpr std::string_view buffer_name = "internal buffer";

std::span<const ReadTarget> as_span(std::initializer_list<ReadTarget> targets) {
  return {targets.begin(), targets.size()};
}

}  // namespace

struct Channel::Impl {
  template <typename Bytes>
  Impl(Bytes bytes, int unit_number, std::string file_name)
      : source(std::move(bytes)), unit(unit_number), name(std::move(file_name)) {}

  ReadStatus settle(ReadStatus status, Report report) const {
    return settle_read_status(status, report, unit, name, place);
  }

  ByteSource source;
  RecordCursor cursor{source, RecordCursor::Framing::lines};
  int unit;
  std::string name;
  ReadPlace place;
};

Channel::Channel(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Channel::Channel(Channel&&) noexcept = default;
Channel& Channel::operator=(Channel&&) noexcept = default;
Channel::~Channel() = default;

Channel Channel::open_existing(const std::string& path, int unit) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    std::error_code ignored;
    const bool missing =
        std::filesystem::status(path, ignored).type() == std::filesystem::file_type::not_found;
    throw_read_failure(missing ? ReadStatus::file_not_found : ReadStatus::read_error, unit, path);
  }
  auto impl = std::make_unique<Impl>(file, unit, path);
  // Reading the first bytes now makes a path that opens but cannot be read
  // (a directory, on some systems) fail here, before anything is used.
  if (impl->source.peek() == ByteSource::read_failed) {
    throw_read_failure(ReadStatus::read_error, unit, path);
  }
  return Channel(std::move(impl));
}

Channel Channel::in_memory(std::string records, int unit, std::string name) {
  return Channel(std::make_unique<Impl>(std::move(records), unit, std::move(name)));
}

ReadStatus Channel::read_free_form(std::initializer_list<ReadTarget> targets, Report report) {
  return impl_->settle(read_free_form_values(impl_->cursor, as_span(targets), &impl_->place),
                       report);
}

ReadStatus Channel::read_record(std::span<char> target, Report report) {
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

ReadStatus read_buffer(std::string_view buffer, std::initializer_list<ReadTarget> targets,
                       Report report, std::string_view origin) {
  ByteSource source{std::string(buffer)};
  RecordCursor cursor(source, RecordCursor::Framing::single_record);
  ReadPlace place;
  const ReadStatus status = read_free_form_values(cursor, as_span(targets), &place);
  std::string where;
  if (!origin.empty()) {
    where = std::string(origin);
    if (place.column > 0) where += ", column " + std::to_string(place.column);
  }
  return settle_read_status(status, report, buffer_unit, buffer_name, place, where);
}

}  // namespace kolvat

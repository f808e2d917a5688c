#pragma once
// Record input: free-form reads of reals, integers and text from a channel
// (a file read record by record, records held in memory, or a buffer that
// is one record), whole-record text reads, and the one-record step back.
//
// Every read returns its status. A condition the caller did not ask to have
// reported ends the channel's reading: like a stream's error state, the
// channel keeps that first failure as a ReadError, and every later read
// does nothing. A buffer names unit -1 and the file "internal buffer".
//
// A record is a line without its line feed (and without one carriage return
// just before it); the last line needs no line feed, and a final line feed
// does not start an empty record. A file or text without a single line feed
// whose lines end in carriage returns (old Mac OS line ends) has those lines
// as its records; in any other, a lone carriage return reads as a blank. Files are read in binary
// mode, a buffer at a time, so records of any length pass through in bounded memory.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "textio/read_error.hpp"
#include "textio/regular_file.hpp"

namespace kolvat {

// The status of a read: ok, the end of the input, or a failure.
enum class ReadStatus : unsigned char {
  ok,
  end_of_file,
  read_error,
  syntax_error,
  conversion_error,
};

constexpr bool is_failure(ReadStatus status) {
  return status != ReadStatus::ok && status != ReadStatus::end_of_file;
}

// Which conditions a read reports to its caller instead of ending the run.
struct Report {
  bool end_of_file = false;
  bool error = false;
};
inline constexpr Report report_nothing{};
inline constexpr Report report_end_of_file{true, false};
inline constexpr Report report_error{false, true};
inline constexpr Report report_both{true, true};

// A target of a free-form read: an 8-byte real, a 32-bit integer, or a
// fixed-length text (left-aligned, blank-padded or cut to its length).
class ReadTarget {
 public:
  enum class Kind : unsigned char { real, integer, text };
  ReadTarget(double& real) : kind_(Kind::real), real_(&real) {}
  ReadTarget(std::int32_t& integer) : kind_(Kind::integer), integer_(&integer) {}
  ReadTarget(std::span<char> text) : kind_(Kind::text), text_(text) {}
  template <std::size_t N>
  ReadTarget(char (&text)[N]) : ReadTarget(std::span<char>(text)) {}
  template <std::size_t N>
  ReadTarget(std::array<char, N>& text) : ReadTarget(std::span<char>(text)) {}

  Kind kind() const { return kind_; }
  double& real() const { return *real_; }
  std::int32_t& integer() const { return *integer_; }
  std::span<char> text() const { return text_; }

 private:
  Kind kind_;
  double* real_ = nullptr;
  std::int32_t* integer_ = nullptr;
  std::span<char> text_{};
};

class Channel {
 public:
  // Opens an existing regular file of at most `max_bytes` bytes for
  // sequential reading. A missing file gives a channel that has failed
  // already with file_not_found; one that cannot be read, is not a regular
  // file (a FIFO, a device, a directory) or is larger, with read_error,
  // its detail saying why when the reason is one of these.
  static Channel open_existing(const std::string& path, int unit,
                               std::uint64_t max_bytes = any_size);
  // A channel over records held in memory (lines separated by line feeds).
  static Channel in_memory(std::string records, int unit, std::string name);
  // The buffer LINE as one record of its own length, unit -1, file
  // "internal buffer"; `origin`, when given, names where its text came from
  // (e.g. "record 3 of kolvat.iso") in a diagnostic.
  static Channel buffer(std::string text, std::string origin = {});

  Channel(Channel&&) noexcept;
  Channel& operator=(Channel&&) noexcept;
  ~Channel();

  // Free-form read into the targets, starting at the next record.
  ReadStatus read_free_form(std::initializer_list<ReadTarget> targets,
                            Report report = report_nothing);
  // Whole-record text read (layout A): the next record, cut or blank-padded.
  ReadStatus read_record(std::span<char> target, Report report = report_nothing);
  // The next read starts again at the beginning of the record in which the
  // last read ended: after a read over several records the last of them,
  // after an error the record with the bad value. A second step back without
  // a read between changes nothing, nor does one after the end of file.
  void step_back();

  // Where the last read stopped.
  const ReadPlace& last_place() const;
  int unit() const;
  const std::string& name() const;

  // The failure that ended the reading, if one did.
  const std::optional<ReadError>& error() const;
  bool failed() const { return error().has_value(); }
  // Ends the reading with a failure met elsewhere (in a buffer read from
  // one of its records), unless it has ended already.
  void fail(ReadError error);

 private:
  struct Impl;
  explicit Channel(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace kolvat

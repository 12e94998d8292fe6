// The lines of a stream (a pipe, a terminal) handed out as they arrive: each line as soon as
// its "\n" has been read, so that `tail -f trace | hexlore ... parse -` decodes every line when
// it is written instead of when the stream ends. Lines are cut as LineCutter cuts a text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "description/diagnostics/error.hpp"
#include "description/files/file_bytes.hpp"

namespace hexlore {

// Whether standard input is a pipe or a terminal, whose lines are to be handled as they
// come rather than once it has ended.
bool streams_standard_input();

class StreamLines {
 public:
  // `limit`: the longest a line may grow while its end has not come, so that an endless
  // line ends in an error instead of exhausting memory.
  explicit StreamLines(int fd, std::size_t limit = silkmap::parsers::kUnsizedInputLimit)
      : fd_(fd), limit_(limit) {}

  // The next line; nullopt once the stream has ended. The line stays valid until the next
  // call. A failed read is the system's error.
  silkmap::parsers::Result<std::optional<std::string_view>> next();

 private:
  // Reads what the stream has now, waiting for it if need be; false at its end.
  silkmap::parsers::Result<bool> read_more();

  int fd_;
  std::size_t limit_;
  std::string buffer_;
  std::size_t start_ = 0;     // where in buffer_ the line to hand out next begins
  std::size_t searched_ = 0;  // up to where buffer_ is known to hold no "\n" after start_
  bool ended_ = false;
};

}  // namespace hexlore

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
#include "remote/deadline.hpp"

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

  // From now on the wait for the stream also ends once the count of `ending` is not 0
  // (see stoppable_poll.hpp); the lines then end there, without the piece of a line that
  // came before it.
  void end_on(const remote::StopSignals& ending) { ending_ = ending; }

  // The next line; nullopt once the stream has ended. The line stays valid until the next
  // call. A failed read is the system's error.
  silkmap::parsers::Result<std::optional<std::string_view>> next();

 private:
  enum class Read { More, End, Stopped };

  // Reads what the stream has now, waiting for it if need be.
  silkmap::parsers::Result<Read> read_more();

  int fd_;
  std::size_t limit_;
  remote::StopSignals ending_;
  std::string buffer_;
  std::size_t start_ = 0;     // where in buffer_ the line to hand out next begins
  std::size_t searched_ = 0;  // up to where buffer_ is known to hold no "\n" after start_
  bool ended_ = false;
  bool stopped_ = false;  // by one of the `ending` signals
};

}  // namespace hexlore

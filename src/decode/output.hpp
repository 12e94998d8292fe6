// The one buffered writer of standard output. Text is gathered in its buffer and goes out
// with one system call at flush, so a whole table reaches the terminal at once, and a failed
// write comes back as an error value with the system's text instead of being lost.
#pragma once

#include <string>
#include <string_view>

#include "description/error.hpp"

namespace hexlore {

class Output {
public:
  explicit Output(int fd);
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // The pending bytes; callers append to it directly (fmt::format_to with a back inserter).
  std::string& buffer() { return buffer_; }
  void append(std::string_view text) { buffer_.append(text); }

  int fd() const { return fd_; }

  // Writes the pending bytes. On failure they are dropped and the error reads
  // "No space left on device (os error 28)".
  silkmap::parsers::Result<void> flush();

  // flush() for callers that need the errno itself: 0, or the errno of the failed write.
  int write_pending();

private:
  int fd_;
  std::string buffer_;
};

// The writer of this process's standard output.
Output& standard_output();

}  // namespace hexlore

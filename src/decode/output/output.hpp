// The one buffered writer of standard output. Text is gathered in its buffer and goes out in
// large writes: when the buffer is full, before anything is written to standard error, before
// the prompt reads keys and at the end, so that the output of a long run costs few system
// calls while the two streams sent to one file keep their order. A failed write comes back as
// an error value with the system's text instead of being lost.
//
// Full buffers are written here, not by a thread of their own while the next one fills: such
// a thread gained 0.96 to 1.16 (about 1.04) of the time of a parse of a million pairs into a
// pipe or a file, on stm32n657 and on the 100 MB generated description alike, too little
// for a second thread and its hand-over.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "description/diagnostics/error.hpp"

namespace hexlore {

// Writes all of `bytes` to `fd`, again after a signal or a short write: 0, or the errno of
// the failed write (EIO for a write that takes nothing).
int write_all(int fd, std::string_view bytes);

class Output {
 public:
  // Pending bytes past this size are written at the next flush_if_full().
  static constexpr std::size_t kFullSize = 1024 * 1024;

  // A writer of the descriptor `fd`; a negative one keeps everything in the buffer (tests).
  explicit Output(int fd);
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // The pending bytes; callers append to it directly.
  std::string& buffer() { return buffer_; }
  void append(std::string_view text) { buffer_.append(text); }

  int fd() const { return fd_; }

  // Writes the pending bytes. On failure they are dropped and the error reads
  // "No space left on device (os error 28)". A failure of an earlier flush_quietly() is
  // reported here, once.
  silkmap::parsers::Result<void> flush();

  // flush() once the pending bytes reach kFullSize; success otherwise.
  silkmap::parsers::Result<void> flush_if_full() {
    if (buffer_.size() < kFullSize) return {};
    return flush();
  }

  // Writes the pending bytes for a caller that cannot stop on a failure (a log record about
  // to go to standard error); the failure waits for the next flush().
  void flush_quietly();

  // flush() for callers that need the errno itself: 0, or the errno of the failed write.
  int write_pending();

 private:
  int fd_;
  int deferred_error_ = 0;
  std::string buffer_;
};

}  // namespace hexlore

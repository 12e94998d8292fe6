// The one buffered writer of standard output. Text is gathered in its buffer and goes out in
// large writes: when the buffer is full, before anything is written to standard error, before
// the prompt reads keys and at the end, so that the output of a long run costs few system
// calls while the two streams sent to one file keep their order. A failed write comes back as
// an error value with the system's text instead of being lost.
//
// A long run can have its full buffers written by a thread of their own while the next one
// fills (start_background_writes); every other flush waits for that write first, so the bytes
// and their order stay the same, and a failed write is reported at the next flush.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "decode/output/background_writer.hpp"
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

  // flush() once the pending bytes reach kFullSize; success otherwise. Writing in the
  // background, the full buffer is handed to the thread instead, and what fails is the
  // hand-over after a failed write.
  silkmap::parsers::Result<void> flush_if_full() {
    if (buffer_.size() < kFullSize) return {};
    return background_on_ ? hand_over() : flush();
  }

  // From now on full buffers are written by a thread of their own. The thread is started at
  // the first full buffer, so a short run never has one.
  void start_background_writes() { background_on_ = true; }

  // Back to writing here: waits for the thread's write. When that write failed, the pending
  // bytes are dropped (nothing after a failed write goes out) and its error comes back.
  silkmap::parsers::Result<void> end_background_writes();

  // Writes the pending bytes for a caller that cannot stop on a failure (a log record about
  // to go to standard error); the failure waits for the next flush().
  void flush_quietly();

  // flush() for callers that need the errno itself: 0, or the errno of the failed write.
  int write_pending();

 private:
  silkmap::parsers::Result<void> hand_over();
  // Waits for the thread's write, if there is a thread; a failure of it becomes the
  // deferred error unless one is there already.
  void wait_for_background();

  int fd_;
  int deferred_error_ = 0;
  std::string buffer_;
  bool background_on_ = false;
  std::unique_ptr<BackgroundWriter> background_;
  std::string in_flight_;  // the bytes the thread is writing
};

}  // namespace hexlore

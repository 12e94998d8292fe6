#include "output.hpp"

#include <unistd.h>

#include <cerrno>

#include "description/os_error.hpp"

namespace hexlore {

Output::Output(int fd) : fd_(fd) {
  buffer_.reserve(kFullSize + kFullSize / 4);
}

silkmap::parsers::Result<void> Output::flush() {
  if (const int error_number = write_pending()) {
    return silkmap::parsers::fail(silkmap::parsers::os_error_text(error_number));
  }
  return {};
}

void Output::flush_quietly() {
  const int error_number = write_pending();
  if (deferred_error_ == 0) deferred_error_ = error_number;
}

int Output::write_pending() {
  if (fd_ < 0) return 0;
  std::size_t written = 0;
  int error_number = deferred_error_;
  deferred_error_ = 0;
  // One call does it unless the descriptor takes less (a pipe near full) or a signal lands.
  while (error_number == 0 && written < buffer_.size()) {
    const ssize_t count = ::write(fd_, buffer_.data() + written, buffer_.size() - written);
    if (count <= 0) {
      if (count < 0 && errno == EINTR) continue;
      // A write that takes nothing would loop for ever; report it as the device failing.
      error_number = count < 0 ? errno : EIO;
      break;
    }
    written += static_cast<std::size_t>(count);
  }
  buffer_.clear();
  return error_number;
}

Output& standard_output() {
  static Output output(STDOUT_FILENO);
  return output;
}

}  // namespace hexlore

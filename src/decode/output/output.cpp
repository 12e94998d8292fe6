#include "decode/output/output.hpp"

#include <unistd.h>

#include <cerrno>

#include "description/diagnostics/os_error.hpp"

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

int write_all(int fd, std::string_view bytes) {
  std::size_t written = 0;
  // One call does it unless the descriptor takes less (a pipe near full) or a signal lands.
  while (written < bytes.size()) {
    const ssize_t count = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (count <= 0) {
      if (count < 0 && errno == EINTR) continue;
      // A write that takes nothing would loop for ever; report it as the device failing.
      return count < 0 ? errno : EIO;
    }
    written += static_cast<std::size_t>(count);
  }
  return 0;
}

int Output::write_pending() {
  if (fd_ < 0) return 0;
  const int error_number = deferred_error_ != 0 ? deferred_error_ : write_all(fd_, buffer_);
  deferred_error_ = 0;
  buffer_.clear();
  return error_number;
}

}  // namespace hexlore

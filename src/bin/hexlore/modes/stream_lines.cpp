#include "modes/stream_lines.hpp"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <span>

#include "description/diagnostics/os_error.hpp"
#include "stoppable_poll.hpp"

namespace hexlore {

using silkmap::parsers::fail;
using silkmap::parsers::Result;
using silkmap::parsers::Unexpected;

namespace {

constexpr std::size_t kReadSize = 64 * 1024;

}  // namespace

bool streams_standard_input() {
  struct stat status {};
  return ::isatty(STDIN_FILENO) == 1 ||
         (::fstat(STDIN_FILENO, &status) == 0 && S_ISFIFO(status.st_mode));
}

Result<StreamLines::Read> StreamLines::read_more() {
  if (buffer_.size() - start_ > limit_) {
    return fail(silkmap::parsers::unsized_input_error(limit_));
  }
  // What was handed out is dropped first, so the buffer holds one line and what follows it.
  buffer_.erase(0, start_);
  searched_ -= start_;
  start_ = 0;
  // The wait is the poll's, which the ending signals cut short; the read after it finds the
  // bytes there and does not wait.
  if (ending_.count != nullptr) {
    pollfd request{fd_, POLLIN, 0};
    Result<Polled> polled = poll_unless_stopped(std::span(&request, 1), -1, ending_);
    if (!polled) return pass_on(std::move(polled));
    if (*polled == Polled::Stopped) return Read::Stopped;
  }
  const std::size_t old_size = buffer_.size();
  buffer_.resize(old_size + kReadSize);
  for (;;) {
    const ssize_t n = ::read(fd_, buffer_.data() + old_size, kReadSize);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      buffer_.resize(old_size);
      return fail(silkmap::parsers::os_error_text(error));
    }
    buffer_.resize(old_size + static_cast<std::size_t>(n));
    return n > 0 ? Read::More : Read::End;
  }
}

Result<std::optional<std::string_view>> StreamLines::next() {
  for (;;) {
    const std::size_t end = buffer_.find('\n', searched_);
    if (end != std::string::npos) {
      std::string_view line(buffer_.data() + start_, end - start_);
      start_ = searched_ = end + 1;
      if (line.ends_with('\r')) line.remove_suffix(1);
      return std::optional<std::string_view>(line);
    }
    searched_ = buffer_.size();
    if (stopped_) return std::optional<std::string_view>();
    if (ended_) {
      // What follows the last "\n" is a line only if it is not empty.
      if (start_ == buffer_.size()) return std::optional<std::string_view>();
      const std::string_view line(buffer_.data() + start_, buffer_.size() - start_);
      start_ = searched_ = buffer_.size();
      return std::optional<std::string_view>(line);
    }
    Result<Read> more = read_more();
    if (!more) return pass_on(std::move(more));
    ended_ = *more == Read::End;
    stopped_ = *more == Read::Stopped;
  }
}

}  // namespace hexlore

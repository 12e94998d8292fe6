#include "prompt/terminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <ctime>

#include "description/diagnostics/os_error.hpp"
#include "stoppable_poll.hpp"
#include "terminal_size.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::Result;

constexpr std::size_t fallback_width = 80;

silkmap::parsers::Unexpected<silkmap::parsers::Error> system_failure(int error) {
  return silkmap::parsers::fail(silkmap::parsers::os_error_text(error));
}

}  // namespace

KeyTerminal::~KeyTerminal() {
  if (owned_) ::close(fd_);
}

Result<void> KeyTerminal::open() {
  if (::isatty(STDIN_FILENO)) {
    fd_ = STDIN_FILENO;
    return {};
  }
  fd_ = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
  if (fd_ < 0) return system_failure(errno);
  owned_ = true;
  return {};
}

RawMode::~RawMode() {
  (void)leave();
}

Result<void> RawMode::enter(int fd) {
  termios saved{};
  if (::tcgetattr(fd, &saved) != 0) return system_failure(errno);
  termios raw = saved;
  raw.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // Watched before the switch, so no moment passes in which a signal could end the process
  // with the terminal raw.
  if (Result<void> watched = signals_.watch(fd, saved, raw); !watched) return watched;
  int result = 0;
  while ((result = ::tcsetattr(fd, TCSANOW, &raw)) != 0 && errno == EINTR) {
  }
  if (result == 0) return {};
  const int error = errno;
  (void)signals_.stop_watching();
  return system_failure(error);
}

Result<void> RawMode::leave() {
  return signals_.stop_watching();
}

Result<ByteRead> read_byte(int fd) {
  unsigned char byte = 0;
  const ssize_t count = ::read(fd, &byte, 1);
  if (count == 1) return ByteRead{ReadStatus::Byte, byte};
  // A terminal that hangs up while the read waits fails it with EIO; one that hung up
  // before gives 0. Either way the keys have ended.
  if (count == 0 || errno == EIO) return ByteRead{ReadStatus::End, 0};
  if (errno == EINTR) return ByteRead{ReadStatus::Interrupted, 0};
  return system_failure(errno);
}

Result<WaitStatus> wait_for_byte(int fd, int resumed_fd, int timeout_ms,
                                 const remote::StopSignals& ending) {
  std::array<pollfd, 2> request = {pollfd{resumed_fd, POLLIN, 0}, pollfd{fd, POLLIN, 0}};
  Result<Polled> polled = poll_unless_stopped(request, timeout_ms, ending);
  if (!polled) return pass_on(std::move(polled));
  if (*polled == Polled::Stopped) return WaitStatus::Ended;
  if (*polled == Polled::TimedOut) return WaitStatus::TimedOut;
  if (request[0].revents != 0) return WaitStatus::Resumed;
  return WaitStatus::Byte;
}

std::size_t terminal_width(int key_fd, int out_fd) {
  for (const int fd : {key_fd, out_fd}) {
    if (const auto size = window_size(fd); size && size->columns > 0) return size->columns;
  }
  return fallback_width;
}

std::size_t terminal_height(int key_fd, int out_fd) {
  for (const int fd : {key_fd, out_fd}) {
    if (const auto size = window_size(fd); size && size->rows > 0) return size->rows;
  }
  return 24;
}

namespace {

// A write to a pipe whose reader has gone raises SIGPIPE, and its default action would end
// the process with the terminal still raw. The signal is held back for the write and, when
// the write raised it, taken back, so the failure comes back as EPIPE like any other.
class PipeSignalHeld {
 public:
  PipeSignalHeld() {
    sigemptyset(&pipe_signal_);
    sigaddset(&pipe_signal_, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipe_signal_, &previous_);
    sigset_t pending;
    sigemptyset(&pending);
    ::sigpending(&pending);
    pending_before_ = sigismember(&pending, SIGPIPE) == 1;
  }
  PipeSignalHeld(const PipeSignalHeld&) = delete;
  PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;
  ~PipeSignalHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

  void take_back_raised() {
    if (pending_before_) return;  // not ours to take
    const timespec no_wait{};
    while (::sigtimedwait(&pipe_signal_, nullptr, &no_wait) < 0 && errno == EINTR) {
    }
  }

 private:
  sigset_t pipe_signal_{};
  sigset_t previous_{};
  bool pending_before_ = false;
};

}  // namespace

Result<void> write_pending(Output& out) {
  PipeSignalHeld held;
  const int error = out.write_pending();
  if (error == EPIPE) held.take_back_raised();
  if (error != 0) return system_failure(error);
  return {};
}

}  // namespace hexlore

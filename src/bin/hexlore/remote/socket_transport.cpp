/*
 * Carries bytes over a connected socket, with every wait cut short by the Deadline it is handed.
 * send() and receive() try the system call first and turn to wait() when the kernel would block.
 * wait() asks time_left() before each poll, which tells an interruption from a deadline that has
 * passed. After close() both refuse to work, as the descriptor is then -1.
 */
#include "remote/socket_transport.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <utility>

#include "description/diagnostics/os_error.hpp"
#include "remote/signals_held.hpp"

namespace hexlore::remote {

namespace {

using silkmap::parsers::fail;
using silkmap::parsers::os_error_text;
using silkmap::parsers::Unexpected;

Result<void> time_left(const Deadline& deadline) {
  // The stop comes first, so that an interrupted wait is reported as such even if its time has run
  // out too.
  if (deadline.stopped()) return fail("interrupted");
  if (deadline.passed()) return Unexpected(deadline.expired());
  return {};
}

}  // namespace

SocketTransport::SocketTransport(int fd) : fd_(fd) {
  if (const int flags = ::fcntl(fd_, F_GETFL); flags >= 0 && (flags & O_NONBLOCK) == 0) {
    (void)::fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
  }
}

SocketTransport::~SocketTransport() {
  close();
}

void SocketTransport::close() {
  // The descriptor is reset as it is closed, so a second close(), or the destructor after one,
  // cannot close a number the system has since given to another file.
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

Result<void> SocketTransport::wait(short events, const Deadline& deadline) {
  // Held before the stop is looked at: a signal arriving between that look and ppoll stays
  // pending, and ppoll, which opens the mask as it starts, returns EINTR at once.
  const SignalsHeld held(deadline.signal_set());
  for (;;) {
    if (Result<void> left = time_left(deadline); !left) return left;
    pollfd ready{fd_, events, 0};
    const int milliseconds = deadline.milliseconds_left();
    // 2500 ms become 2 s and 500000000 ns; tv_nsec has to stay below one second.
    const timespec timeout{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    const int count = ::ppoll(&ready, 1, &timeout, held.open_mask());
    if (count > 0) return {};
    if (count == 0) return Unexpected(deadline.expired());
    if (errno != EINTR) return fail(os_error_text(errno));
  }
}

Result<void> SocketTransport::send(std::string_view bytes, const Deadline& deadline) {
  if (fd_ < 0) return fail("the connection is closed");
  while (!bytes.empty()) {
    const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent >= 0) {
      bytes.remove_prefix(static_cast<std::size_t>(sent));
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return fail(os_error_text(errno));
    if (Result<void> ready = wait(POLLOUT, deadline); !ready) return ready;
  }
  return {};
}

Result<std::size_t> SocketTransport::receive(char* into, std::size_t capacity,
                                             const Deadline& deadline) {
  if (fd_ < 0) return fail("the connection is closed");
  // Looked at before the socket is: a server that keeps it full never makes it wait.
  if (Result<void> left = time_left(deadline); !left) return pass_on(std::move(left));
  for (;;) {
    const ssize_t got = ::recv(fd_, into, capacity, 0);
    if (got > 0) return static_cast<std::size_t>(got);
    if (got == 0) return fail("the server closed the connection");
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return fail(os_error_text(errno));
    // Being ready does not promise bytes, so the loop goes back to recv, which may ask for another
    // wait.
    if (Result<void> ready = wait(POLLIN, deadline); !ready) return pass_on(std::move(ready));
  }
}

}  // namespace hexlore::remote

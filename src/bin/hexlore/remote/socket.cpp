/*
 * Opens a non-blocking TCP connection and moves bytes over it. send() and receive() try the system
 * call first and go to wait() only when the kernel would block, then try again; connect() uses the
 * same wait() for the end of a connection attempt. The deadline and the stop flag are looked at in
 * wait() alone, so a call that never has to block consults neither. Failures come back as a Result
 * with the system's text.
 */
#include "remote/socket.hpp"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <utility>

#include "description/diagnostics/os_error.hpp"

namespace hexlore::remote {

namespace {

using silkmap::parsers::fail;
using silkmap::parsers::os_error_text;
using silkmap::parsers::Unexpected;

using AddressList = std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)>;

int milliseconds_until(Clock::time_point deadline) {
  // Rounded up, so that 0.4 ms left polls for 1 ms instead of spinning with a timeout of 0; the
  // cap keeps a far deadline within an int.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() <= 0 ? 0 : static_cast<int>(std::min<long long>(left.count(), 1 << 30));
}

// One attempt at one address; the socket, or the errno of the attempt.
struct Attempt {
  int fd = -1;
  int error = 0;
};

}  // namespace

Socket::Socket(Socket&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), timeout_(other.timeout_), stop_(other.stop_) {}

Socket& Socket::operator=(Socket&& other) noexcept {
  if (this != &other) {
    // The descriptor held so far is closed before the other's is taken over, as nothing else would
    // close it.
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    timeout_ = other.timeout_;
    stop_ = other.stop_;
  }
  return *this;
}

Socket::~Socket() {
  if (fd_ >= 0) ::close(fd_);
}

Result<void> Socket::wait(short events, Clock::time_point deadline) {
  for (;;) {
    // Looked at on every turn: a signal that breaks off the poll leads back here through EINTR,
    // and this is where the wait ends.
    if (stopped()) return fail("interrupted");
    pollfd ready{fd_, events, 0};
    const int timeout = milliseconds_until(deadline);
    const int count = ::poll(&ready, 1, timeout);
    // An error or a hang-up also counts as ready; the caller's next call on the socket reports it.
    if (count > 0) return {};
    if (count == 0) {
      const double seconds = std::chrono::duration<double>(timeout_).count();
      return fail(fmt::format("no answer within {:g} s", seconds));
    }
    if (errno != EINTR) return fail(os_error_text(errno));
  }
}

Result<Socket> Socket::connect(const Endpoint& server, Clock::duration timeout,
                               const volatile std::sig_atomic_t* stop) {
  // One deadline for the whole list of addresses, so several unresponsive ones share the timeout
  // instead of each getting it anew.
  const Clock::time_point deadline = Clock::now() + timeout;
  const std::string prefix = "Cannot connect to " + server.text() + ": ";
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(server.port);
  if (const int status = ::getaddrinfo(server.host.c_str(), port.c_str(), &hints, &found);
      status != 0) {
    // EAI_SYSTEM means that the reason is in errno; the other codes have their own texts.
    return fail(prefix + (status == EAI_SYSTEM ? os_error_text(errno) : ::gai_strerror(status)));
  }
  const AddressList addresses(found, &::freeaddrinfo);

  std::string last_error = "no address";
  for (const addrinfo* address = addresses.get(); address != nullptr; address = address->ai_next) {
    const int fd = ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                            address->ai_protocol);
    if (fd < 0) {
      last_error = os_error_text(errno);
      continue;
    }
    // Owned from here on, so that each `continue` and failed return below closes the descriptor.
    Socket socket(fd, timeout, stop);
    if (::connect(fd, address->ai_addr, address->ai_addrlen) != 0) {
      if (errno != EINPROGRESS) {
        last_error = os_error_text(errno);
        continue;
      }
      if (Result<void> ready = socket.wait(POLLOUT, deadline); !ready) {
        last_error = ready.error().message();
        continue;
      }
      // Ready for writing only means that the attempt has ended. SO_ERROR tells how: 0 for
      // connected, else the errno of the failure.
      int error = 0;
      socklen_t length = sizeof error;
      if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
      if (error != 0) {
        last_error = os_error_text(error);
        continue;
      }
    }
    const int on = 1;
    if (::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) != 0) {
      return fail(prefix + "cannot turn off the delay of small packets: " + os_error_text(errno));
    }
    return socket;
  }
  // Only the failure of the last address tried is reported, or "no address" if the list was empty.
  return fail(prefix + last_error);
}

Result<void> Socket::send(std::string_view bytes, Clock::time_point deadline) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL: a server that has gone away is an error here, not a SIGPIPE.
    const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent >= 0) {
      // The kernel may take only part: of 100 bytes with 60 sent, the next turn offers the other
      // 40.
      bytes.remove_prefix(static_cast<std::size_t>(sent));
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return fail(os_error_text(errno));
    if (Result<void> ready = wait(POLLOUT, deadline); !ready) return ready;
  }
  return {};
}

// `capacity` must be above 0, since recv gives 0 for an empty buffer too and that is read here as
// the server closing.
Result<std::size_t> Socket::receive(char* into, std::size_t capacity, Clock::time_point deadline) {
  for (;;) {
    const ssize_t got = ::recv(fd_, into, capacity, 0);
    if (got > 0) return static_cast<std::size_t>(got);
    if (got == 0) return fail("the server closed the connection");
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return fail(os_error_text(errno));
    if (Result<void> ready = wait(POLLIN, deadline); !ready) {
      return pass_on(std::move(ready));
    }
  }
}

}  // namespace hexlore::remote

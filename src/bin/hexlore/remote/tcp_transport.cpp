/*
 * Opens a connection to a named host by trying its resolved addresses in turn until one accepts.
 * Each attempt uses a non-blocking socket, so the time a connection takes is spent in a poll that
 * the deadline can end, not inside connect(). One deadline covers all the attempts: time used up
 * on the first address is gone for the next. A failed attempt hands back a bare reason, and the
 * caller puts the server's name in front of it.
 */
#include "remote/tcp_transport.hpp"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <string>

#include "description/diagnostics/os_error.hpp"
#include "remote/socket_transport.hpp"

namespace hexlore::remote {

namespace {

using silkmap::parsers::fail;
using silkmap::parsers::os_error_text;
using silkmap::parsers::Unexpected;

using AddressList = std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)>;

// The connection to one address, or the reason there is none.
Result<std::unique_ptr<SocketTransport>> connect_to(const addrinfo& address,
                                                    const Deadline& deadline) {
  const int fd = ::socket(address.ai_family, address.ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                          address.ai_protocol);
  if (fd < 0) return fail(os_error_text(errno));
  auto socket = std::make_unique<SocketTransport>(fd);
  if (::connect(fd, address.ai_addr, address.ai_addrlen) != 0) {
    // EINPROGRESS is the normal answer of a non-blocking connect(): the attempt goes on in the
    // kernel.
    if (errno != EINPROGRESS) return fail(os_error_text(errno));
    if (Result<void> ready = socket->wait(POLLOUT, deadline); !ready) {
      return pass_on(std::move(ready));
    }
    // Writable means only that the attempt has ended; SO_ERROR tells how, with 0 for connected or,
    // say, ECONNREFUSED.
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
    if (error != 0) return fail(os_error_text(error));
  }
  const int on = 1;
  if (::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) != 0) {
    return fail("cannot turn off the delay of small packets: " + os_error_text(errno));
  }
  return socket;
}

}  // namespace

Result<std::unique_ptr<Transport>> connect_tcp(const Endpoint& server, const Deadline& deadline) {
  const std::string prefix = "Cannot connect to " + server.text() + ": ";
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(server.port);
  if (const int status = ::getaddrinfo(server.host.c_str(), port.c_str(), &hints, &found);
      status != 0) {
    // EAI_SYSTEM means that the reason is in errno; other statuses have a text of their own.
    return fail(prefix + (status == EAI_SYSTEM ? os_error_text(errno) : ::gai_strerror(status)));
  }
  const AddressList addresses(found, &::freeaddrinfo);
  // Each failure replaces the one before, so when two addresses refuse, the second's reason is
  // reported.
  std::string last_error = "no address";
  for (const addrinfo* address = addresses.get(); address != nullptr; address = address->ai_next) {
    Result<std::unique_ptr<SocketTransport>> connected = connect_to(*address, deadline);
    if (connected) return std::unique_ptr<Transport>(std::move(*connected));
    last_error = connected.error().message();
  }
  return fail(prefix + last_error);
}

}  // namespace hexlore::remote

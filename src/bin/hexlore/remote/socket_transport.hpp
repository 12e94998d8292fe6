// A connected stream socket as the transport: the TCP connection to a debug server, or one
// end of a local socket pair. The socket is non-blocking and every wait on it is a poll
// bounded by the deadline it is handed; a server that has gone away is an error of the
// send, never a SIGPIPE.
#pragma once

#include <cstddef>
#include <string_view>

#include "remote/transport.hpp"

namespace hexlore::remote {

class SocketTransport final : public Transport {
 public:
  // Takes over `fd`, a connected stream socket, and makes it non-blocking.
  explicit SocketTransport(int fd);
  ~SocketTransport() override;

  Result<void> send(std::string_view bytes, const Deadline& deadline) override;
  Result<std::size_t> receive(char* into, std::size_t capacity, const Deadline& deadline) override;
  void close() override;

  // Until the socket is ready for `events` (POLLIN, POLLOUT): for the end of a connect too.
  Result<void> wait(short events, const Deadline& deadline);

 private:
  int fd_ = -1;
};

}  // namespace hexlore::remote

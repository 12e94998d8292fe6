/*
 * Listens on a loopback port the kernel picks, then passes play() the script and a function that
 * accepts one client; the thread play() returns is joined before the listener closes.
 */
#include "fake_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <utility>

namespace hexlore::testing {

FakeServer::FakeServer(Script script) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The port is still 0 here, which asks for a free one; getsockname writes the chosen port back
  // into address.
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 1) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ADD_FAILURE() << "cannot listen on 127.0.0.1";
    return;
  }
  port_ = ntohs(address.sin_port);
  const auto accept_one = [listener = listener_] {
    pollfd ready{listener, POLLIN, 0};
    // Without a client in kPatienceMs this gives up with -1 instead of blocking in accept4.
    if (::poll(&ready, 1, kPatienceMs) <= 0) return -1;
    return ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  };
  thread_ = play(accept_one, std::move(script));
}

void FakeServer::wait() {
  if (thread_.joinable()) thread_.join();
}

FakeServer::~FakeServer() {
  wait();
  if (listener_ >= 0) ::close(listener_);
}

}  // namespace hexlore::testing

/*
 * Runs the TCP transport against real loopback sockets held by the test itself. One test connects
 * a client to a port where nobody listens and checks the error text; the other accepts the
 * connection, passes bytes each way and then closes the server's end. All of it happens on one
 * thread, so each step must be able to finish before the test plays the other side.
 */
#include "remote/tcp_transport.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

#include "remote/client.hpp"

namespace hexlore::remote {
namespace {

using namespace std::chrono_literals;

// A socket bound to a free port on 127.0.0.1, listening or not, closed with the test.
class LocalPort {
 public:
  // Port 0 in the zeroed address lets the kernel choose a free port, which getsockname then reads
  // back. If a step fails, port_ stays 0.
  explicit LocalPort(bool listening) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        (!listening || ::listen(fd_, 1) == 0) &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
      port_ = ntohs(address.sin_port);
    }
  }
  ~LocalPort() { ::close(fd_); }
  // A copy would close the same descriptor a second time.
  LocalPort(const LocalPort&) = delete;
  LocalPort& operator=(const LocalPort&) = delete;

  int fd() const { return fd_; }
  Endpoint endpoint() const { return Endpoint{"127.0.0.1", port_}; }

 private:
  int fd_;
  std::uint16_t port_ = 0;
};

TEST(TcpTransport, ReportsARefusedConnectionWithTheSystemsText) {
  // Bound and not listening: a connection to it is refused, and nothing else can take the
  // port while the test runs.
  const LocalPort refusing(false);
  ClientOptions options;
  options.timeout = 30s;
  Result<Client> client = Client::connect(refusing.endpoint(), options);
  ASSERT_FALSE(client);
  EXPECT_EQ(client.error().message(), "Cannot connect to " + refusing.endpoint().text() +
                                          ": Connection refused (os error 111)");
}

TEST(TcpTransport, CarriesBytesBothWaysAndEndsWithTheServer) {
  const LocalPort listening(true);
  const Deadline patient(30s, {});
  // Returns before accept4 is called, because the kernel completes the handshake and queues the
  // connection in the listen backlog.
  Result<std::unique_ptr<Transport>> transport = connect_tcp(listening.endpoint(), patient);
  ASSERT_TRUE(transport) << transport.error().message();
  const int server = ::accept4(listening.fd(), nullptr, nullptr, SOCK_CLOEXEC);
  ASSERT_GE(server, 0);

  ASSERT_TRUE((*transport)->send("$?#3f", patient));
  std::array<char, 16> got{};
  ASSERT_EQ(::recv(server, got.data(), got.size(), 0), 5);
  EXPECT_EQ(std::string(got.data(), 5), "$?#3f");

  ASSERT_EQ(::send(server, "+$S05#b8", 8, 0), 8);
  std::string received;
  // TCP keeps no message boundaries, so the 8 bytes may arrive over several receives.
  while (received.size() < 8) {
    Result<std::size_t> count = (*transport)->receive(got.data(), got.size(), patient);
    ASSERT_TRUE(count) << count.error().message();
    received.append(got.data(), *count);
  }
  EXPECT_EQ(received, "+$S05#b8");

  ::close(server);
  // The end of the stream must come back as an error, not as a count of zero, which a loop like
  // the one above would repeat on forever.
  Result<std::size_t> after = (*transport)->receive(got.data(), got.size(), patient);
  ASSERT_FALSE(after);
  EXPECT_EQ(after.error().message(), "the server closed the connection");
}

}  // namespace
}  // namespace hexlore::remote

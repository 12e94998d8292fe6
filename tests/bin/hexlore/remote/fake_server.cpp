/*
 * Plays a scripted debug server to one TCP client on the loopback interface. The constructor binds
 * and listens before it starts the thread, so a client may connect as soon as the object exists.
 * That thread accepts the connection, wraps it in a ServerSide, runs the script and closes the
 * socket. Within the script, received bytes gather in a buffer from which requests are cut one by
 * one, and replies go out framed. wait() or the destructor joins the thread.
 */
#include "fake_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>

namespace hexlore::testing {

namespace {

// A script that waits longer than this for the client has lost it. The client answers at
// once when it works, so this only bounds a broken test, and a loaded machine never
// reaches it.
constexpr int kPatienceMs = 30000;

// The checksum is the sum of the payload's bytes modulo 256 in two hex digits: "OK" is 0x4f + 0x4b
// = 0x9a, so "$OK#9a". Nothing is escaped here, so a script can send a raw '*' or '$'.
std::string framed(const std::string& payload) {
  unsigned sum = 0;
  for (const char c : payload) sum += static_cast<unsigned char>(c);
  char digits[3];
  std::snprintf(digits, sizeof digits, "%02x", sum & 0xffU);
  return "$" + payload + "#" + digits;
}

}  // namespace

bool ServerSide::fill() {
  pollfd ready{fd_, POLLIN, 0};
  if (::poll(&ready, 1, kPatienceMs) <= 0) return false;
  char chunk[512];
  const ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
  if (got <= 0) return false;
  pending_.append(chunk, static_cast<std::size_t>(got));
  return true;
}

std::string ServerSide::next_packet() {
  for (;;) {
    while (!pending_.empty() && pending_.front() != '$') {
      const char c = pending_.front();
      pending_.erase(0, 1);
      if (c == '+') ++acks_;
      if (c == '\x03') return "\x03";
    }
    const std::size_t end = pending_.find('#');
    // A packet is complete only with both checksum digits after the '#'; until then more is read.
    // The digits are dropped without being compared.
    if (!pending_.empty() && end != std::string::npos && pending_.size() >= end + 3) {
      std::string payload;
      for (std::size_t i = 1; i < end; ++i) {
        payload += pending_[i] == '}' ? static_cast<char>(pending_[++i] ^ 0x20) : pending_[i];
      }
      pending_.erase(0, end + 3);
      if (acknowledging_) send_raw("+");
      return payload;
    }
    if (!fill()) return {};
  }
}

void ServerSide::expect(const std::string& expected) {
  EXPECT_EQ(next_packet(), expected);
}

void ServerSide::send_raw(const std::string& bytes) {
  (void)::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

void ServerSide::reply(const std::string& payload) {
  send_raw(framed(payload));
}

FakeServer::FakeServer(std::function<void(ServerSide&)> script) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 1) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ADD_FAILURE() << "cannot listen on 127.0.0.1";
    return;
  }
  port_ = ntohs(address.sin_port);
  // The thread gets copies of the descriptor and the script and never touches the FakeServer
  // itself.
  thread_ = std::thread([listener = listener_, script = std::move(script)] {
    pollfd ready{listener, POLLIN, 0};
    if (::poll(&ready, 1, kPatienceMs) <= 0) return;
    const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    ServerSide side(fd);
    script(side);
    ::close(fd);
  });
}

void FakeServer::wait() {
  if (thread_.joinable()) thread_.join();
}

FakeServer::~FakeServer() {
  // The thread may still be polling the listener, so it is joined before the descriptor is closed.
  wait();
  if (listener_ >= 0) ::close(listener_);
}

void open_session(ServerSide& server, const std::string& features) {
  server.expect("qSupported");
  server.reply(features);
  server.expect("?");
  server.reply("S05");
}

}  // namespace hexlore::testing

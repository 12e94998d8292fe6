/*
 * Plays a debug server over a connected socket: bytes gather in a pending buffer, are cut into
 * packets there, and answers go back framed. A script runs on its own thread and drives this by
 * turns of expecting and replying. Waits on the socket are bounded, and a timeout, an error and a
 * closed connection all end a read or a send alike.
 */
#include "server_side.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <utility>

namespace hexlore::testing {

std::string framed(const std::string& payload) {
  // The checksum is the payload's byte sum modulo 256: "OK" gives 0x4f + 0x4b = 0x9a, so the frame
  // is "$OK#9a".
  unsigned sum = 0;
  for (const char c : payload) sum += static_cast<unsigned char>(c);
  char digits[3];
  std::snprintf(digits, sizeof digits, "%02x", sum & 0xffU);
  return "$" + payload + "#" + digits;
}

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
      // Returns at once, leaving whatever follows the interrupt byte pending for the next call.
      if (c == '\x03') return "\x03";
    }
    const std::size_t end = pending_.find('#');
    // A packet is whole only when the two checksum digits after '#' are there too.
    if (!pending_.empty() && end != std::string::npos && pending_.size() >= end + 3) {
      std::string payload;
      for (std::size_t i = 1; i < end; ++i) {
        // An escaped byte is sent xored with 0x20, so "}\x03" stands for '#', which unescaped
        // would end the packet.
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

bool ServerSide::send_raw(const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    pollfd ready{fd_, POLLOUT, 0};
    if (::poll(&ready, 1, kPatienceMs) <= 0) return false;
    // MSG_NOSIGNAL turns a send to a closed peer into an error; SIGPIPE would otherwise kill the
    // test process. A send may take only part, hence the loop.
    const ssize_t count = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (count <= 0) return false;
    sent += static_cast<std::size_t>(count);
  }
  return true;
}

bool ServerSide::reply(const std::string& payload) {
  return send_raw(framed(payload));
}

std::thread play(std::function<int()> connection, Script script) {
  return std::thread([connection = std::move(connection), script = std::move(script)] {
    const int fd = connection();
    if (fd < 0) return;
    ServerSide side(fd);
    script(side);
    ::close(fd);
  });
}

std::string requests_until_gone(ServerSide& server) {
  std::string seen;
  for (std::string packet = server.next_packet(); !packet.empty(); packet = server.next_packet()) {
    seen += (seen.empty() ? "" : " ") + packet;
    if (packet.starts_with("D")) server.reply("OK");
  }
  return seen;
}

void open_session(ServerSide& server, const std::string& features) {
  server.expect("qSupported");
  server.reply(features);
  server.expect("?");
  server.reply("S05");
}

}  // namespace hexlore::testing

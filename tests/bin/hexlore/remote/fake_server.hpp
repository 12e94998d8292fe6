// An in-process stand-in for a debug server: it listens on 127.0.0.1 on a free port, takes
// one connection and plays a script against it on a thread of its own, so that a test can
// make the server do what real ones rarely do (damage a checksum, say nothing, hang up).
//
// The script runs beside the test: whatever it records is the test's to read only after
// wait(). The client having its last answer says nothing about where the script is, since
// the script may still be between sending that answer and its own last line.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace hexlore::testing {

// The server's side of the connection, as the script sees it.
class ServerSide {
 public:
  explicit ServerSide(int fd) : fd_(fd) {}

  // The payload of the next packet, its escapes undone, acknowledged with '+' unless the
  // server has stopped acknowledging; acknowledgements before it are counted, an interrupt
  // byte comes back as "\x03". Empty once the client has gone.
  std::string next_packet();
  // The next packet, which must be `expected`; otherwise the test fails.
  void expect(const std::string& expected);
  void send_raw(const std::string& bytes);
  // The payload framed with its checksum, followed by nothing else.
  void reply(const std::string& payload);

  int acks_received() const { return acks_; }
  // Off as after QStartNoAckMode, or for a packet the server wants to refuse with '-'.
  void set_acknowledging(bool on) { acknowledging_ = on; }

 private:
  bool fill();

  int fd_;
  std::string pending_;
  int acks_ = 0;
  bool acknowledging_ = true;
};

class FakeServer {
 public:
  explicit FakeServer(std::function<void(ServerSide&)> script);
  FakeServer(const FakeServer&) = delete;
  FakeServer& operator=(const FakeServer&) = delete;
  // Waits for the script to end, if wait() has not.
  ~FakeServer();

  // Waits for the script to end; after it, what the script wrote can be read.
  void wait();

  std::uint16_t port() const { return port_; }

 private:
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::thread thread_;
};

// The usual opening of a session: qSupported answered with `features`, and "?" with S05.
void open_session(ServerSide& server, const std::string& features = "PacketSize=1000");

}  // namespace hexlore::testing

// The server's side of a debug server session, played by a script on a thread of its own
// against one connection, so that a test can make the server do what real ones rarely do
// (damage a checksum, say nothing, hang up). The client's tests play it over an in-process
// socket pair (pipe_server.hpp), the end-to-end tests of the chip modes over TCP.
//
// The script runs beside the test: whatever it records is the test's to read only after the
// thread has ended. The client having its last answer says nothing about where the script
// is, since the script may still be between sending that answer and its own last line.
#pragma once

#include <functional>
#include <string>
#include <thread>

namespace hexlore::testing {

// A script that waits longer than this for the client has lost it. The client answers at
// once when it works, so this only bounds a broken test, and a loaded machine never
// reaches it.
inline constexpr int kPatienceMs = 30000;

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
  // False once the client has gone.
  bool send_raw(const std::string& bytes);
  // The payload framed with its checksum, followed by nothing else.
  bool reply(const std::string& payload);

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

using Script = std::function<void(ServerSide&)>;

// `payload` as the server frames it: `$payload#cs`, nothing escaped.
std::string framed(const std::string& payload);

// A thread that takes the descriptor `connection` gives (-1: there is none, and the thread
// ends), plays `script` against it and closes it.
std::thread play(std::function<int()> connection, Script script);

// The packets that come until the client goes, each after a blank; a detach is answered
// "OK", the rest not at all.
std::string requests_until_gone(ServerSide& server);

// The usual opening of a session: qSupported answered with `features`, and "?" with S05.
void open_session(ServerSide& server, const std::string& features = "PacketSize=1000");

}  // namespace hexlore::testing

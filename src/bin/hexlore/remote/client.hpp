// A client of a debug server's serial protocol: the session set up (`qSupported`, no-ack mode
// where the server offers it, `?`), memory read and written, the target stopped and let run,
// and the session ended with a detach so that the target runs on. It knows bytes at
// addresses and nothing of what they mean.
//
// Every wait ends within the timeout with an error naming the server. A reply `Enn` to a
// memory request is not a failure of the session: it comes back as the refusal it is, and
// the session goes on. The packets in both directions are logged at trace level.
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "description/diagnostics/error.hpp"
#include "remote/endpoint.hpp"
#include "remote/packet.hpp"
#include "remote/socket.hpp"

namespace hexlore::remote {

struct ClientOptions {
  Clock::duration timeout = std::chrono::seconds(5);
  // Set by the tool's signal handler: the wait under way and every later one fail at once
  // (the detach at the end still waits for its answer).
  const volatile std::sig_atomic_t* stop = nullptr;
};

// What a memory request got: the bytes, or the server's refusal ("E14").
struct MemoryReply {
  std::string bytes;
  std::string refusal;  // empty when the bytes are there

  bool refused() const { return !refusal.empty(); }
};

class Client {
 public:
  // Connects and sets up the session.
  static Result<Client> connect(const Endpoint& server, const ClientOptions& options);

  // The moved-from client no longer speaks for the session.
  Client(Client&& other) noexcept;
  Client& operator=(Client&& other) = delete;
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;
  // Detaches if that has not been done, ignoring the outcome.
  ~Client();

  // `length` bytes at `address`, in one request when they fit the server's packet size, so
  // that the server reads them with that access width.
  Result<MemoryReply> read_memory(std::uint64_t address, std::size_t length);

  // The bytes written at `address`; a refusal comes back as `refusal`.
  Result<MemoryReply> write_memory(std::uint64_t address, std::string_view bytes);

  // Stops the running target and waits for it to say so.
  Result<void> interrupt();

  // Lets the stopped target run; it does not answer until it stops again.
  Result<void> resume();

  // Ends the session; a running target is stopped first, as the server expects.
  Result<void> detach();

  const Endpoint& server() const { return server_; }
  std::size_t packet_size() const { return packet_size_; }
  bool acknowledged() const { return acknowledged_; }

 private:
  Client(Endpoint server, Socket socket, Clock::duration timeout)
      : server_(std::move(server)), socket_(std::move(socket)), timeout_(timeout) {}

  Result<void> set_up();
  // Sends the packet and waits for its reply, passing over console output and, unless the
  // reply is one, stop replies: a server may announce the stop that a debugger's arrival
  // caused after it has answered the first requests.
  Result<std::string> exchange(std::string_view payload, bool wants_stop_reply = false);
  Result<void> send_packet(std::string_view payload);
  Result<std::string> receive_packet();
  // The next '+', '-' or packet from the server.
  Result<Scan> next_frame();
  Result<std::size_t> fill();
  // The error of the session: "localhost:3333: the server closed the connection".
  Error failure(const Error& cause) const;
  Clock::time_point deadline() const { return Clock::now() + timeout_; }

  Endpoint server_;
  Socket socket_;
  Clock::duration timeout_;
  std::string received_;  // bytes received and not yet taken
  std::string last_frame_;
  bool last_frame_out_ = false;  // all of it written to the socket
  // The process named in the thread of a stop reply ("thread:p2a.1"): a server that numbers
  // threads so expects it named in the detach as well.
  std::string process_;
  std::size_t packet_size_ = 400;  // until the server says otherwise
  bool acknowledged_ = true;
  bool attached_ = false;
  bool running_ = false;
};

}  // namespace hexlore::remote

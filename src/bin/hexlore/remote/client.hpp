// A client of a debug server's serial protocol: the session set up (`qSupported`, no-ack mode
// where the server offers it, `?`), memory read and written, the target stopped and let run,
// and the session ended with a detach so that the target runs on, or without one so that it
// stays stopped. It knows bytes at addresses and nothing of what they mean.
//
// A register is read or written with one request or not at all: a request that does not fit
// the server's packets is refused before anything is sent, for a request split in parts
// would touch the register in parts, each of which the device may act on.
//
// Every request ends within the timeout, with an error naming the server when its answer has
// not come: the time counts from the request, through everything the server sends before the
// answer (console output, acknowledgements, stop replies). A reply is no longer than the
// request asks for or than the server's packets, whichever is larger. A reply `Enn` to a
// memory request is not a failure of the session: it comes back as the refusal it is, and
// the session goes on. The packets in both directions are logged at trace level.
//
// Once a request has failed (the server gone, an answer that makes no sense, a wait cut
// short by a signal or the timeout, after which the answer may still come) the session is
// broken: what comes next may answer the request before, so nothing more is to be asked.
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "description/diagnostics/error.hpp"
#include "remote/deadline.hpp"
#include "remote/endpoint.hpp"
#include "remote/packet.hpp"
#include "remote/receive_buffer.hpp"
#include "remote/transport.hpp"

namespace hexlore::remote {

struct ClientOptions {
  Clock::duration timeout = std::chrono::seconds(5);
  // The signals that end the waits (deadline.hpp): after the first, the wait under way and
  // every later one fail at once. The detach at the end still waits for its answer, until a
  // signal comes after it has begun.
  StopSignals stop;
};

// What a memory request got: the bytes, or why the target did not give them, for a message
// that names the register: the server's refusal ("the target replied E14"), a reply with
// fewer bytes than asked for, or a request that does not fit its packets and was not sent.
struct MemoryReply {
  std::string bytes;
  std::string refusal;  // empty when the bytes are there

  bool refused() const { return !refusal.empty(); }
};

// What a command for the server itself (a monitor command) got: the text the server wrote on
// the way, and why it did not carry the command out ("the server replied E01", or that it
// takes no such commands), empty when it did.
struct MonitorReply {
  std::string output;
  std::string refusal;

  bool refused() const { return !refusal.empty(); }
};

class Client {
 public:
  // Connects over TCP and sets up the session.
  static Result<Client> connect(const Endpoint& server, const ClientOptions& options);

  // Sets up the session over a transport already connected; `server` names the other end in
  // messages ("localhost:3333").
  static Result<Client> open(std::unique_ptr<Transport> transport, std::string server,
                             const ClientOptions& options);

  // The moved-from client is left without a transport: it no longer speaks for the session,
  // and its destruction does nothing.
  Client(Client&& other) noexcept = default;
  Client& operator=(Client&& other) = delete;
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;
  // Detaches if that has not been done, ignoring the outcome.
  ~Client();

  // `length` bytes at `address`, in one request, so that the server reads them with that
  // access width.
  Result<MemoryReply> read_memory(std::uint64_t address, std::size_t length);

  // The bytes written at `address`, in one request; a refusal comes back as `refusal`.
  Result<MemoryReply> write_memory(std::uint64_t address, std::string_view bytes);

  // The core's registers the server sends all at once (`g`), in its order and byte order.
  Result<MemoryReply> read_registers();

  // The register the server's target description numbers `number` (`p`).
  Result<MemoryReply> read_register(unsigned number);

  // The file `annex` of the server's target description ("target.xml"), read in parts that
  // fit its packets; nothing when the server has no target description.
  Result<std::optional<std::string>> read_target_file(std::string_view annex);

  // Hands `command` to the server itself (`qRcmd`), as a debugger's `monitor` does, and waits
  // until it has carried it out: its output comes in console output packets before the
  // answer. A server that says nothing of the command takes no monitor commands.
  Result<MonitorReply> monitor(std::string_view command);

  // Stops the running target and waits for it to say so.
  Result<void> interrupt();

  // Lets the stopped target run; it does not answer until it stops again.
  Result<void> resume();

  // Ends the session; a running target is stopped first, as the server expects.
  Result<void> detach();

  // Ends the session with the target left stopped: a running target is stopped, and the
  // connection closed without the detach, which a server takes as leave to let the target
  // run. A server may still do so when the connection closes; QEMU does not.
  Result<void> disconnect();

  const std::string& server() const { return server_; }
  std::size_t packet_size() const { return packet_size_; }
  bool acknowledged() const { return acknowledged_; }
  // Whether a request has failed, which leaves nothing more to ask.
  bool broken() const { return broken_; }

 private:
  // The packet size taken until the server offers one: what a debugger assumes of a server
  // that says nothing.
  static constexpr std::size_t kDefaultPacketSize = 400;

  Client(std::unique_ptr<Transport> transport, std::string server, const ClientOptions& options)
      : transport_(std::move(transport)),
        server_(std::move(server)),
        timeout_(options.timeout),
        stop_(options.stop) {}

  // What one request may take: until when it waits for its answer, and how long a packet
  // that comes for it may be, before and after its expansion.
  struct Bounds {
    Deadline deadline;
    std::size_t longest;
  };

  // For a request made now whose reply is `asked` bytes long: the timeout from now, and a
  // packet as long as that or as the packet size the server offered (as far as it is
  // believed), when that is larger.
  Bounds bounds(std::size_t asked) const;

  // Whether a packet of `payload` bytes, framed, is within the server's packet size.
  bool fits_one_packet(std::size_t payload) const;
  // "the server's packets (at most 16 bytes) cannot carry 4 bytes in one request"
  std::string does_not_fit(std::size_t bytes) const;

  Result<void> set_up();
  // The bytes of a register read's reply, or why there are none; `what` names the
  // register(s) in the reason.
  Result<MemoryReply> register_reply(const std::string& reply, std::string_view what);
  // A running target stopped, then, with `detach`, the detach asked for and its answer
  // taken; the connection closed either way.
  Result<void> end_session(bool detach);
  Result<void> ask_to_detach(const Bounds& bounds);
  Result<void> stop_target(const Bounds& bounds);
  // Sends the packet and waits for its reply, passing over console output (kept in
  // `console_output` when it is given) and, unless the reply is one, stop replies: a server
  // may announce the stop that a debugger's arrival caused after it has answered the first
  // requests.
  Result<std::string> exchange(std::string_view payload, const Bounds& bounds,
                               bool wants_stop_reply = false,
                               std::string* console_output = nullptr);
  Result<void> send_packet(std::string_view payload, const Bounds& bounds);
  Result<std::string> receive_packet(const Bounds& bounds);
  // The next '+', '-' or packet from the server.
  Result<Scan> next_frame(const Bounds& bounds);
  // More bytes from the server.
  Result<void> fill(const Deadline& deadline);
  Result<void> send_bytes(std::string_view bytes, const Deadline& deadline);
  // The error of the session, which it breaks: "localhost:3333: the server closed the
  // connection".
  Error failure(const Error& cause);

  std::unique_ptr<Transport> transport_;
  std::string server_;
  Clock::duration timeout_;
  StopSignals stop_;
  std::sig_atomic_t signals_seen_ = 0;  // the count of `stop_` that the waits go on at
  ReceiveBuffer received_;
  std::string last_frame_;
  bool last_frame_out_ = false;  // all of it handed to the transport
  // The process named in the thread of a stop reply ("thread:p2a.1"): a server that numbers
  // threads so expects it named in the detach as well.
  std::string process_;
  std::size_t packet_size_ = kDefaultPacketSize;
  bool acknowledged_ = true;
  bool attached_ = false;
  bool running_ = false;
  bool broken_ = false;
};

}  // namespace hexlore::remote

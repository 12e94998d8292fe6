#include "remote/client.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "description/diagnostics/log.hpp"
#include "remote/tcp_transport.hpp"

namespace hexlore::remote {

namespace {

using silkmap::parsers::fail;
using silkmap::parsers::Unexpected;

constexpr char kInterrupt = '\x03';
// A packet sent again after the server asked for it this many times is given up on.
constexpr int kMaxResends = 3;
// Of a packet, what is not its payload: '$', '#' and the two digits of the checksum.
constexpr std::size_t kFrameBytes = 4;
// An offered packet size below this is taken for a mistake of the server.
constexpr std::size_t kSmallestPacketSize = 16;
// An offered packet size is believed up to this, so that a reply may not take more memory
// than that however large the server says its packets are.
constexpr std::size_t kLargestPacketSize = 64 * 1024;
// How long the reply to a request other than a memory read (a feature list, a stop reply,
// "OK") may be, whatever the packet size.
constexpr std::size_t kSessionReplyBytes = 4096;
// A file of a target description longer than this is taken for a server that does not stop.
constexpr std::size_t kLargestTargetFile = 256 * 1024;

// A console output packet: 'O' and hex text. "OK" is a reply, not console output.
bool is_console_output(std::string_view reply) {
  return reply.size() >= 3 && reply.front() == 'O' && reply.size() % 2 == 1 &&
         from_hex(reply.substr(1)).has_value();
}

// "E14": an error reply.
bool is_error_reply(std::string_view reply) {
  return reply.size() == 3 && reply.front() == 'E' && from_hex(reply.substr(1)).has_value();
}

bool is_stop_reply(std::string_view reply) {
  return !reply.empty() && (reply.front() == 'S' || reply.front() == 'T' || reply.front() == 'W' ||
                            reply.front() == 'X');
}

// What a qSupported reply offers, of what the client uses.
struct Features {
  std::optional<std::size_t> packet_size;  // `PacketSize=`, when it is there and makes sense
  bool no_ack_mode = false;                // `QStartNoAckMode+`
};

// The size of a `PacketSize=` feature's value, hex digits; nothing for one too small to
// carry a request.
std::optional<std::size_t> packet_size_in(std::string_view digits) {
  std::size_t size = 0;
  const auto [last, problem] =
      std::from_chars(digits.data(), digits.data() + digits.size(), size, 16);
  if (problem != std::errc() || last != digits.data() + digits.size()) return std::nullopt;
  if (size < kSmallestPacketSize) return std::nullopt;
  return size;
}

// The features of a qSupported reply, `;`-separated, taken in one pass.
Features features_of(std::string_view reply) {
  constexpr std::string_view kPacketSize = "PacketSize=";
  Features features;
  for (std::size_t start = 0; start <= reply.size();) {
    std::size_t end = reply.find(';', start);
    if (end == std::string_view::npos) end = reply.size();
    const std::string_view feature = reply.substr(start, end - start);
    if (feature.starts_with(kPacketSize)) {
      // Offered twice, the first counts.
      if (!features.packet_size) {
        features.packet_size = packet_size_in(feature.substr(kPacketSize.size()));
      }
    } else if (feature == "QStartNoAckMode+") {
      features.no_ack_mode = true;
    }
    start = end + 1;
  }
  return features;
}

// "2a" of a stop reply "T05thread:p2a.1;", or nothing when the thread has no process part.
std::string process_of(std::string_view stop_reply) {
  constexpr std::string_view key = "thread:p";
  const std::size_t start = stop_reply.find(key);
  if (start == std::string_view::npos) return {};
  const std::string_view rest = stop_reply.substr(start + key.size());
  const std::size_t end = rest.find_first_of(".;");
  const std::string_view process = rest.substr(0, end);
  const bool hex = std::all_of(process.begin(), process.end(), [](char digit) {
    return std::isxdigit(static_cast<unsigned char>(digit));
  });
  if (process.empty() || !hex) return {};
  return std::string(process);
}

}  // namespace

Result<Client> Client::connect(const Endpoint& server, const ClientOptions& options) {
  Result<std::unique_ptr<Transport>> transport =
      connect_tcp(server, Deadline(options.timeout, options.stop));
  if (!transport) return pass_on(std::move(transport));
  return open(std::move(*transport), server.text(), options);
}

Result<Client> Client::open(std::unique_ptr<Transport> transport, std::string server,
                            const ClientOptions& options) {
  Client client(std::move(transport), std::move(server), options);
  if (Result<void> ready = client.set_up(); !ready) return pass_on(std::move(ready));
  return client;
}

Client::~Client() {
  if (transport_ != nullptr && attached_) (void)detach();
}

Error Client::failure(const Error& cause) {
  broken_ = true;
  return Error(server_ + ": " + cause.message());
}

Result<void> Client::set_up() {
  // Until it is known to be in the session, the server is not asked to detach.
  Result<std::string> features = exchange("qSupported", bounds(kSessionReplyBytes));
  if (!features) return pass_on(std::move(features));
  attached_ = true;
  const Features offered = features_of(*features);
  if (offered.packet_size) packet_size_ = *offered.packet_size;
  if (offered.no_ack_mode) {
    Result<std::string> reply = exchange("QStartNoAckMode", bounds(kSessionReplyBytes));
    if (!reply) return pass_on(std::move(reply));
    acknowledged_ = *reply != "OK";
  }
  Result<std::string> stop = exchange("?", bounds(kSessionReplyBytes), true);
  if (!stop) return pass_on(std::move(stop));
  process_ = process_of(*stop);
  log::debug("Connected to {}: packets up to {} bytes, {}", server_, packet_size_,
             acknowledged_ ? "acknowledged" : "without acknowledgements");
  return {};
}

Client::Bounds Client::bounds(std::size_t asked) const {
  return Bounds{Deadline(timeout_, stop_, signals_seen_),
                std::max(asked, std::min(packet_size_, kLargestPacketSize))};
}

bool Client::fits_one_packet(std::size_t payload) const {
  return payload + kFrameBytes <= packet_size_;
}

std::string Client::does_not_fit(std::size_t bytes) const {
  return fmt::format("the server's packets (at most {} bytes) cannot carry {} {} in one request",
                     packet_size_, bytes, bytes == 1 ? "byte" : "bytes");
}

Result<void> Client::fill(const Deadline& deadline) {
  std::array<char, 4096> chunk{};
  Result<std::size_t> got = transport_->receive(chunk.data(), chunk.size(), deadline);
  if (!got) return Unexpected(failure(got.error()));
  received_.append(std::string_view(chunk.data(), *got));
  return {};
}

Result<void> Client::send_bytes(std::string_view bytes, const Deadline& deadline) {
  if (Result<void> sent = transport_->send(bytes, deadline); !sent) {
    return Unexpected(failure(sent.error()));
  }
  return {};
}

Result<Scan> Client::next_frame(const Bounds& bounds) {
  for (;;) {
    const Scan found = received_.next(bounds.longest);
    switch (found.kind) {
      case Scan::Kind::Incomplete:
        if (Result<void> got = fill(bounds.deadline); !got) return pass_on(std::move(got));
        continue;
      case Scan::Kind::Garbage:
        return Unexpected(
            failure(Error(fmt::format("the server sent {:?}, which is not part of a packet",
                                      received_.pending().substr(0, 16)))));
      case Scan::Kind::TooLong:
        return Unexpected(failure(reply_too_long(bounds.longest)));
      default:
        return found;
    }
  }
}

Result<void> Client::send_packet(std::string_view payload, const Bounds& bounds) {
  log::trace("-> {}", payload);
  last_frame_ = frame(payload);
  last_frame_out_ = false;
  for (int attempt = 0;; ++attempt) {
    if (Result<void> sent = send_bytes(last_frame_, bounds.deadline); !sent) return sent;
    last_frame_out_ = true;
    if (!acknowledged_) return {};
    Result<Scan> answer = next_frame(bounds);
    if (!answer) return pass_on(std::move(answer));
    const Scan::Kind kind = answer->kind;
    // A packet before the acknowledgement is left for the reply to take.
    if (kind == Scan::Kind::Ack || kind == Scan::Kind::Nack) received_.take(answer->consumed);
    if (kind != Scan::Kind::Nack) return {};
    if (attempt == kMaxResends) {
      return Unexpected(failure(Error("the server kept asking for a packet again")));
    }
  }
}

Result<std::string> Client::receive_packet(const Bounds& bounds) {
  for (int attempt = 0;; ++attempt) {
    Result<Scan> found = next_frame(bounds);
    if (!found) return pass_on(std::move(found));
    const Scan packet = *found;
    if (packet.kind == Scan::Kind::Ack || packet.kind == Scan::Kind::Nack) {
      received_.take(packet.consumed);
      // A late '-' still asks for the last packet again; a late '+' carries nothing.
      if (packet.kind == Scan::Kind::Nack && acknowledged_ && !last_frame_.empty()) {
        if (attempt == kMaxResends) {
          return Unexpected(failure(Error("the server kept asking for a packet again")));
        }
        if (Result<void> sent = send_bytes(last_frame_, bounds.deadline); !sent) {
          return pass_on(std::move(sent));
        }
      }
      continue;
    }
    const bool intact = packet.kind == Scan::Kind::Packet;
    Result<std::string> body = intact ? expand(packet.body) : Result<std::string>{};
    received_.take(packet.consumed);
    if (intact && body) {
      // The reply is whole whether or not its acknowledgement gets through: a server that
      // hangs up right after its last answer (the detach's) has still answered, and one that
      // has gone earlier fails the next request.
      if (acknowledged_) (void)send_bytes("+", bounds.deadline);
      log::trace("<- {}", *body);
      return body;
    }
    if (!acknowledged_) {
      return Unexpected(failure(intact ? body.error() : Error("a packet's checksum is wrong")));
    }
    if (attempt == kMaxResends) {
      return Unexpected(failure(Error("the server's packets keep arriving damaged")));
    }
    if (Result<void> sent = send_bytes("-", bounds.deadline); !sent) {
      return pass_on(std::move(sent));
    }
  }
}

Result<std::string> Client::exchange(std::string_view payload, const Bounds& bounds,
                                     bool wants_stop_reply, std::string* console_output) {
  if (Result<void> sent = send_packet(payload, bounds); !sent) return pass_on(std::move(sent));
  for (;;) {
    Result<std::string> reply = receive_packet(bounds);
    if (!reply) return reply;
    if (is_console_output(*reply)) {
      const std::string text = from_hex(reply->substr(1)).value_or("");
      if (console_output != nullptr) {
        console_output->append(text);
      } else {
        log::debug("Console output of the target: {:?}", text);
      }
    } else if (!wants_stop_reply && is_stop_reply(*reply)) {
      log::debug("Passed over a stop reply that answers nothing asked");
    } else {
      return reply;
    }
  }
}

Result<MemoryReply> Client::read_memory(std::uint64_t address, std::size_t length) {
  const std::string request = fmt::format("m{:x},{:x}", address, length);
  // Each byte comes as two hex digits.
  const std::size_t reply_size = 2 * length;
  if (!fits_one_packet(request.size()) || !fits_one_packet(reply_size)) {
    return MemoryReply{{}, does_not_fit(length)};
  }
  Result<std::string> reply = exchange(request, bounds(reply_size));
  if (!reply) return pass_on(std::move(reply));
  if (is_error_reply(*reply)) return MemoryReply{{}, "the target replied " + *reply};
  Result<std::string> bytes = from_hex(*reply);
  if (!bytes || bytes->empty() || bytes->size() > length) {
    return Unexpected(failure(Error(fmt::format("the reply to a memory read is not {} bytes: {:?}",
                                                length, reply->substr(0, 32)))));
  }
  // The rest is not asked for: a second read would be a second access, which a device may
  // act on (a FIFO pops again), and at an address that is not the register's.
  if (bytes->size() < length) {
    return MemoryReply{
        {}, fmt::format("the target replied with {} of the {} bytes", bytes->size(), length)};
  }
  return MemoryReply{std::move(*bytes), {}};
}

Result<MemoryReply> Client::write_memory(std::uint64_t address, std::string_view bytes) {
  const std::string request = fmt::format("M{:x},{:x}:{}", address, bytes.size(), to_hex(bytes));
  if (!fits_one_packet(request.size())) return MemoryReply{{}, does_not_fit(bytes.size())};
  Result<std::string> reply = exchange(request, bounds(kSessionReplyBytes));
  if (!reply) return pass_on(std::move(reply));
  if (is_error_reply(*reply)) return MemoryReply{{}, "the target replied " + *reply};
  if (*reply != "OK") {
    return Unexpected(failure(Error(fmt::format("the reply to a memory write is {:?}", *reply))));
  }
  return MemoryReply{};
}

Result<MemoryReply> Client::read_registers() {
  Result<std::string> reply = exchange("g", bounds(kSessionReplyBytes));
  if (!reply) return pass_on(std::move(reply));
  return register_reply(*reply, "the core's registers");
}

Result<MemoryReply> Client::read_register(unsigned number) {
  Result<std::string> reply = exchange(fmt::format("p{:x}", number), bounds(kSessionReplyBytes));
  if (!reply) return pass_on(std::move(reply));
  return register_reply(*reply, fmt::format("register {}", number));
}

Result<MemoryReply> Client::register_reply(const std::string& reply, std::string_view what) {
  if (is_error_reply(reply)) return MemoryReply{{}, "the target replied " + reply};
  // An empty reply: the server has no such request, or no such register.
  if (reply.empty()) return MemoryReply{{}, "the server does not give " + std::string(what)};
  Result<std::string> bytes = from_hex(reply);
  if (!bytes) {
    return Unexpected(failure(Error(
        fmt::format("the reply to a read of {} is not hex: {:?}", what, reply.substr(0, 32)))));
  }
  return MemoryReply{std::move(*bytes), {}};
}

Result<std::optional<std::string>> Client::read_target_file(std::string_view annex) {
  std::string file;
  // What is left of a packet for the file once its frame and the 'm' or 'l' before it are
  // counted.
  const std::size_t part = std::min(packet_size_, kSessionReplyBytes) - kFrameBytes - 1;
  for (;;) {
    const std::string request =
        fmt::format("qXfer:features:read:{}:{:x},{:x}", annex, file.size(), part);
    Result<std::string> reply = exchange(request, bounds(kSessionReplyBytes));
    if (!reply) return pass_on(std::move(reply));
    if (reply->empty() || is_error_reply(*reply)) return std::optional<std::string>();
    if (reply->front() != 'm' && reply->front() != 'l') {
      return Unexpected(failure(
          Error(fmt::format("the reply to a read of {} is {:?}", annex, reply->substr(0, 32)))));
    }
    file.append(*reply, 1);
    if (reply->front() == 'l') return std::optional<std::string>(std::move(file));
    if (reply->size() == 1 || file.size() > kLargestTargetFile) {
      return Unexpected(failure(Error(
          fmt::format("the server's {} does not end within {} bytes", annex, kLargestTargetFile))));
    }
  }
}

Result<MonitorReply> Client::monitor(std::string_view command) {
  const std::string request = "qRcmd," + to_hex(command);
  if (!fits_one_packet(request.size())) {
    return MonitorReply{{},
                        fmt::format("the server's packets (at most {} bytes) cannot carry a "
                                    "command of {} bytes",
                                    packet_size_, command.size())};
  }
  MonitorReply done;
  Result<std::string> reply = exchange(request, bounds(kSessionReplyBytes), false, &done.output);
  if (!reply) return pass_on(std::move(reply));
  if (reply->empty()) {
    done.refusal = "the server takes no monitor commands";
  } else if (is_error_reply(*reply)) {
    done.refusal = "the server replied " + *reply;
  } else if (*reply != "OK") {
    return Unexpected(failure(
        Error(fmt::format("the reply to a monitor command is {:?}", reply->substr(0, 32)))));
  }
  return done;
}

Result<void> Client::interrupt() {
  return stop_target(bounds(kSessionReplyBytes));
}

Result<void> Client::stop_target(const Bounds& bounds) {
  if (!running_) return {};
  log::trace("-> ^C");
  if (Result<void> sent = send_bytes(std::string_view(&kInterrupt, 1), bounds.deadline); !sent) {
    return sent;
  }
  for (;;) {
    Result<std::string> reply = receive_packet(bounds);
    if (!reply) return pass_on(std::move(reply));
    if (is_stop_reply(*reply)) {
      if (std::string process = process_of(*reply); !process.empty()) process_ = process;
      break;
    }
  }
  running_ = false;
  return {};
}

Result<void> Client::resume() {
  if (running_) return {};
  Result<void> sent = send_packet("c", bounds(kSessionReplyBytes));
  // Once the packet is out the server lets the target run, even when the wait for its
  // acknowledgement is cut short (by a signal, say): the detach must then stop it first.
  running_ = last_frame_out_;
  return sent;
}

Result<void> Client::detach() {
  return end_session(true);
}

Result<void> Client::disconnect() {
  return end_session(false);
}

Result<void> Client::end_session(bool detach) {
  if (!attached_) return {};
  attached_ = false;
  // The session ends even when a signal has asked everything else to stop, unless another
  // comes meanwhile.
  if (stop_.count != nullptr) signals_seen_ = *stop_.count;
  const Bounds limits = bounds(kSessionReplyBytes);
  Result<void> ended = stop_target(limits);
  if (ended && detach) ended = ask_to_detach(limits);
  transport_->close();
  return ended;
}

Result<void> Client::ask_to_detach(const Bounds& bounds) {
  Result<std::string> reply = exchange(process_.empty() ? "D" : "D;" + process_, bounds);
  if (!reply) return pass_on(std::move(reply));
  if (*reply != "OK") {
    return Unexpected(failure(Error(fmt::format("the reply to a detach is {:?}", *reply))));
  }
  return {};
}

}  // namespace hexlore::remote

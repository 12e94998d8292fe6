#include "remote/packet.hpp"

#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include "description/text/hex_digit.hpp"

namespace hexlore::remote {

namespace {

constexpr char kEscape = '}';
constexpr char kRun = '*';
// A run count is sent as a printable byte: the count plus 29.
constexpr int kRunBias = 29;

bool needs_escape(char c) {
  return c == '$' || c == '#' || c == kEscape || c == kRun;
}

void append_hex_byte(std::string& out, std::uint8_t byte) {
  out += silkmap::parsers::kLowerHexDigits[byte >> 4];
  out += silkmap::parsers::kLowerHexDigits[byte & 0xf];
}

// One piece of a packet's body: a byte, escaped or not, or a run that repeats the byte
// before it; or what is wrong with the body there.
struct Piece {
  std::size_t count = 1;  // times the byte comes
  std::size_t next = 0;   // where the next piece starts
  char byte = 0;
  bool run = false;  // the byte is the one before the piece
  const char* fault = nullptr;
};

Piece piece_at(std::string_view body, std::size_t at) {
  const char c = body[at];
  if (c == kEscape) {
    if (at + 1 == body.size()) return {.fault = "a reply ends inside an escape"};
    return {.next = at + 2, .byte = static_cast<char>(body[at + 1] ^ 0x20)};
  }
  if (c == kRun) {
    if (at == 0 || at + 1 == body.size()) {
      return {.fault = "a reply has a run without a byte to repeat"};
    }
    const int count = static_cast<unsigned char>(body[at + 1]) - kRunBias;
    if (count < 0) return {.fault = "a reply has a run of negative length"};
    return {.count = static_cast<std::size_t>(count), .next = at + 2, .run = true};
  }
  return {.next = at + 1, .byte = c};
}

// The bytes the body expands to, as far as it makes sense: expand() says what is wrong with
// the rest. Counted without expanding, so that a run-length bomb costs nothing.
std::size_t expanded_size(std::string_view body) {
  std::size_t size = 0;
  for (std::size_t at = 0; at < body.size();) {
    const Piece piece = piece_at(body, at);
    if (piece.fault != nullptr) break;
    size += piece.count;
    at = piece.next;
  }
  return size;
}

}  // namespace

std::uint8_t checksum(std::string_view bytes) {
  unsigned sum = 0;
  for (const char c : bytes) sum += static_cast<unsigned char>(c);
  return static_cast<std::uint8_t>(sum & 0xffU);
}

std::string frame(std::string_view payload) {
  std::string out = "$";
  out.reserve(payload.size() + 4);
  for (const char c : payload) {
    if (needs_escape(c)) {
      out += kEscape;
      out += static_cast<char>(c ^ 0x20);
    } else {
      out += c;
    }
  }
  const std::uint8_t sum = checksum(std::string_view(out).substr(1));
  out += '#';
  append_hex_byte(out, sum);
  return out;
}

Scan scan(std::string_view received, std::size_t searched, std::size_t longest) {
  if (received.empty()) return {};
  switch (received.front()) {
    case '+':
      return {Scan::Kind::Ack, 1, {}};
    case '-':
      return {Scan::Kind::Nack, 1, {}};
    case '$':
      break;
    default:
      return {Scan::Kind::Garbage, 1, {}};
  }
  // An escaped '#' is "}\x03", so the first '#' ends the body.
  const std::size_t end = received.find('#', std::max<std::size_t>(searched, 1));
  const std::size_t body_size = (end == std::string_view::npos ? received.size() : end) - 1;
  if (body_size > longest) return {Scan::Kind::TooLong, 0, {}};
  if (end == std::string_view::npos) return {Scan::Kind::Incomplete, 0, {}, received.size()};
  if (received.size() < end + 3) return {Scan::Kind::Incomplete, 0, {}, end};
  const std::string_view body = received.substr(1, end - 1);
  const bool matches =
      silkmap::parsers::hex_byte_value(received.data() + end + 1) == checksum(body);
  if (!matches) return {Scan::Kind::BadChecksum, end + 3, body};
  // A packet that arrived whole is too long just the same if it expands past the bound: that
  // is no damage a second sending would mend.
  if (expanded_size(body) > longest) return {Scan::Kind::TooLong, 0, {}};
  return {Scan::Kind::Packet, end + 3, body};
}

Result<std::string> expand(std::string_view body) {
  std::string out;
  out.reserve(body.size());
  for (std::size_t at = 0; at < body.size();) {
    const Piece piece = piece_at(body, at);
    if (piece.fault != nullptr) return silkmap::parsers::fail(piece.fault);
    out.append(piece.count, piece.run ? out.back() : piece.byte);
    at = piece.next;
  }
  return out;
}

Error reply_too_long(std::size_t longest) {
  return Error(fmt::format(
      "a reply is longer than {} bytes, more than the request and the packet size allow", longest));
}

std::string to_hex(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char c : bytes) append_hex_byte(out, static_cast<std::uint8_t>(c));
  return out;
}

Result<std::string> from_hex(std::string_view text) {
  if (text.size() % 2 != 0) return silkmap::parsers::fail("odd number of hex digits");
  std::string out;
  out.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int byte = silkmap::parsers::hex_byte_value(text.data() + i);
    if (byte < 0) return silkmap::parsers::fail("not a hex digit");
    out += static_cast<char>(byte);
  }
  return out;
}

}  // namespace hexlore::remote

#include "remote/packet.hpp"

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

Scan scan(std::string_view received) {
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
  const std::size_t end = received.find('#');
  if (end == std::string_view::npos || received.size() < end + 3) return {};
  const std::string_view body = received.substr(1, end - 1);
  const bool matches =
      silkmap::parsers::hex_byte_value(received.data() + end + 1) == checksum(body);
  return {matches ? Scan::Kind::Packet : Scan::Kind::BadChecksum, end + 3, body};
}

Result<std::string> expand(std::string_view body) {
  std::string out;
  out.reserve(body.size());
  for (std::size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (c == kEscape) {
      if (++i == body.size()) return silkmap::parsers::fail("a reply ends inside an escape");
      out += static_cast<char>(body[i] ^ 0x20);
    } else if (c == kRun) {
      if (out.empty() || ++i == body.size()) {
        return silkmap::parsers::fail("a reply has a run without a byte to repeat");
      }
      const int count = static_cast<unsigned char>(body[i]) - kRunBias;
      if (count < 0) return silkmap::parsers::fail("a reply has a run of negative length");
      out.append(static_cast<std::size_t>(count), out.back());
    } else {
      out += c;
    }
  }
  return out;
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

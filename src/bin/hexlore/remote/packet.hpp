// The framing of the debug server's serial protocol, apart from any socket: a payload goes
// out as `$payload#cs` (cs: the sum of the payload's bytes modulo 256, two hex digits) with
// `$`, `#`, `}` and `*` escaped as `}` and the byte XOR 0x20; replies may compress runs as
// `X*n` (X repeated n - 29 more times). Kept pure so that every corner is testable alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "description/diagnostics/error.hpp"

namespace hexlore::remote {

using silkmap::parsers::Error;
using silkmap::parsers::Result;

std::uint8_t checksum(std::string_view bytes);

// `$`, the escaped payload, `#` and its checksum.
std::string frame(std::string_view payload);

// What the front of the bytes received so far holds.
struct Scan {
  enum class Kind : std::uint8_t {
    Incomplete,   // more bytes are needed
    Ack,          // '+'
    Nack,         // '-': the last packet must be sent again
    Packet,       // a whole packet whose checksum matches; `body` is still escaped
    BadChecksum,  // a whole packet whose checksum does not match
    Garbage,      // a byte that starts nothing of the protocol
    TooLong,      // a packet whose body is longer than it may be, whole or not
  };
  Kind kind = Kind::Incomplete;
  std::size_t consumed = 0;  // bytes of the input this result accounts for
  std::string_view body;     // between '$' and '#', for Packet and BadChecksum
  // For Incomplete: the bytes already searched for the end of the packet, where a scan of
  // the same front with more bytes after them may start.
  std::size_t searched = 0;
};

// `searched` is what an earlier scan of the same front gave, so that a packet arriving in
// many pieces is searched once. `longest` is the most bytes a body may have, as it comes and
// once expanded: a longer one is TooLong as soon as that many bytes of it have come, or, for
// one that expands past it, before it is expanded.
Scan scan(std::string_view received, std::size_t searched = 0,
          std::size_t longest = std::string_view::npos);

// The body of a packet with its escapes and run-length encoding undone.
Result<std::string> expand(std::string_view body);

// "a reply is longer than 4096 bytes, more than the request and the packet size allow"
Error reply_too_long(std::size_t longest);

// Lower-case hex of the bytes, and back; `from_hex` fails on an odd length or a non-hex digit.
std::string to_hex(std::string_view bytes);
Result<std::string> from_hex(std::string_view text);

}  // namespace hexlore::remote

// Where the debug server listens: `HOST:PORT`, the host a name or an address (an IPv6 one in
// brackets, `[::1]:3333`), the port a decimal number from 1 to 65535.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "description/diagnostics/error.hpp"

namespace hexlore::remote {

struct Endpoint {
  std::string host;
  std::uint16_t port = 0;

  // As the user wrote it, for messages: "localhost:3333", "[::1]:3333".
  std::string text() const;
};

// The error is the reason, e.g. "expected HOST:PORT".
silkmap::parsers::Result<Endpoint> parse_endpoint(std::string_view text);

}  // namespace hexlore::remote

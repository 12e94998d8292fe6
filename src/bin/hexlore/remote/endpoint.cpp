/*
 * Converts between an Endpoint and its HOST:PORT text: parse_endpoint() strips the brackets of an
 * IPv6 host and text() puts them back, so the stored host is bare.
 */
#include "remote/endpoint.hpp"

#include <charconv>

namespace hexlore::remote {

using silkmap::parsers::fail;

std::string Endpoint::text() const {
  const bool bracketed = host.find(':') != std::string::npos;
  return (bracketed ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

silkmap::parsers::Result<Endpoint> parse_endpoint(std::string_view text) {
  // The last colon splits, so "[::1]:3333" gives "[::1]" and "3333"; a bare "::1" leaves ":" as
  // the host and is refused below.
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) return fail("expected HOST:PORT");
  std::string_view host = text.substr(0, colon);
  const std::string_view port = text.substr(colon + 1);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  } else if (host.find(':') != std::string_view::npos) {
    return fail("an IPv6 address is written in brackets, as [::1]:3333");
  }
  if (host.empty()) return fail("expected HOST:PORT, the host is missing");
  unsigned number = 0;
  const auto [end, problem] = std::from_chars(port.data(), port.data() + port.size(), number);
  // from_chars stops quietly at the first non-digit, so "33x" is caught by `end`.
  if (port.empty() || problem != std::errc() || end != port.data() + port.size() || number == 0 ||
      number > 65535) {
    return fail("the port must be a number from 1 to 65535");
  }
  return Endpoint{std::string(host), static_cast<std::uint16_t>(number)};
}

}  // namespace hexlore::remote

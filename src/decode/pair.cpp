/*
 * Fails for any text without reading it, with one fixed message.
 */
#include "pair.hpp"

namespace hexlore {

Result<AddrVal> parse_addr_val(std::string_view) {
  return silkmap::parsers::fail("not available yet");
}

}  // namespace hexlore

// Feeds arbitrary bytes to the reader of address/value lines. Nothing may crash or read out
// of bounds, and a line that reads as a pair must have its two pieces in it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "decode/pair.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto pair = hexlore::parse_addr_val(text);
  // The shortest line that reads is two digits around one separator.
  if (pair && size < 3) std::abort();
  return 0;
}

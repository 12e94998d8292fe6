// Feeds arbitrary bytes to the reader of address/value lines. Nothing may crash or read out
// of bounds, and a line that reads as a pair gives the same pair back when its two numbers
// are written out in hexadecimal, with or without "0x", and read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "decode/input/pair.hpp"

namespace {

void expect_reads_as(const std::string& line, const hexlore::AddrVal& pair) {
  const auto again = hexlore::parse_addr_val(line);
  if (!again || *again != pair) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto pair = hexlore::parse_addr_val(text);
  if (!pair) return 0;
  // The shortest line that reads is two digits around one separator.
  if (size < 3) std::abort();
  expect_reads_as(fmt::format("{:x} {:x}", pair->address, pair->value), *pair);
  expect_reads_as(fmt::format("0x{:X}, 0x{:x}", pair->address, pair->value), *pair);
  return 0;
}

/*
 * Moves what a reader finds to its place in memory: the base is added to each address, and a range
 * that would pass 2^64 is refused before it is stored. A run of values goes through the same sink
 * one value at a time, keeping its own next address.
 */
#include "decode/input/dump_form.hpp"

#include <array>
#include <string>

namespace hexlore {

namespace {

using silkmap::parsers::fail;

constexpr Word kLastAddress = ~Word{0};

}  // namespace

Result<void> DumpSink::bytes(Word address, std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return {};
  // The first test keeps address + base_ from wrapping, so the second can rely on the sum.
  // Comparing size - 1 lets the last byte sit at 2^64 - 1.
  if (address > kLastAddress - base_ || bytes.size() - 1 > kLastAddress - (address + base_)) {
    return fail("its addresses pass 2^64");
  }
  return memory_.put(address + base_, bytes);
}

Result<void> DumpSink::repeat(Word first, Word last, std::span<const std::uint8_t> line) {
  if (first > kLastAddress - base_ || last > kLastAddress - base_) {
    return fail("its addresses pass 2^64");
  }
  return memory_.repeat(first + base_, last + base_, line);
}

Result<void> DumpSink::value(Word address, Word value, unsigned size) {
  std::array<std::uint8_t, kWordBytes> laid{};
  const std::span<std::uint8_t> value_bytes(laid.data(), size);
  pack_word(value, endian_, value_bytes);
  return bytes(address, value_bytes);
}

Result<void> ValueRun::add(Word value, std::size_t digits, DumpSink& sink) {
  if (past_end_) return fail("its addresses pass 2^64");
  const auto size = static_cast<unsigned>(digits / 2);
  if (Result<void> put = sink.value(next_, value, size); !put) return put;
  digits_ = digits;
  // Four bytes at 2^64 - 4 still fit, but next_ then wraps to 0; the flag makes a further add
  // fail.
  past_end_ = next_ > kLastAddress - size;
  next_ += size;
  return {};
}

bool is_text_column(std::string_view text) {
  for (const char c : text) {
    if (c < 0x20 || c > 0x7e) return false;
  }
  return true;
}

silkmap::parsers::Unexpected<Error> checksum_mismatch(std::uint8_t computed, std::uint8_t stated) {
  return fail("the checksum of this record is " + byte_text(computed) + ", its last byte says " +
              byte_text(stated));
}

}  // namespace hexlore

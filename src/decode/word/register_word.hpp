// A register's value and the bytes it is made of in memory: how many bytes a register of a
// width takes, which bits of a value its width holds, and the bytes of a value in either
// byte order. The dumps, the reads and writes on a running chip and the layout of a
// register's bits all count with these. Written here in full, as the readers of a dump lay
// out every value they read through them.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>

#include "description/width_mask.hpp"

namespace hexlore {

using Word = std::uint64_t;

// A value holds at most this much of a register.
inline constexpr std::size_t kWordBytes = sizeof(Word);
inline constexpr std::uint32_t kWordBits = 8 * kWordBytes;

// How the bytes of a value of several bytes lie in memory.
enum class Endian : std::uint8_t { Little, Big };

// The bytes a register of `width` bits takes: its width over eight, rounded up, and at least
// one, as a register of no width still lies at its address.
constexpr std::size_t register_byte_size(std::uint32_t width) {
  const std::size_t bytes = (std::size_t{width} + 7) / 8;
  return bytes == 0 ? 1 : bytes;
}

// The bits a register of `width` bits holds: the low `width` bits, all 64 from 64 up.
using silkmap::parsers::width_mask;

// The value `bytes` make in the order of `endian`. Of more than eight bytes only the low 64
// bits of the value are kept: the first eight little-endian, the last eight big-endian.
constexpr Word unpack_word(std::span<const std::uint8_t> bytes, Endian endian) {
  Word value = 0;
  if (endian == Endian::Big) {
    // The bytes before the last eight are shifted out at the top.
    for (const std::uint8_t byte : bytes) value = value << 8 | byte;
    return value;
  }
  const std::size_t count = bytes.size() < kWordBytes ? bytes.size() : kWordBytes;
  for (std::size_t i = 0; i < count; ++i) value |= Word{bytes[i]} << (8 * i);
  return value;
}

// The low `into.size()` bytes of `value` (at most eight) into `into`, in the order of
// `endian`; unpack_word gives back those bits of the value.
constexpr void pack_word(Word value, Endian endian, std::span<std::uint8_t> into) {
  assert(into.size() <= kWordBytes);
  if (endian == Endian::Big) {
    for (std::size_t i = into.size(); i-- > 0; value >>= 8)
      into[i] = static_cast<std::uint8_t>(value);
    return;
  }
  for (std::uint8_t& byte : into) {
    byte = static_cast<std::uint8_t>(value);
    value >>= 8;
  }
}

}  // namespace hexlore

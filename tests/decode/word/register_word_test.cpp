// A register's value and its bytes: the bytes and bits of every width, and values laid out in
// memory and read back in either byte order.
#include "decode/word/register_word.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

namespace hexlore {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(RegisterWord, EveryWidthTakesTheBytesAndBitsThatHoldIt) {
  for (std::uint32_t width = 1; width <= 64; ++width) {
    SCOPED_TRACE(width);
    const std::size_t size = register_byte_size(width);
    // The fewest whole bytes that hold the bits.
    EXPECT_LT(8 * (size - 1), width);
    EXPECT_LE(width, 8 * size);
    // The low `width` bits and no others.
    const Word mask = width_mask(width);
    EXPECT_EQ(std::popcount(mask), static_cast<int>(width));
    EXPECT_EQ(mask & (mask + 1), 0u);
  }
}

TEST(RegisterWord, TheEdgesOfTheWidths) {
  struct Case {
    std::uint32_t width;
    std::size_t bytes;
    Word mask;
  };
  const std::vector<Case> cases = {
      {0, 1, 0x0},  // a register of no width still lies at its address
      {1, 1, 0x1},
      {8, 1, 0xff},
      {9, 2, 0x1ff},
      {24, 3, 0xffffff},
      {32, 4, 0xffffffff},
      {33, 5, 0x1ffffffff},
      {63, 8, 0x7fffffffffffffff},
      {64, 8, ~Word{0}},
      {65, 9, ~Word{0}},  // wider than a value: the bytes it takes, the bits a value keeps
      {128, 16, ~Word{0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(register_byte_size(c.width), c.bytes) << c.width;
    EXPECT_EQ(width_mask(c.width), c.mask) << c.width;
  }
}

Bytes packed(Word value, std::size_t size, Endian endian) {
  Bytes bytes(size, 0xee);
  pack_word(value, endian, bytes);
  return bytes;
}

TEST(RegisterWord, LaysOutTheLowBytesOfAValueInEitherOrder) {
  struct Case {
    Word value;
    std::size_t size;
    Bytes little;
    Bytes big;
  };
  const std::vector<Case> cases = {
      {0x0102030405060708, 8, {8, 7, 6, 5, 4, 3, 2, 1}, {1, 2, 3, 4, 5, 6, 7, 8}},
      {0x123456, 3, {0x56, 0x34, 0x12}, {0x12, 0x34, 0x56}},
      {0xabcd1234, 2, {0x34, 0x12}, {0x12, 0x34}},  // the bits above the size are left out
      {0x7f, 1, {0x7f}, {0x7f}},
      {0x1, 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(packed(c.value, c.size, Endian::Little), c.little);
    EXPECT_EQ(packed(c.value, c.size, Endian::Big), c.big);
    EXPECT_EQ(unpack_word(c.little, Endian::Little), c.value & width_mask(8 * c.size));
    EXPECT_EQ(unpack_word(c.big, Endian::Big), c.value & width_mask(8 * c.size));
  }
}

TEST(RegisterWord, EveryWidthReadsBackWhatItLaidOut) {
  // Bits that tell each byte apart, whichever way round the bytes go.
  constexpr Word kPattern = 0xf1e2d3c4b5a69788;
  for (std::uint32_t width = 1; width <= 64; ++width) {
    SCOPED_TRACE(width);
    const Word value = kPattern & width_mask(width);
    const std::size_t size = register_byte_size(width);
    for (const Endian endian : {Endian::Little, Endian::Big}) {
      EXPECT_EQ(unpack_word(packed(value, size, endian), endian), value);
    }
    if (size > 1) {
      EXPECT_NE(packed(value, size, Endian::Little), packed(value, size, Endian::Big));
    }
  }
}

// A register wider than a value: its low 64 bits, which lie first in little-endian memory and
// last in big-endian memory.
TEST(RegisterWord, MoreThanEightBytesKeepTheLowSixtyFourBits) {
  const Bytes nine = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_EQ(unpack_word(nine, Endian::Little), 0x0807060504030201u);
  EXPECT_EQ(unpack_word(nine, Endian::Big), 0x0203040506070809u);
  EXPECT_EQ(unpack_word(Bytes{}, Endian::Little), 0u);
  EXPECT_EQ(unpack_word(Bytes{}, Endian::Big), 0u);
}

}  // namespace
}  // namespace hexlore

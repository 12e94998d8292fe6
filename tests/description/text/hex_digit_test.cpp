// Hexadecimal digits both ways: every byte's value as a digit agrees with the digits written,
// and a byte is read from two digits only when both are digits.
#include "description/text/hex_digit.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace silkmap::parsers {
namespace {

TEST(HexDigit, EveryByteIsTheDigitItIsWrittenAsOrNone) {
  const std::string_view lower(kLowerHexDigits);
  const std::string_view upper(kUpperHexDigits);
  ASSERT_EQ(lower.size(), 16u);
  ASSERT_EQ(upper.size(), 16u);
  for (unsigned byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    const std::size_t in_lower = lower.find(c);
    const std::size_t in_upper = upper.find(c);
    const int expected = in_lower != std::string_view::npos   ? static_cast<int>(in_lower)
                         : in_upper != std::string_view::npos ? static_cast<int>(in_upper)
                                                              : -1;
    EXPECT_EQ(hex_digit_value(static_cast<unsigned char>(byte)), expected) << byte;
  }
}

TEST(HexDigit, AByteIsTwoDigits) {
  struct Case {
    std::string_view digits;
    int byte;
  };
  const std::vector<Case> cases = {
      {"00", 0x00},
      {"fF", 0xff},
      {"a0", 0xa0},
      {"0a", 0x0a},
      {"7g", -1},
      {"g7", -1},
      {"  ", -1},
      {"\xff"
       "0",
       -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hex_byte_value(c.digits.data()), c.byte) << c.digits;
  }
}

}  // namespace
}  // namespace silkmap::parsers

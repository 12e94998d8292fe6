/*
 * Checks how the number texts of SVD files are read: decimal, hexadecimal and binary, with
 * surrounding blanks, a plus sign or a size suffix. parse_number gives no value both for a
 * malformed text and for one past 64 bits, and is_too_large_number tells the second from the
 * first, so the last test asks both functions about the same texts.
 */
#include "description/svd/number.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace silkmap::parsers::svd {
namespace {

TEST(SvdNumber, ReadsEveryFormOfTheFiles) {
  // An x in a binary number counts as 0, so #1x0 is 100 in binary, 4. The suffixes are powers of
  // 1024: 4k is 4 x 1024 = 4096. 16777215t is the largest count of t that fits 64 bits.
  const std::vector<std::pair<std::string_view, std::uint64_t>> cases = {
      {"0", 0},
      {"42", 42},
      {"+42", 42},
      {"  \n 17\t", 17},
      {"0x1F", 0x1f},
      {"0XaB", 0xab},
      {"#101", 5},
      {"0b101", 5},
      {"#1x0", 4},
      {"4k", 4096},
      {"2M", 2u << 20},
      {"1g", 1u << 30},
      {"1t", std::uint64_t{1} << 40},
      {"0xffffffffffffffff", ~std::uint64_t{0}},
      {"0x0000000000000000001", 1},  // leading zeros are not past 64 bits
      {"18446744073709551615", ~std::uint64_t{0}},
      {"0b1111111111111111111111111111111111111111111111111111111111111111", ~std::uint64_t{0}},
      {"16777215t", std::uint64_t{0xffffff} << 40},
  };
  for (const auto& [text, value] : cases) {
    EXPECT_EQ(parse_number(text), std::optional<std::uint64_t>(value)) << text;
  }
}

TEST(SvdNumber, RejectsWhatIsNoNumber) {
  for (const std::string_view text : {"", " ", "+", "-1", "0x", "0xg", "#", "#102", "0b2", "1.5",
                                      "1e3", "k", "0xk", "1kk", "12 3", "++1"}) {
    EXPECT_EQ(parse_number(text), std::nullopt) << text;
  }
}

// Past 64 bits a number is refused rather than cut, and told apart from a text that is no
// number at all.
TEST(SvdNumber, RefusesValuesPast64Bits) {
  // Several of these are exactly 2^64, the first value that does not fit: 16777216t is 2^24 x
  // 2^40, and #1 followed by 64 zeros has 65 bits. The last one shows that blanks, sign and x
  // digits do not hide the size.
  for (const std::string& text : std::vector<std::string>{
           "0x10000000000000000", "0x1ffffffffffffffff", "18446744073709551616",
           "99999999999999999999", "16777216t", "17179869184g", "#1" + std::string(64, '0'),
           " +0b1" + std::string(64, 'x') + " "}) {
    EXPECT_EQ(parse_number(text), std::nullopt) << text;
    EXPECT_TRUE(is_too_large_number(text)) << text;
  }
  // Both malformed texts and numbers that fit, such as 42, must give false.
  for (const std::string_view text : {"", "0x", "1.5", "0x1g", "12 3", "1kk", "42", "0xff"}) {
    EXPECT_FALSE(is_too_large_number(text)) << text;
  }
}

}  // namespace
}  // namespace silkmap::parsers::svd

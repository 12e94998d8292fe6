/*
 * Checks how text is turned into unsigned 64-bit numbers in a given base. Reading a whole text
 * must report an empty text, a bad digit or an overflow along with a value. The other tests cover
 * callers with digits of their own, digits at the start of a longer text, and numbers built one
 * digit at a time. The tables give the exact result expected, so the value left after a failure is
 * fixed too.
 */
#include "description/text/digits.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace silkmap::parsers {
namespace {

constexpr std::uint64_t kMax = ~std::uint64_t{0};

struct Case {
  std::string_view text;
  unsigned base;
  OnOverflow on_overflow;
  // With Stop, a failed reading is expected to hold 0, the same value as the text 0 gives, so only
  // the fault tells the two apart.
  DigitsReading expected;
};

TEST(Digits, ReadsEachBaseAndReportsTheFirstProblem) {
  const std::vector<Case> cases = {
      {"0", 10, OnOverflow::Stop, {0, DigitsFault::None}},
      {"000123", 10, OnOverflow::Stop, {123, DigitsFault::None}},
      {"fF", 16, OnOverflow::Stop, {0xff, DigitsFault::None}},
      {"777", 8, OnOverflow::Stop, {0777, DigitsFault::None}},
      {"101", 2, OnOverflow::Stop, {5, DigitsFault::None}},
      {"18446744073709551615", 10, OnOverflow::Stop, {kMax, DigitsFault::None}},
      {"ffffffffffffffff", 16, OnOverflow::Stop, {kMax, DigitsFault::None}},
      {"", 10, OnOverflow::Stop, {0, DigitsFault::Empty}},
      {"", 16, OnOverflow::Wrap, {0, DigitsFault::Empty}},
      {"12a", 10, OnOverflow::Stop, {0, DigitsFault::InvalidDigit}},
      {"8", 8, OnOverflow::Stop, {0, DigitsFault::InvalidDigit}},
      {"g", 16, OnOverflow::Stop, {0, DigitsFault::InvalidDigit}},
      {"+1", 10, OnOverflow::Stop, {0, DigitsFault::InvalidDigit}},
      {" 1", 10, OnOverflow::Stop, {0, DigitsFault::InvalidDigit}},
      {"18446744073709551616", 10, OnOverflow::Stop, {0, DigitsFault::Overflow}},
      // Stop: the overflow comes first and decides; Wrap: a bad digit anywhere does.
      {"99999999999999999999x", 10, OnOverflow::Stop, {0, DigitsFault::Overflow}},
      {"99999999999999999999x", 10, OnOverflow::Wrap, {0, DigitsFault::InvalidDigit}},
      // Wrap keeps the low 64 bits, in every base.
      {"18446744073709551616", 10, OnOverflow::Wrap, {0, DigitsFault::Overflow}},
      {"18446744073709551623", 10, OnOverflow::Wrap, {7, DigitsFault::Overflow}},
      {"1ffffffffffffffff", 16, OnOverflow::Wrap, {kMax, DigitsFault::Overflow}},
      {"123456789abcdef0123", 16, OnOverflow::Wrap, {0x456789abcdef0123, DigitsFault::Overflow}},
      {"10000000000000000000000000000000000000000000000000000000000000011",
       2,
       OnOverflow::Wrap,
       {3, DigitsFault::Overflow}},
  };
  for (const Case& c : cases) {
    const DigitsReading reading = read_digits(c.text, c.base, c.on_overflow);
    EXPECT_EQ(reading.fault, c.expected.fault) << c.text << " base " << c.base;
    EXPECT_EQ(reading.value, c.expected.value) << c.text << " base " << c.base;
  }
}

TEST(Digits, ReadsWithTheCallersOwnDigits) {
  // A binary vocabulary where x stands for a digit that does not matter.
  const auto binary_with_x = [](unsigned char c) -> unsigned {
    if (c == 'x') return 0;
    // Returning 2, the base itself, marks a character as no digit, since a digit must be below the
    // base. 1x1 reads as 1, 0, 1, which is 5.
    return c == '0' || c == '1' ? static_cast<unsigned>(c - '0') : 2u;
  };
  EXPECT_EQ(read_digits_by("1x1", 2, OnOverflow::Stop, binary_with_x).value, 5u);
  EXPECT_EQ(read_digits_by("1y1", 2, OnOverflow::Stop, binary_with_x).fault,
            DigitsFault::InvalidDigit);
  // Digits whose reader says -1 for a character that is none, as hex_digit_value does.
  const auto octal = [](unsigned char c) { return c >= '0' && c <= '7' ? c - '0' : -1; };
  EXPECT_EQ(read_digits_by("17", 8, OnOverflow::Stop, octal).value, 017u);
  EXPECT_EQ(read_digits_by("18", 8, OnOverflow::Stop, octal).fault, DigitsFault::InvalidDigit);
}

// Counting stops at the first character outside the base: 12ab: is ended by the colon in base 16
// but by the a in base 10.
TEST(Digits, CountsTheDigitsThatStartAText) {
  EXPECT_EQ(leading_digit_count("123}", 10), 3u);
  EXPECT_EQ(leading_digit_count("12ab:", 16), 4u);
  EXPECT_EQ(leading_digit_count("12ab:", 10), 2u);
  EXPECT_EQ(leading_digit_count("x1", 10), 0u);
  EXPECT_EQ(leading_digit_count("", 10), 0u);
}

TEST(Digits, ReadsAShortRunOfDigitsInOnePass) {
  struct Short {
    std::string_view text;
    unsigned base;
    std::size_t most;
    std::size_t count;
    std::uint64_t value;
  };
  // The limits 16 and 19 are the most digits that fit 64 bits whatever they are: nineteen nines
  // stay below 2^64, twenty do not.
  const std::vector<Short> cases = {
      {"1f 2", 16, 16, 2, 0x1f},
      {"ffffffffffffffff", 16, 16, 16, kMax},
      {"123456789abcdef01", 16, 16, 16, 0x123456789abcdef0},  // stops at the most
      {"1234567890123456789012", 10, 19, 19, 1234567890123456789},
      {"12ab", 10, 19, 2, 12},
      {"", 10, 19, 0, 0},
      {"x1", 16, 16, 0, 0},
  };
  for (const Short& c : cases) {
    // Starts at 99 so that a call that finds no digit is seen to write 0 all the same.
    std::uint64_t value = 99;
    EXPECT_EQ(read_leading_digits(c.text, c.base, c.most, value), c.count) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

TEST(Digits, AppendReportsOnlyARealOverflow) {
  // kMax ends in 5, so kMax / 10 times 10 plus 5 is exactly kMax, the largest value that fits;
  // plus 6 it is 2^64, which wraps to 0. A false return still leaves the wrapped value behind.
  std::uint64_t value = kMax / 10;
  EXPECT_TRUE(append_digit(value, 5, 10));
  EXPECT_EQ(value, kMax);
  EXPECT_FALSE(append_digit(value, 0, 10));
  value = kMax / 10;
  EXPECT_FALSE(append_digit(value, 6, 10));
  EXPECT_EQ(value, 0u);  // modulo 2^64
}

}  // namespace
}  // namespace silkmap::parsers

/*
 * Reads an unsigned 64-bit number in a given base up to 16 and tells apart the ways it can fail.
 * read_digits does the reading and allocates nothing; parse_digits wraps it for callers that want
 * a Result with the reason in words.
 */
#include "digits.hpp"

#include <string>

namespace hexlore {

namespace {

unsigned digit_value(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  // Above every base up to 16, so the one test against `base` refuses both a foreign character and
  // a digit too high for the base.
  return 99;
}

}  // namespace

DigitsReading read_digits(std::string_view text, unsigned base) {
  if (text.empty()) return {0, DigitsFault::Empty};
  // One leading plus is dropped: "+7" gives 7, while "+" alone and "++7" are invalid digits, as is
  // a minus.
  if (text.front() == '+') {
    text.remove_prefix(1);
    if (text.empty()) return {0, DigitsFault::InvalidDigit};
  }
  std::uint64_t value = 0;
  for (const char c : text) {
    const unsigned digit = digit_value(c);
    if (digit >= base) return {0, DigitsFault::InvalidDigit};
    // In base 10, 18446744073709551616 still passes the multiplication at its last digit, giving
    // 18446744073709551610, and overflows when 6 is added. The first fault met is the one
    // returned.
    if (__builtin_mul_overflow(value, std::uint64_t{base}, &value) ||
        __builtin_add_overflow(value, std::uint64_t{digit}, &value)) {
      return {0, DigitsFault::TooLarge};
    }
  }
  return {value, DigitsFault::None};
}

std::string_view digits_fault_reason(DigitsFault fault) {
  switch (fault) {
    case DigitsFault::None:
      return {};
    case DigitsFault::Empty:
      return "cannot parse integer from empty string";
    case DigitsFault::InvalidDigit:
      return "invalid digit found in string";
    case DigitsFault::TooLarge:
      return "number too large to fit in target type";
  }
  return {};
}

silkmap::parsers::Result<std::uint64_t> parse_digits(std::string_view text, unsigned base) {
  const DigitsReading reading = read_digits(text, base);
  if (reading.fault != DigitsFault::None) {
    return silkmap::parsers::fail(std::string(digits_fault_reason(reading.fault)));
  }
  return reading.value;
}

}  // namespace hexlore

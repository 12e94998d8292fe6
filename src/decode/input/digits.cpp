/*
 * Turns digits into a 64-bit number in a single pass that stops at the first fault, and puts that
 * fault into words for callers that want an error message.
 */
#include "decode/input/digits.hpp"

#include <string>

#include "description/text/hex_digit.hpp"

namespace hexlore {

DigitsReading read_digits(std::string_view text, unsigned base) {
  if (text.empty()) return {0, DigitsFault::Empty};
  if (text.front() == '+') {
    text.remove_prefix(1);
    // A lone "+" is an invalid digit, not an empty text. In "++5" the second sign fails in the
    // loop the same way.
    if (text.empty()) return {0, DigitsFault::InvalidDigit};
  }
  std::uint64_t value = 0;
  for (const char c : text) {
    const int digit_or_not = silkmap::parsers::hex_digit_value(static_cast<unsigned char>(c));
    const auto digit = static_cast<unsigned>(digit_or_not);
    // The sign is tested first, because a negative result cast to unsigned is meaningless as a
    // digit.
    if (digit_or_not < 0 || digit >= base) return {0, DigitsFault::InvalidDigit};
    // Either step can overflow: for 18446744073709551616 the last multiplication still fits,
    // giving 18446744073709551610, and adding 6 does not.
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

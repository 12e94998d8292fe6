// Unsigned 64-bit numbers written as digits: the one reader behind every number of the tool,
// the JSON and SVD readers and the terminal descriptions. Each caller keeps its own rules
// around it (prefixes, signs, suffixes, white space) and decides what overflow means to it:
// an error, a cap, or the low 64 bits as the SVD files' addresses wrap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "description/text/hex_digit.hpp"

namespace silkmap::parsers {

enum class DigitsFault : std::uint8_t { None, Empty, InvalidDigit, Overflow };

// What happens when the number passes 2^64 - 1.
enum class OnOverflow : std::uint8_t {
  Stop,  // the overflow is the fault, whatever follows it: "99999999999999999999x" overflows
  Wrap,  // reading goes on modulo 2^64; a bad digit anywhere is still InvalidDigit
};

struct DigitsReading {
  std::uint64_t value = 0;  // under OnOverflow::Wrap and an overflow, the low 64 bits
  DigitsFault fault = DigitsFault::None;
};

// value * base + digit, modulo 2^64; false when that is not the true value.
constexpr bool append_digit(std::uint64_t& value, unsigned digit, unsigned base) {
  const bool multiplied = !__builtin_mul_overflow(value, std::uint64_t{base}, &value);
  const bool added = !__builtin_add_overflow(value, std::uint64_t{digit}, &value);
  return multiplied && added;
}

// Whether a character's value, as hex_digit_value or a caller's own digits give it, is a
// digit of `base`: -1 and values of base or more are none.
constexpr bool is_digit_of(auto value, unsigned base) {
  return static_cast<unsigned>(value) < base;
}

// Every character of `digits` is a digit of `base` (2 to 16); `digit_of` gives a
// character's value: -1, or base or more, for a character that is no digit of `base`.
template <class DigitOf>
constexpr DigitsReading read_digits_by(std::string_view digits, unsigned base,
                                       OnOverflow on_overflow, DigitOf digit_of) {
  if (digits.empty()) return {0, DigitsFault::Empty};
  DigitsReading reading;
  for (const char c : digits) {
    const auto value = digit_of(static_cast<unsigned char>(c));
    if (!is_digit_of(value, base)) return {0, DigitsFault::InvalidDigit};
    const auto digit = static_cast<unsigned>(value);
    if (!append_digit(reading.value, digit, base) && reading.fault == DigitsFault::None) {
      if (on_overflow == OnOverflow::Stop) return {0, DigitsFault::Overflow};
      reading.fault = DigitsFault::Overflow;
    }
  }
  return reading;
}

// The digits "0" to "9", "a" to "f" and "A" to "F", as far as `base` goes.
constexpr DigitsReading read_digits(std::string_view digits, unsigned base,
                                    OnOverflow on_overflow = OnOverflow::Stop) {
  return read_digits_by(digits, base, on_overflow, hex_digit_value);
}

// The fast path for numbers that are mostly short: the digits of `base` at the start of
// `text`, at most `most` of them, so few that they cannot overflow (16 hexadecimal, 19
// decimal), read in one pass into `value`. Gives how many were read; the caller tells from
// the character after them whether the number ended there.
constexpr std::size_t read_leading_digits(std::string_view text, unsigned base, std::size_t most,
                                          std::uint64_t& value) {
  const std::size_t end = text.size() < most ? text.size() : most;
  std::uint64_t number = 0;
  std::size_t count = 0;
  for (; count < end; ++count) {
    const int digit = hex_digit_value(static_cast<unsigned char>(text[count]));
    if (!is_digit_of(digit, base)) break;
    number = number * base + static_cast<unsigned>(digit);
  }
  value = number;
  return count;
}

// How many characters at the start of `text` are digits of `base`, for callers that find a
// number's end before reading it.
constexpr std::size_t leading_digit_count(std::string_view text, unsigned base) {
  std::size_t count = 0;
  while (count < text.size() &&
         is_digit_of(hex_digit_value(static_cast<unsigned char>(text[count])), base)) {
    ++count;
  }
  return count;
}

}  // namespace silkmap::parsers

// Unsigned 64-bit numbers written as digits, with one vocabulary of failure reasons shared by
// every place a number is read: the pair lines and the command-line arguments.
#pragma once

#include <cstdint>
#include <string_view>

#include "description/diagnostics/error.hpp"

namespace hexlore {

enum class DigitsFault : std::uint8_t { None, Empty, InvalidDigit, TooLarge };

struct DigitsReading {
  std::uint64_t value = 0;
  DigitsFault fault = DigitsFault::None;
};

// An optional single "+", then one or more digits of `base` (2 to 16, either letter case),
// any number of leading zeros, the value below 2^64. Characters are examined left to right
// and the first problem decides the fault, so "99999999999999999999x" is too large.
DigitsReading read_digits(std::string_view text, unsigned base);

// "cannot parse integer from empty string", "invalid digit found in string" or
// "number too large to fit in target type"; empty for DigitsFault::None.
std::string_view digits_fault_reason(DigitsFault fault);

// read_digits with the reason as the error's message.
silkmap::parsers::Result<std::uint64_t> parse_digits(std::string_view text, unsigned base);

}  // namespace hexlore

// The numbers of the tool's own input, the pair lines and the command-line arguments, read
// with the shared digits reader and the one vocabulary of failure reasons they share.
#pragma once

#include <cstdint>
#include <string_view>

#include "description/diagnostics/error.hpp"
#include "description/text/digits.hpp"

namespace hexlore {

using silkmap::parsers::DigitsFault;
using silkmap::parsers::DigitsReading;

// An optional single "+", then one or more digits of `base` (2 to 16, either letter case),
// any number of leading zeros, the value below 2^64. Characters are examined left to right
// and the first problem decides the fault, so "99999999999999999999x" is too large.
DigitsReading read_number_digits(std::string_view text, unsigned base);

// "cannot parse integer from empty string", "invalid digit found in string" or
// "number too large to fit in target type"; empty for DigitsFault::None.
std::string_view digits_fault_reason(DigitsFault fault);

// read_number_digits with the reason as the error's message.
silkmap::parsers::Result<std::uint64_t> parse_digits(std::string_view text, unsigned base);

}  // namespace hexlore

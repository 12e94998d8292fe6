// The numbers of the command line as the tool reads them: register addresses and values,
// seconds, counts and widths. The error of each reader is the reason the text is refused,
// for the command line (or a mode that reads a number the same way) to quote.
#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

#include "description/diagnostics/error.hpp"

namespace hexlore {

// A number of the decode subcommand: hexadecimal after "0x" or "0X", else decimal, with an
// optional "+". The error is the reason, e.g. "invalid digit found in string".
silkmap::parsers::Result<std::uint64_t> parse_number_arg(std::string_view text);

// Seconds, fractions allowed ("0.5"), more than 0. The error is the reason.
silkmap::parsers::Result<std::chrono::nanoseconds> parse_seconds_arg(std::string_view text);

// The width budget: decimal digits with an optional "+".
silkmap::parsers::Result<std::uint64_t> parse_decimal_arg(std::string_view text);

}  // namespace hexlore

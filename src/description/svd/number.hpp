// The numbers of SVD files: decimal, 0x/0X hexadecimal, # or 0b binary (where the don't-care
// digit x reads as 0), an optional leading +, and on decimal digits an optional k/m/g/t
// suffix for powers of 1024. White space around the number is ignored. A value past 64 bits
// is no number: nothing is cut to fit.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace silkmap::parsers::svd {

std::optional<std::uint64_t> parse_number(std::string_view text);

// True when `text` is written as a number but its value does not fit in 64 bits: what tells
// the two reasons parse_number gives nothing apart.
bool is_too_large_number(std::string_view text);

}  // namespace silkmap::parsers::svd

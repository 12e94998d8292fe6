// The numbers of SVD files: decimal, 0x/0X hexadecimal, # or 0b binary (where the don't-care
// digit x reads as 0), an optional leading +, and on decimal digits an optional k/m/g/t
// suffix for powers of 1024. White space around the number is ignored. Values past 64 bits
// keep their low 64 bits, as addresses wrap.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace silkmap::parsers::svd {

std::optional<std::uint64_t> parse_number(std::string_view text);

}  // namespace silkmap::parsers::svd

// How many terminal columns a text takes: East Asian wide and fullwidth characters count 2,
// combining marks, zero-width and control characters 0, the rest 1. The escape sequences
// ESC "[" ... "m" that colour a text take no columns and are not counted.
#pragma once

#include <cstddef>
#include <string_view>

namespace hexlore {

// `text` is UTF-8; a byte that starts no valid character counts as one column.
std::size_t display_width(std::string_view text);

}  // namespace hexlore

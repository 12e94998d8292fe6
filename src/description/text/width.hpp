// How many terminal columns a text takes: East Asian wide and fullwidth characters count 2,
// combining marks, zero-width and control characters 0, the rest 1. The escape sequences
// ESC "[" ... "m" that colour a text take no columns and are not counted.
#pragma once

#include <cstddef>
#include <string_view>

namespace silkmap::parsers {

// How many bytes at the start of `text` are printable ASCII, one column each.
inline std::size_t printable_ascii_prefix(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && static_cast<unsigned char>(text[at] - 0x20) < 0x5f) ++at;
  return at;
}

// `text` is UTF-8; a byte that starts no valid character counts as one column.
std::size_t display_width(std::string_view text);

// The length of the colour sequence ESC "[" ... "m" that starts at `at`, or 0 when none
// starts there (no ESC "[", or no "m" after it).
inline std::size_t sgr_sequence_length(std::string_view text, std::size_t at) {
  if (text[at] != '\x1b' || at + 1 >= text.size() || text[at + 1] != '[') return 0;
  const std::size_t end = text.find('m', at + 2);
  return end == std::string_view::npos ? 0 : end - at + 1;
}

}  // namespace silkmap::parsers

// How many terminal columns a text takes: East Asian wide and fullwidth characters count 2,
// combining marks, zero-width and control characters 0, the rest 1. The escape sequences
// ESC "[" ... "m" that colour a text take no columns and are not counted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace silkmap::parsers {

// How many bytes at the start of `text` are printable ASCII, one column each.
inline std::size_t printable_ascii_prefix(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && static_cast<unsigned char>(text[at] - 0x20) < 0x5f) ++at;
  return at;
}

// Whether every byte of `text` is printable ASCII. Cell texts are mostly a few bytes: they are
// looked at as two overlapping words of four or eight bytes, not byte by byte.
inline bool all_printable_ascii(std::string_view text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  // The high bit of each byte below 0x20 or above 0x7e, and perhaps of bytes after it.
  const auto outside = [](std::uint64_t word) {
    return ((word - kOnes * 0x20) & ~word) | ((word + kOnes * (0x7f - 0x7e)) | word);
  };
  const std::size_t size = text.size();
  const char* bytes = text.data();
  if (size >= 8) {
    std::uint64_t word;
    for (std::size_t at = 0; at + 8 < size; at += 8) {
      std::memcpy(&word, bytes + at, sizeof word);
      if ((outside(word) & kHighBits) != 0) return false;
    }
    std::memcpy(&word, bytes + size - 8, sizeof word);
    return (outside(word) & kHighBits) == 0;
  }
  if (size >= 4) {
    std::uint32_t first;
    std::uint32_t last;
    std::memcpy(&first, bytes, sizeof first);
    std::memcpy(&last, bytes + size - 4, sizeof last);
    const std::uint64_t both = (std::uint64_t{last} << 32) | first;
    return (outside(both) & kHighBits) == 0;
  }
  for (std::size_t at = 0; at < size; ++at) {
    if (static_cast<unsigned char>(bytes[at] - 0x20) >= 0x5f) return false;
  }
  return true;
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

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no sequence cut
// short by the end of the text. Shared by the JSON reader and the readers of text files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace silkmap::parsers {

// Length of the valid UTF-8 sequence that starts with the non-ASCII byte at `p`, or 0. The
// second byte's range rules out overlong forms (after E0 and F0), surrogates (after ED) and
// code points above U+10FFFF (after F4).
inline std::size_t utf8_sequence_length(const unsigned char* p, const unsigned char* end) {
  const unsigned char lead = p[0];
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
  } else {
    return 0;
  }
  if (end - p < static_cast<std::ptrdiff_t>(length)) return 0;
  if (p[1] < low || p[1] > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (p[i] < 0x80 || p[i] > 0xBF) return 0;
  }
  return length;
}

// How many bytes from the start of `text` are valid UTF-8: the offset of the first byte
// that starts no valid sequence, or the whole size.
inline std::size_t valid_utf8_prefix(std::string_view text) {
  const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
  const auto* at = begin;
  const auto* const end = at + text.size();
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  constexpr std::ptrdiff_t kBlock = 64;
  while (at < end) {
    // Text files are mostly ASCII: skip it a block of 64 bytes at a time, then eight.
    while (end - at >= kBlock) {
      std::uint64_t words[kBlock / 8];
      std::memcpy(words, at, sizeof words);
      std::uint64_t any = 0;
      for (const std::uint64_t word : words) any |= word;
      if ((any & kHighBits) != 0) break;
      at += kBlock;
    }
    while (end - at >= 8) {
      std::uint64_t word;
      std::memcpy(&word, at, sizeof word);
      if ((word & kHighBits) != 0) break;
      at += 8;
    }
    if (at == end) break;
    if (*at < 0x80) {
      ++at;
      continue;
    }
    const std::size_t length = utf8_sequence_length(at, end);
    if (length == 0) break;
    at += length;
  }
  return static_cast<std::size_t>(at - begin);
}

inline bool is_valid_utf8(std::string_view text) {
  return valid_utf8_prefix(text) == text.size();
}

}  // namespace silkmap::parsers

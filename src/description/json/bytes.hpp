// Byte-level helpers of the JSON cursor: classes of bytes, scanning string content sixteen
// bytes at a time (SSE2, which every x86-64 has) or eight (a 64-bit word), scanning digits
// eight at a time, and checking and writing UTF-8.
//
// The word-at-a-time functions read a little-endian 64-bit word whose first byte is the
// lowest; callers fall back to a byte loop on other machines.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "description/text/utf8.hpp"

namespace silkmap::parsers::json {

constexpr bool kWordsAreLittleEndian = std::endian::native == std::endian::little;

constexpr bool is_digit(unsigned char c) {
  return c >= '0' && c <= '9';
}

constexpr bool is_whitespace(unsigned char c) {
  constexpr std::uint64_t mask = (1ull << ' ') | (1ull << '\n') | (1ull << '\t') | (1ull << '\r');
  return c <= ' ' && ((mask >> c) & 1) != 0;
}

inline std::uint64_t load_word(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, 8);
  return word;
}

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// High bit set in the lowest byte of `word` that equals `byte` (higher bytes may be set
// falsely, which the lowest-set-bit searches below ignore).
constexpr std::uint64_t bytes_equal(std::uint64_t word, unsigned char byte) {
  const std::uint64_t x = word ^ (kOnes * byte);
  return (x - kOnes) & ~x & kHighBits;
}

// High bit set in the lowest byte of `word` that ends a run of plain string content: a
// quote, a backslash or a control byte, and with `kNonAscii` also a byte of multi-byte UTF-8.
template <bool kNonAscii>
constexpr std::uint64_t string_stops(std::uint64_t word) {
  std::uint64_t hits = bytes_equal(word, '"') | bytes_equal(word, '\\') |
                       ((word - kOnes * 0x20) & ~word & kHighBits);
  if constexpr (kNonAscii) hits |= word & kHighBits;
  return hits;
}

// Index of the byte that a non-zero `hits` mask marks first.
constexpr int first_hit(std::uint64_t hits) {
  return std::countr_zero(hits) >> 3;
}

template <bool kNonAscii>
constexpr bool is_string_stop(unsigned char c) {
  return c < 0x20 || c == '"' || c == '\\' || (kNonAscii && c >= 0x80);
}

#if defined(__SSE2__)
using Block = __m128i;
constexpr std::ptrdiff_t kBlockSize = 16;

inline Block load_block(const char* p) {
  return _mm_loadu_si128(reinterpret_cast<const Block*>(p));
}
inline void store_block(char* p, Block block) {
  _mm_storeu_si128(reinterpret_cast<Block*>(p), block);
}

// Bit i set when byte i of the block ends a run of plain string content, as string_stops.
template <bool kNonAscii>
inline unsigned block_string_stops(Block block) {
  const Block specials = _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('"')),
                                      _mm_cmpeq_epi8(block, _mm_set1_epi8('\\')));
  Block below_space;
  if constexpr (kNonAscii) {
    // Compared as signed bytes, those of 0x80 and above are negative: one comparison finds
    // them and the control bytes.
    below_space = _mm_cmplt_epi8(block, _mm_set1_epi8(0x20));
  } else {
    below_space = _mm_cmpeq_epi8(_mm_min_epu8(block, _mm_set1_epi8(0x1F)), block);
  }
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(specials, below_space)));
}
#endif

// The first byte in [p, end) that stops a run of string content.
template <bool kNonAscii>
const char* find_string_stop(const char* p, const char* end) {
#if defined(__SSE2__)
  while (end - p >= kBlockSize) {
    const unsigned hits = block_string_stops<kNonAscii>(load_block(p));
    if (hits != 0) return p + std::countr_zero(hits);
    p += kBlockSize;
  }
#endif
  if constexpr (kWordsAreLittleEndian) {
    while (end - p >= 8) {
      const std::uint64_t hits = string_stops<kNonAscii>(load_word(p));
      if (hits != 0) return p + first_hit(hits);
      p += 8;
    }
  }
  while (p < end && !is_string_stop<kNonAscii>(static_cast<unsigned char>(*p))) ++p;
  return p;
}

using silkmap::parsers::utf8_sequence_length;

inline char* append_utf8(char* out, std::uint32_t cp) {
  if (cp < 0x80) {
    *out++ = static_cast<char>(cp);
  } else if (cp < 0x800) {
    *out++ = static_cast<char>(0xC0 | (cp >> 6));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (cp >> 12));
    *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (cp >> 18));
    *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

constexpr std::array<std::uint64_t, 9> kPowersOfTen{
    1, 10, 100, 1'000, 10'000, 100'000, 1'000'000, 10'000'000, 100'000'000};

// How many of the word's bytes, from the first, are ASCII digits (0 to 8).
constexpr int leading_digits(std::uint64_t word) {
  constexpr std::uint64_t high_nibbles = 0xF0F0F0F0F0F0F0F0ull;
  constexpr std::uint64_t zeros = kOnes * '0';
  // A byte is a digit when its high nibble is 3, also after adding 6. A carry out of a byte
  // only reaches bytes after a non-digit, which are not counted.
  const std::uint64_t not_digits =
      ((word & high_nibbles) ^ zeros) | (((word + kOnes * 6) & high_nibbles) ^ zeros);
  return not_digits == 0 ? 8 : std::countr_zero(not_digits) >> 3;
}

// The value of the first `count` (1 to 8) digits of the word.
constexpr std::uint64_t digits_value(std::uint64_t word, int count) {
  // Shifting the digits to the top leaves zero digits in front of them.
  std::uint64_t v = (word - kOnes * '0') << (8 * (8 - count));
  v = v * 10 + (v >> 8);  // pairs of digits
  return (((v & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
          (((v >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
         32;
}

}  // namespace silkmap::parsers::json

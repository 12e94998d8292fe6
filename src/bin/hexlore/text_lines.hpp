// The text of a file of pairs: checking that it is UTF-8, cutting it into lines, and telling
// the blank lines that are passed over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "decode/pair.hpp"

namespace hexlore {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no sequence cut
// short by the end of the text.
bool is_valid_utf8(std::string_view text);

// The lines of a text, as views into it. A line ends at "\n"; a "\r" just before that "\n"
// is not part of the line, any other "\r" is. What follows the last "\n" is a line only if
// it is not empty, so "a\n" is one line and "" none.
class LineCutter {
 public:
  explicit LineCutter(std::string_view text) : rest_(text) {}

  // The next line; nullopt after the last.
  std::optional<std::string_view> next();

 private:
  std::string_view rest_;
};

// Empty, or only Unicode white space (tab, carriage return, no-break space...).
bool is_blank(std::string_view line);

// Implementation: inline, the per-byte and per-line work of the command.

namespace text_lines_detail {

inline bool is_continuation(unsigned char byte) {
  return (byte & 0xc0) == 0x80;
}

// The length of the valid sequence starting at `at`, whose first byte is not ASCII; 0 if
// the bytes there are no valid sequence. The second byte's range rules out overlong forms
// (after E0 and F0), surrogates (after ED) and code points above U+10FFFF (after F4).
inline std::size_t sequence_length(const unsigned char* at, std::size_t available) {
  const unsigned char lead = at[0];
  std::size_t length = 0;
  unsigned char second_low = 0x80;
  unsigned char second_high = 0xbf;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    if (lead == 0xe0) second_low = 0xa0;
    if (lead == 0xed) second_high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) second_low = 0x90;
    if (lead == 0xf4) second_high = 0x8f;
  } else {
    return 0;
  }
  if (available < length) return 0;
  if (at[1] < second_low || at[1] > second_high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!is_continuation(at[i])) return 0;
  }
  return length;
}

constexpr std::uint64_t kHighBits = 0x8080808080808080u;

}  // namespace text_lines_detail

inline bool is_valid_utf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::size_t at = 0;
  while (at < size) {
    // Pairs files are almost all ASCII: skip it eight bytes at a time.
    while (at + 8 <= size) {
      std::uint64_t word;
      std::memcpy(&word, bytes + at, sizeof word);
      if ((word & text_lines_detail::kHighBits) != 0) break;
      at += 8;
    }
    if (at == size) break;
    if (bytes[at] < 0x80) {
      ++at;
      continue;
    }
    const std::size_t length = text_lines_detail::sequence_length(bytes + at, size - at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

inline std::optional<std::string_view> LineCutter::next() {
  if (rest_.empty()) return std::nullopt;
  const std::size_t end = rest_.find('\n');
  if (end == std::string_view::npos) {
    const std::string_view line = rest_;
    rest_ = {};
    return line;
  }
  std::string_view line = rest_.substr(0, end);
  rest_.remove_prefix(end + 1);
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

inline bool is_blank(std::string_view line) {
  return trim_white_space(line).empty();
}

}  // namespace hexlore

#include "description/text/trim.hpp"

#include <cstddef>

namespace silkmap::parsers {

namespace {

// Whether `bytes` is exactly the UTF-8 encoding of one White_Space code point: U+0009 to
// U+000D, U+0020, U+0085, U+00A0, U+1680, U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F
// and U+3000. UTF-8 has one encoding per code point, so comparing bytes is decoding.
bool encodes_white_space(std::string_view bytes) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  switch (bytes.size()) {
    case 1:
      return (byte(0) >= 0x09 && byte(0) <= 0x0d) || byte(0) == 0x20;
    case 2:
      return byte(0) == 0xc2 && (byte(1) == 0x85 || byte(1) == 0xa0);
    case 3:
      if (byte(0) == 0xe1) return byte(1) == 0x9a && byte(2) == 0x80;
      if (byte(0) == 0xe3) return byte(1) == 0x80 && byte(2) == 0x80;
      if (byte(0) != 0xe2) return false;
      if (byte(1) == 0x81) return byte(2) == 0x9f;
      return byte(1) == 0x80 && ((byte(2) >= 0x80 && byte(2) <= 0x8a) || byte(2) == 0xa8 ||
                                 byte(2) == 0xa9 || byte(2) == 0xaf);
    default:
      return false;
  }
}

// The length of the white-space character at the start (or the end) of `text`, 0 if none.
std::size_t leading_white_space(std::string_view text) {
  for (std::size_t n = 1; n <= 3 && n <= text.size(); ++n) {
    if (encodes_white_space(text.substr(0, n))) return n;
  }
  return 0;
}

std::size_t trailing_white_space(std::string_view text) {
  for (std::size_t n = 1; n <= 3 && n <= text.size(); ++n) {
    if (encodes_white_space(text.substr(text.size() - n))) return n;
  }
  return 0;
}

}  // namespace

std::string_view trim_white_space(std::string_view text) {
  while (const std::size_t n = leading_white_space(text)) text.remove_prefix(n);
  while (const std::size_t n = trailing_white_space(text)) text.remove_suffix(n);
  return text;
}

bool is_unicode_blank(std::string_view text) {
  return trim_white_space(text).empty();
}

}  // namespace silkmap::parsers

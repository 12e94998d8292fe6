#include "description/svd/references.hpp"

#include <cstdint>

#include "description/text/hex_digit.hpp"

namespace silkmap::parsers::svd {

namespace {

constexpr std::uint32_t kPastUnicode = 0x110000;

// The value of the reference at `at` (`&#` then digits then `;`), with `length` its bytes;
// false when the text there is no complete reference, which the parser keeps as text.
// Values past Unicode stop counting at kPastUnicode.
bool reference_at(std::string_view text, std::size_t at, std::uint32_t& value,
                  std::size_t& length) {
  std::size_t i = at + 2;
  const bool hex = i < text.size() && text[i] == 'x';
  if (hex) ++i;
  const std::size_t digits = i;
  value = 0;
  for (; i < text.size() && text[i] != ';'; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const int digit = hex ? hex_digit_value(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
    if (digit < 0) return false;
    value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
    if (value > kPastUnicode) value = kPastUnicode;
  }
  if (i == digits || i == text.size()) return false;
  length = i + 1 - at;
  return true;
}

bool is_scalar_value(std::uint32_t value) {
  return value != 0 && value < kPastUnicode && (value < 0xD800 || value > 0xDFFF);
}

// Past the end of a comment, CDATA section or processing instruction starting at `at`, or
// `at` itself when none starts there.
std::size_t past_markup(std::string_view text, std::size_t at) {
  const auto past = [&](std::string_view open, std::string_view close) -> std::size_t {
    if (text.substr(at, open.size()) != open) return 0;
    const std::size_t end = text.find(close, at + open.size());
    return end == std::string_view::npos ? text.size() : end + close.size();
  };
  for (const auto& [open, close] : {std::pair<std::string_view, std::string_view>{"<!--", "-->"},
                                    {"<![CDATA[", "]]>"},
                                    {"<?", "?>"}}) {
    if (const std::size_t end = past(open, close); end != 0) return end;
  }
  return at;
}

}  // namespace

// References are rare and markup is everywhere: each `&` is found by itself, and only a bad
// reference is checked against the markup before it. `outside` is where that check has
// come to, a place outside any comment, CDATA section or processing instruction.
std::size_t find_bad_character_reference(std::string_view text, std::string_view& reference) {
  std::size_t outside = 0;
  for (std::size_t at = text.find('&'); at != std::string_view::npos; at = text.find('&', at)) {
    std::uint32_t value = 0;
    std::size_t length = 0;
    if (at + 1 >= text.size() || text[at + 1] != '#' || !reference_at(text, at, value, length) ||
        is_scalar_value(value)) {
      ++at;
      continue;
    }
    bool in_markup = false;
    while (outside < at) {
      const std::size_t open = text.find('<', outside);
      if (open == std::string_view::npos || open >= at) {
        outside = at;
        break;
      }
      const std::size_t end = past_markup(text, open);
      outside = end == open ? open + 1 : end;
      if (end > at) in_markup = true;
    }
    if (!in_markup) {
      reference = text.substr(at, length);
      return at;
    }
    at = outside;
  }
  return std::string_view::npos;
}

}  // namespace silkmap::parsers::svd

#include "description/svd/number.hpp"

#include "description/text/hex_digit.hpp"

namespace silkmap::parsers::svd {

namespace {

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::optional<std::uint64_t> parse_hex(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : digits) {
    const int digit = hex_digit_value(static_cast<unsigned char>(c));
    if (digit < 0) return std::nullopt;
    value = (value << 4) | static_cast<std::uint64_t>(digit);
  }
  return value;
}

std::optional<std::uint64_t> parse_binary(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : digits) {
    if (c != '0' && c != '1' && c != 'x' && c != 'X') return std::nullopt;
    value = (value << 1) | (c == '1' ? 1u : 0u);
  }
  return value;
}

int suffix_shift(char c) {
  switch (c) {
    case 'k':
    case 'K':
      return 10;
    case 'm':
    case 'M':
      return 20;
    case 'g':
    case 'G':
      return 30;
    case 't':
    case 'T':
      return 40;
    default:
      return -1;
  }
}

std::optional<std::uint64_t> parse_decimal(std::string_view digits) {
  int shift = 0;
  if (!digits.empty() && (shift = suffix_shift(digits.back())) >= 0) {
    digits.remove_suffix(1);
  } else {
    shift = 0;
  }
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value << shift;
}

}  // namespace

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}

std::optional<std::uint64_t> parse_number(std::string_view text) {
  text = trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    return parse_hex(text.substr(2));
  }
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'b' || text[1] == 'B')) {
    return parse_binary(text.substr(2));
  }
  if (!text.empty() && text[0] == '#') return parse_binary(text.substr(1));
  return parse_decimal(text);
}

}  // namespace silkmap::parsers::svd

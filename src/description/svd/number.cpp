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
    if (digit < 0 || (value >> 60) != 0) return std::nullopt;
    value = (value << 4) | static_cast<std::uint64_t>(digit);
  }
  return value;
}

std::optional<std::uint64_t> parse_binary(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : digits) {
    if (c != '0' && c != '1' && c != 'x' && c != 'X') return std::nullopt;
    if ((value >> 63) != 0) return std::nullopt;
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
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (value > (~std::uint64_t{0} - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  if (shift > 0 && (value >> (64 - shift)) != 0) return std::nullopt;
  return value << shift;
}

bool is_digits(std::string_view text, bool (*is_digit)(char)) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (!is_digit(c)) return false;
  }
  return true;
}

}  // namespace

bool is_too_large_number(std::string_view text) {
  if (parse_number(text)) return false;
  text = trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto hex = [](char c) { return hex_digit_value(static_cast<unsigned char>(c)) >= 0; };
  const auto binary = [](char c) { return c == '0' || c == '1' || c == 'x' || c == 'X'; };
  const auto decimal = [](char c) { return c >= '0' && c <= '9'; };
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    return is_digits(text.substr(2), hex);
  }
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'b' || text[1] == 'B')) {
    return is_digits(text.substr(2), binary);
  }
  if (!text.empty() && text[0] == '#') return is_digits(text.substr(1), binary);
  if (!text.empty() && suffix_shift(text.back()) >= 0) text.remove_suffix(1);
  return is_digits(text, decimal);
}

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

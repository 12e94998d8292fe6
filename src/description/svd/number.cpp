#include "description/svd/number.hpp"

#include "description/text/digits.hpp"
#include "description/text/trim.hpp"

namespace silkmap::parsers::svd {

namespace {

// Today every value past 64 bits keeps its low 64 bits, as addresses wrap.
std::optional<std::uint64_t> kept_value(DigitsReading reading) {
  if (reading.fault == DigitsFault::None || reading.fault == DigitsFault::Overflow) {
    return reading.value;
  }
  return std::nullopt;
}

std::optional<std::uint64_t> parse_hex(std::string_view digits) {
  return kept_value(read_digits(digits, 16, OnOverflow::Wrap));
}

// The don't-care digit x reads as 0.
constexpr unsigned binary_digit_value(unsigned char c) {
  if (c == 'x' || c == 'X') return 0;
  return c == '0' || c == '1' ? static_cast<unsigned>(c - '0') : 2u;
}

std::optional<std::uint64_t> parse_binary(std::string_view digits) {
  return kept_value(read_digits_by(digits, 2, OnOverflow::Wrap, binary_digit_value));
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
  const std::optional<std::uint64_t> value = kept_value(read_digits(digits, 10, OnOverflow::Wrap));
  if (!value) return std::nullopt;
  return *value << shift;
}

}  // namespace

std::optional<std::uint64_t> parse_number(std::string_view text) {
  text = trim_xml_space(text);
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

#include "description/svd/number.hpp"

#include "description/text/digits.hpp"
#include "description/text/trim.hpp"

namespace silkmap::parsers::svd {

namespace {

// Digits are read on past an overflow, so that a bad digit anywhere makes the text no number
// rather than a number too large.
DigitsReading read_hex(std::string_view digits) {
  return read_digits(digits, 16, OnOverflow::Wrap);
}

// The don't-care digit x reads as 0.
constexpr unsigned binary_digit_value(unsigned char c) {
  if (c == 'x' || c == 'X') return 0;
  return c == '0' || c == '1' ? static_cast<unsigned>(c - '0') : 2u;
}

DigitsReading read_binary(std::string_view digits) {
  return read_digits_by(digits, 2, OnOverflow::Wrap, binary_digit_value);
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

DigitsReading read_decimal(std::string_view digits) {
  int shift = 0;
  if (!digits.empty() && (shift = suffix_shift(digits.back())) >= 0) {
    digits.remove_suffix(1);
  } else {
    shift = 0;
  }
  DigitsReading reading = read_digits(digits, 10, OnOverflow::Wrap);
  if (reading.fault != DigitsFault::None || shift == 0) return reading;
  if ((reading.value >> (64 - shift)) != 0) return {0, DigitsFault::Overflow};
  reading.value <<= shift;
  return reading;
}

DigitsReading read_number(std::string_view text) {
  text = trim_xml_space(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    return read_hex(text.substr(2));
  }
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'b' || text[1] == 'B')) {
    return read_binary(text.substr(2));
  }
  if (!text.empty() && text[0] == '#') return read_binary(text.substr(1));
  return read_decimal(text);
}

}  // namespace

std::optional<std::uint64_t> parse_number(std::string_view text) {
  // Most numbers of a file are a few decimal digits, or 0x and at most 16 hexadecimal ones,
  // with nothing around them: too few digits to overflow, read in one pass.
  std::uint64_t value = 0;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    const std::string_view digits = text.substr(2);
    if (digits.size() <= 16 && read_leading_digits(digits, 16, 16, value) == digits.size()) {
      return value;
    }
  } else if (!text.empty() && read_leading_digits(text, 10, 19, value) == text.size()) {
    return value;
  }
  const DigitsReading reading = read_number(text);
  if (reading.fault != DigitsFault::None) return std::nullopt;
  return reading.value;
}

bool is_too_large_number(std::string_view text) {
  return read_number(text).fault == DigitsFault::Overflow;
}

}  // namespace silkmap::parsers::svd

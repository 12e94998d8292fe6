#include "decode/input/pair.hpp"

#include <algorithm>
#include <string>

#include "decode/input/digits.hpp"
#include "description/text/hex_digit.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::fail;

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

bool is_separator(char c) {
  return c == ' ' || c == ',' || c == ':' || c == '/';
}

// The next non-empty piece between separators, from `rest` on; empty once none is left.
std::string_view next_piece(std::string_view& rest) {
  std::size_t start = 0;
  while (start < rest.size() && is_separator(rest[start])) ++start;
  std::size_t end = start;
  while (end < rest.size() && !is_separator(rest[end])) ++end;
  std::string_view piece = rest.substr(start, end - start);
  rest.remove_prefix(end);
  return piece;
}

// The "0x" goes first, so in "0x\t20" the tab is trimmed but "\t0x20" keeps its "x".
DigitsReading read_hex_piece(std::string_view piece) {
  if (piece.starts_with("0x")) piece.remove_prefix(2);
  return read_digits(trim_white_space(piece), 16);
}

// A piece of `rest` made of an optional "0x" and one to sixteen hexadecimal digits, up to
// the next separator or the end; `value` gets its number and `rest` loses the piece. False,
// with `rest` as it was, for anything else.
bool take_plain_hex(std::string_view& rest, Word& value) {
  std::size_t at = rest.starts_with("0x") ? 2 : 0;
  const std::size_t digits_start = at;
  Word number = 0;
  for (; at < rest.size() && !is_separator(rest[at]); ++at) {
    const int digit = silkmap::parsers::hex_digit_value(static_cast<unsigned char>(rest[at]));
    if (digit < 0 || at - digits_start == 16) return false;
    number = number << 4 | static_cast<unsigned>(digit);
  }
  if (at == digits_start) return false;
  value = number;
  rest.remove_prefix(at);
  return true;
}

// The lines of a pair file are nearly always two plain hexadecimal numbers: read at once,
// without cutting pieces and trimming them first. Any other line gets the general reading,
// which gives the same pair for these.
bool read_plain_pair(std::string_view text, AddrVal& pair) {
  if (!take_plain_hex(text, pair.address)) return false;
  if (text.empty() || !is_separator(text.front())) return false;
  while (!text.empty() && is_separator(text.front())) text.remove_prefix(1);
  return take_plain_hex(text, pair.value);
}

}  // namespace

std::string_view trim_white_space(std::string_view text) {
  while (const std::size_t n = leading_white_space(text)) text.remove_prefix(n);
  while (const std::size_t n = trailing_white_space(text)) text.remove_suffix(n);
  return text;
}

PairWords pair_words(std::string_view text) {
  PairWords words;
  words.first = next_piece(text);
  words.second = next_piece(text);
  return words;
}

Result<Word> parse_hex_piece(std::string_view piece) {
  const DigitsReading reading = read_hex_piece(piece);
  if (reading.fault != DigitsFault::None) {
    return fail("Failed to parse " + std::string(digits_fault_reason(reading.fault)));
  }
  return reading.value;
}

Result<AddrVal> parse_addr_val(std::string_view text) {
  if (AddrVal pair; read_plain_pair(text, pair)) return pair;
  if (text.empty()) return fail("No input");
  if (std::none_of(text.begin(), text.end(), is_separator)) {
    return fail("Only two values expected");
  }

  const PairWords words = pair_words(text);
  if (words.second.empty()) return fail("Two values expected");

  Result<Word> address = parse_hex_piece(words.first);
  if (!address) return silkmap::parsers::Unexpected(std::move(address).error());
  Result<Word> value = parse_hex_piece(words.second);
  if (!value) return silkmap::parsers::Unexpected(std::move(value).error());
  return AddrVal{*address, *value};
}

}  // namespace hexlore

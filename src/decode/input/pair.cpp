#include "decode/input/pair.hpp"

#include <algorithm>
#include <string>

#include "decode/input/input_number.hpp"
#include "description/text/trim.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::fail;

// The next non-empty piece between separators, from `rest` on; empty once none is left.
std::string_view next_piece(std::string_view& rest) {
  std::size_t start = 0;
  while (start < rest.size() && is_pair_separator(rest[start])) ++start;
  std::size_t end = start;
  while (end < rest.size() && !is_pair_separator(rest[end])) ++end;
  std::string_view piece = rest.substr(start, end - start);
  rest.remove_prefix(end);
  return piece;
}

// The "0x" goes first, so in "0x\t20" the tab is trimmed but "\t0x20" keeps its "x".
DigitsReading read_hex_piece(std::string_view piece) {
  if (piece.starts_with("0x")) piece.remove_prefix(2);
  return read_number_digits(silkmap::parsers::trim_white_space(piece), 16);
}

// A piece of `rest` made of an optional "0x" and one to sixteen hexadecimal digits, up to
// the next separator or the end; `value` gets its number and `rest` loses the piece. False,
// with `rest` as it was, for anything else.
bool take_plain_hex(std::string_view& rest, Word& value) {
  const std::size_t digits_start = rest.starts_with("0x") ? 2 : 0;
  Word number = 0;
  const std::size_t count =
      silkmap::parsers::read_leading_digits(rest.substr(digits_start), 16, 16, number);
  const std::size_t end = digits_start + count;
  if (count == 0 || (end < rest.size() && !is_pair_separator(rest[end]))) return false;
  value = number;
  rest.remove_prefix(end);
  return true;
}

// The lines of a pair file are nearly always two plain hexadecimal numbers: read at once,
// without cutting pieces and trimming them first. Any other line gets the general reading,
// which gives the same pair for these.
bool read_plain_pair(std::string_view text, AddrVal& pair) {
  if (!take_plain_hex(text, pair.address)) return false;
  if (text.empty() || !is_pair_separator(text.front())) return false;
  while (!text.empty() && is_pair_separator(text.front())) text.remove_prefix(1);
  return take_plain_hex(text, pair.value);
}

}  // namespace

PairWords pair_words(std::string_view text) {
  PairWords words;
  words.first = next_piece(text);
  words.second = next_piece(text);
  words.rest = text;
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
  if (std::none_of(text.begin(), text.end(), is_pair_separator)) {
    return fail("Only two values expected");
  }

  const PairWords words = pair_words(text);
  if (words.second.empty()) return fail("Two values expected");

  Result<Word> address = parse_hex_piece(words.first);
  if (!address) return pass_on(std::move(address));
  Result<Word> value = parse_hex_piece(words.second);
  if (!value) return pass_on(std::move(value));
  return AddrVal{*address, *value};
}

}  // namespace hexlore

// parse_addr_val: the syntax of one address/value line, as found in a file of pairs and as
// typed at the interactive prompt. Both numbers are hexadecimal.
#pragma once

#include <string_view>

#include "decode/address_lookup.hpp"

namespace hexlore {

struct AddrVal {
  Word address = 0;
  Word value = 0;
  friend bool operator==(const AddrVal&, const AddrVal&) = default;
};

// The characters that part the two pieces of a line, any number of them in a row.
inline constexpr std::string_view kPairSeparators = " ,:/";

constexpr bool is_pair_separator(char c) {
  for (const char separator : kPairSeparators) {
    if (c == separator) return true;
  }
  return false;
}

// Errors: "No input", "Only two values expected", "Two values expected", or "Failed to parse "
// and the reason the first bad number gave. Scripts match these texts: they stay word for word.
Result<AddrVal> parse_addr_val(std::string_view text);

// The first two pieces of `text` as parse_addr_val cuts them at the separators; `second` is
// empty when there are fewer. `rest` is what follows the second, which parse_addr_val passes
// over.
struct PairWords {
  std::string_view first;
  std::string_view second;
  std::string_view rest;
};
PairWords pair_words(std::string_view text);

// One piece read as parse_addr_val reads each of its numbers, with the same messages.
Result<Word> parse_hex_piece(std::string_view piece);

}  // namespace hexlore

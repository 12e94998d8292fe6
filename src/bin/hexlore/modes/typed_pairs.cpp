/*
 * A line is tried as an address and a value first, and as a name and a value only when that fails.
 */
#include "modes/typed_pairs.hpp"

#include "decode/input/pair.hpp"

namespace hexlore {

using silkmap::parsers::Error;
using silkmap::parsers::Result;

Result<void> TypedPairs::decode(std::string_view line, std::optional<Error>& rejected) {
  Result<AddrVal> pair = parse_addr_val(line);
  if (pair) return decoder_.decode(pair->address, pair->value);
  const PairWords words = pair_words(line);
  // Unless the first word is a known name with something after it, the error reported is the one
  // from reading the line as a pair.
  if (words.second.empty() || !looks_like_register_name(words.first) ||
      !names().knows(words.first)) {
    rejected = pair.error();
    return {};
  }
  Result<Located> found = names().find(words.first);
  if (!found) {
    rejected = found.error();
    return {};
  }
  Result<Word> value = parse_hex_piece(words.second);
  if (!value) {
    rejected = value.error();
    return {};
  }
  return decoder_.show(*found, *value);
}

const RegisterNames& TypedPairs::names() {
  if (!names_) names_.emplace(peripherals_);
  return *names_;
}

}  // namespace hexlore

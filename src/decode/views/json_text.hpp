// Writing JSON: strings escaped as JSON requires, for the json view of decoded registers and
// of the register listing, into the room the view has made for them beforehand.
#pragma once

#include <cstddef>
#include <string_view>

#include "decode/views/presized_writer.hpp"

namespace hexlore {

// The room to make for put_json_string of `text`: the text and its quotes. Names that need
// escapes are rare, and their escapes grow the room as they are written.
constexpr std::size_t json_string_room(std::string_view text) {
  return text.size() + 2;
}

// `text` in double quotes: '"', '\' and the bytes below 0x20 escaped ("\n", "\u001b"...),
// everything else as it is. With `for_terminal`, DEL and the C1 controls U+0080 to U+009F are
// escaped too ("\u009b"), so that no control character reaches a terminal; the JSON means the
// same.
void put_json_string(PresizedWriter& out, std::string_view text, bool for_terminal);

}  // namespace hexlore

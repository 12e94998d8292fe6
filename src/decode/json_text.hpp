// Writing JSON: strings escaped as JSON requires, for the json view of decoded registers and
// of the register listing.
#pragma once

#include <string>
#include <string_view>

namespace hexlore {

// `text` in double quotes: '"', '\' and the bytes below 0x20 escaped ("\n", "\u001b"...),
// everything else as it is. With `for_terminal`, DEL and the C1 controls U+0080 to U+009F
// are escaped too ("\u009b"), so that no control character reaches a terminal; the JSON
// means the same.
void append_json_string(std::string& out, std::string_view text, bool for_terminal);

}  // namespace hexlore

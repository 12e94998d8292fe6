// How the description reader quotes a string it met inside an error message: in double
// quotes, with `\"`, `\\`, `\n`, `\r`, `\t`, `\0`, and `\u{hex}` for every other character
// that does not print by itself (controls, format and private-use characters, separators
// other than the space, unassigned code points) or that extends the character before it
// (combining marks). The input is valid UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace silkmap::parsers {

std::string quoted_text(std::string_view utf8);

}  // namespace silkmap::parsers

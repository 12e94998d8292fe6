// Character references (`&#65;`, `&#x41;`) that name no Unicode scalar value: 0, a
// surrogate or a number past U+10FFFF. XML allows none of them, and read as the parser
// reads them they would make names of invalid UTF-8 or cut a name short at the zero.
#pragma once

#include <cstddef>
#include <string_view>

namespace silkmap::parsers::svd {

// The offset of the first such reference in `text`, outside comments, CDATA sections and
// processing instructions, with `reference` set to it; npos when there is none.
std::size_t find_bad_character_reference(std::string_view text, std::string_view& reference);

}  // namespace silkmap::parsers::svd

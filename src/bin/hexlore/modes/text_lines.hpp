// The text of a file of pairs: checking that it is UTF-8, cutting it into lines, and telling
// the blank lines that are passed over.
#pragma once

#include <string_view>

#include "description/text/line_cutter.hpp"
#include "description/text/trim.hpp"
#include "description/text/utf8.hpp"

namespace hexlore {

using silkmap::parsers::is_unicode_blank;
using silkmap::parsers::is_valid_utf8;
using silkmap::parsers::LineCutter;

}  // namespace hexlore

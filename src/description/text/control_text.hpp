// Texts made harmless for a terminal: control characters (C0, DEL and the C1 range U+0080 to
// U+009F) written visibly as "\x1b", "\x7f", "\x9b", so that text taken from an input cannot
// recolour, retitle or otherwise drive the terminal it is shown on.
#pragma once

#include <string>
#include <string_view>

namespace silkmap::parsers {

// Whether `text` holds a character that append_escaped_controls changes.
bool has_control_characters(std::string_view text);

// Appends `text` to `out` with each control character as "\x" and two lower-case digits.
// For names shown in a cell or a line of their own, where even a TAB or a line end would
// break the layout.
void append_escaped_controls(std::string& out, std::string_view text);

// Appends an error or log message for a terminal: like append_escaped_controls, except that
// TAB and the line end LF stay, so that a message of several lines keeps its shape while the
// text it quotes from an input (a pair line, a number's text, a name) drives nothing.
void append_escaped_message(std::string& out, std::string_view message);

}  // namespace silkmap::parsers

/*
 * The slow path of the escaper: each text with control characters gets its own string in escaped_,
 * which the returned view points into.
 */
#include "decode/text/control_escape.hpp"
#include "description/text/hex_digit.hpp"

namespace hexlore {

std::string_view ControlEscaper::escape(std::string_view text) {
  if (!has_control_characters(text)) return text;
  std::string& escaped = escaped_.emplace_back();
  append_escaped_controls(escaped, text);
  return escaped;
}

}  // namespace hexlore

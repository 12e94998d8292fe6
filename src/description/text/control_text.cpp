/*
 * Rewrites control characters as visible escapes while copying a text. One scan serves both public
 * appenders, which differ only in whether TAB and LF pass through. The scan and the yes-or-no
 * query share one detector, so they agree on what a control character is.
 */
#include "description/text/control_text.hpp"

#include <cstddef>

#include "description/text/hex_digit.hpp"

namespace silkmap::parsers {

namespace {

// The length of the control character at `at` (1 for C0 and DEL, 2 for the UTF-8 form of
// C1), 0 when none starts there; its code goes to `code`.
std::size_t control_at(std::string_view text, std::size_t at, unsigned& code) {
  const auto byte = static_cast<unsigned char>(text[at]);
  if (byte < 0x20 || byte == 0x7f) {
    code = byte;
    return 1;
  }
  if (byte == 0xc2 && at + 1 < text.size()) {
    const auto next = static_cast<unsigned char>(text[at + 1]);
    // The second byte equals the code point here: C2 9B is U+009B, so `code` is 0x9b.
    if (next >= 0x80 && next <= 0x9f) {
      code = next;
      return 2;
    }
  }
  return 0;
}

void append_escaped(std::string& out, std::string_view text, bool keep_tab_and_line_end) {
  // Start of the run not yet copied; runs go out whole, just before an escape or at the end.
  std::size_t plain_from = 0;
  unsigned code = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = control_at(text, at, code);
    if (length == 0 || (keep_tab_and_line_end && (code == '\t' || code == '\n') && length == 1)) {
      ++at;
      continue;
    }
    out.append(text.substr(plain_from, at - plain_from));
    // Braces add no terminating NUL, so `sizeof escape` is exactly 4.
    const char escape[] = {'\\', 'x', kLowerHexDigits[code >> 4], kLowerHexDigits[code & 0xf]};
    out.append(escape, sizeof escape);
    at += length;
    plain_from = at;
  }
  out.append(text.substr(plain_from));
}

}  // namespace

bool has_control_characters(std::string_view text) {
  unsigned code = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (control_at(text, at, code) != 0) return true;
  }
  return false;
}

void append_escaped_controls(std::string& out, std::string_view text) {
  append_escaped(out, text, false);
}

void append_escaped_message(std::string& out, std::string_view message) {
  append_escaped(out, message, true);
}

}  // namespace silkmap::parsers

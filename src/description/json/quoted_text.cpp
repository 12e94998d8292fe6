/*
 * Walks the text one code point at a time and turns each into a short escape, a hexadecimal escape
 * or its own unchanged bytes. The choice rests on utf8proc's character data, except that ASCII is
 * decided by range alone.
 */
#include "description/json/quoted_text.hpp"

#include <utf8proc.h>

#include <cstdio>

namespace silkmap::parsers {

namespace {

bool is_emoji_modifier(utf8proc_int32_t cp) {
  return cp >= 0x1F3FB && cp <= 0x1F3FF;
}

// utf8proc files emoji modifiers under the grapheme-break class Extend, but they print on
// their own and are not marks of the character before.
bool extends_grapheme(utf8proc_int32_t cp) {
  return utf8proc_get_property(cp)->boundclass == UTF8PROC_BOUNDCLASS_EXTEND &&
         !is_emoji_modifier(cp);
}

bool prints_by_itself(utf8proc_int32_t cp) {
  // The space has to be accepted here, because its category, ZS, is refused below.
  if (cp < 0x80) return cp >= 0x20 && cp < 0x7F;
  switch (utf8proc_category(cp)) {
    case UTF8PROC_CATEGORY_CC:
    case UTF8PROC_CATEGORY_CF:
    case UTF8PROC_CATEGORY_CS:
    case UTF8PROC_CATEGORY_CO:
    case UTF8PROC_CATEGORY_CN:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
    case UTF8PROC_CATEGORY_ZS:
      return false;
    default:
      return true;
  }
}

void append_escaped(std::string& out, utf8proc_int32_t cp, std::string_view bytes) {
  switch (cp) {
    case '\0':
      out += "\\0";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '"':
      out += "\\\"";
      return;
    default:
      break;
  }
  if (extends_grapheme(cp) || !prints_by_itself(cp)) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "\\u{%x}", static_cast<unsigned>(cp));
    out += buffer;
  } else {
    out += bytes;
  }
}

}  // namespace

std::string quoted_text(std::string_view utf8) {
  std::string out = "\"";
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(utf8.data());
  std::size_t i = 0;
  while (i < utf8.size()) {
    utf8proc_int32_t cp = 0;
    utf8proc_ssize_t length =
        utf8proc_iterate(bytes + i, static_cast<utf8proc_ssize_t>(utf8.size() - i), &cp);
    if (length <= 0) {  // not reached with valid input; keep the byte rather than loop
      // U+FFFD counts as printable, so append_escaped copies the original byte from the slice, not
      // the replacement character. Errors are negative lengths, which would otherwise move i
      // backwards.
      cp = 0xFFFD;
      length = 1;
    }
    append_escaped(out, cp, utf8.substr(i, static_cast<std::size_t>(length)));
    i += static_cast<std::size_t>(length);
  }
  out += '"';
  return out;
}

}  // namespace silkmap::parsers

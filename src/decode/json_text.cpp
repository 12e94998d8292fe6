/*
 * Builds a quoted JSON string by scanning bytes, copying each unescaped run in one append and
 * breaking off only where an escape is needed. UTF-8 is not validated, so malformed bytes pass
 * through.
 */
#include "json_text.hpp"

namespace hexlore {

namespace {

constexpr char kDigits[] = "0123456789abcdef";

void append_unicode_escape(std::string& out, unsigned code) {
  const char escape[] = {'\\', 'u', '0', '0', kDigits[code >> 4], kDigits[code & 0xf]};
  out.append(escape, sizeof escape);
}

// The short form of a byte below 0x20 or a quote, 0 when it has none.
char short_escape(unsigned char byte) {
  switch (byte) {
    case '"':
      return '"';
    case '\\':
      return '\\';
    case '\b':
      return 'b';
    case '\f':
      return 'f';
    case '\n':
      return 'n';
    case '\r':
      return 'r';
    case '\t':
      return 't';
    default:
      return 0;
  }
}

}  // namespace

void append_json_string(std::string& out, std::string_view text, bool for_terminal) {
  out += '"';
  std::size_t plain_from = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    const bool c1 = for_terminal && byte == 0xc2 && at + 1 < text.size() &&
                    static_cast<unsigned char>(text[at + 1]) <= 0x9f &&
                    static_cast<unsigned char>(text[at + 1]) >= 0x80;
    const bool escaped =
        byte < 0x20 || byte == '"' || byte == '\\' || (for_terminal && byte == 0x7f) || c1;
    if (!escaped) continue;
    out.append(text.substr(plain_from, at - plain_from));
    if (c1) {
      // The extra step keeps the second byte out of the next run.
      append_unicode_escape(out, static_cast<unsigned char>(text[++at]));
    } else if (const char letter = short_escape(byte); letter != 0) {
      out += '\\';
      out += letter;
    } else {
      append_unicode_escape(out, byte);
    }
    plain_from = at + 1;
  }
  out.append(text.substr(plain_from));
  out += '"';
}

}  // namespace hexlore

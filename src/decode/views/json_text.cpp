/*
 * Writes a text as a quoted JSON string, copying it in stretches between the bytes that need an
 * escape. A plain text goes out in one piece; otherwise the table kStops picks the bytes to look
 * at, and DEL and the C1 controls count only for a terminal.
 */
#include "decode/views/json_text.hpp"

#include "description/text/hex_digit.hpp"

namespace hexlore {

using json_stops::Always;
using json_stops::C1Lead;
using json_stops::kStops;
using json_stops::Plain;
using json_stops::Stop;

namespace {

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

void put_json_string(PresizedWriter& out, std::string_view text, bool for_terminal) {
  if (json_plain(text)) {
    out.put('"', text, '"');
    return;
  }
  out.put('"');
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  // Everything before plain_from is already written; it moves only past an escape, so bytes left
  // alone stay in the pending stretch.
  std::size_t plain_from = 0;
  for (std::size_t at = 0; at < size; ++at) {
    const Stop stop = kStops[bytes[at]];
    if (stop == Plain) continue;
    if (stop != Always && !for_terminal) continue;
    const bool c1 = stop == C1Lead;
    if (c1 && (at + 1 == size || bytes[at + 1] < 0x80 || bytes[at + 1] > 0x9f)) continue;
    out.put(text.substr(plain_from, at - plain_from));
    const unsigned char code = c1 ? bytes[++at] : bytes[at];
    if (const char letter = c1 ? 0 : short_escape(code); letter != 0) {
      out.put('\\');
      out.put(letter);
    } else {
      const char escape[] = {'\\',
                             'u',
                             '0',
                             '0',
                             silkmap::parsers::kLowerHexDigits[code >> 4],
                             silkmap::parsers::kLowerHexDigits[code & 0xf]};
      out.put(std::string_view(escape, sizeof escape));
    }
    plain_from = at + 1;
  }
  out.put(text.substr(plain_from));
  out.put('"');
}

}  // namespace hexlore

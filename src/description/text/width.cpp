/*
 * Adds up terminal columns in one pass: the printable ASCII prefix is counted at once, then the
 * rest is decoded character by character.
 */
#include "description/text/width.hpp"

#include <utf8proc.h>

namespace silkmap::parsers {

std::size_t display_width(std::string_view text) {
  std::size_t at = printable_ascii_prefix(text);
  std::size_t width = at;
  while (at < text.size()) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {
      // An ESC that opens no complete sequence falls through and adds 0, but the characters after
      // it count.
      if (const std::size_t skip = sgr_sequence_length(text, at); skip != 0) {
        at += skip;
        continue;
      }
      width += (byte >= 0x20 && byte != 0x7f) ? 1 : 0;
      ++at;
      continue;
    }
    utf8proc_int32_t codepoint = 0;
    const utf8proc_ssize_t length =
        utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at),
                         static_cast<utf8proc_ssize_t>(text.size() - at), &codepoint);
    // Stepping one byte keeps the loop moving and retries decoding at the next.
    if (length <= 0) {
      width += 1;
      ++at;
      continue;
    }
    const int columns = utf8proc_charwidth(codepoint);
    width += columns > 0 ? static_cast<std::size_t>(columns) : 0;
    at += static_cast<std::size_t>(length);
  }
  return width;
}

}  // namespace silkmap::parsers

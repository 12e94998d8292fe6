// White space, and a text without the white space at its ends. Two vocabularies on purpose:
// the XML of the SVD files and the texts of a description know only space, tab, carriage
// return and line feed, while the tool's own input (the pair lines, the lines of a dump)
// takes every Unicode white space, the no-break space included.
#pragma once

#include <string_view>

namespace silkmap::parsers {

// Space, tab, carriage return and line feed: the white space of XML, and the blanks that a
// description's texts are folded at.
constexpr bool is_ascii_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// `text` without the XML white space at either end.
constexpr std::string_view trim_xml_space(std::string_view text) {
  while (!text.empty() && is_ascii_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_ascii_blank(text.back())) text.remove_suffix(1);
  return text;
}

// `text` without the Unicode white space (tab, line feed, no-break space, ideographic
// space...) at either end. Bytes that are not UTF-8 are not white space and stop the trim.
std::string_view trim_white_space(std::string_view text);

// Whether `text` is empty or only Unicode white space: a blank line of pairs or of a dump,
// passed over.
bool is_unicode_blank(std::string_view text);

}  // namespace silkmap::parsers

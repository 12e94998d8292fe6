// A text without the white space at its ends. Two vocabularies on purpose: the XML of the
// SVD files knows only space, tab, carriage return and line feed, while the tool's own
// input (the pair lines) takes every Unicode white space, the no-break space included.
#pragma once

#include <string_view>

namespace silkmap::parsers {

// Space, tab, carriage return and line feed.
constexpr bool is_xml_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// `text` without the XML white space at either end.
constexpr std::string_view trim_xml_space(std::string_view text) {
  while (!text.empty() && is_xml_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_xml_space(text.back())) text.remove_suffix(1);
  return text;
}

// `text` without the Unicode white space (tab, line feed, no-break space, ideographic
// space...) at either end. Bytes that are not UTF-8 are not white space and stop the trim.
std::string_view trim_white_space(std::string_view text);

}  // namespace silkmap::parsers

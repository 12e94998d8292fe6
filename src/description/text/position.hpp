// Where a byte offset lies in a text, for the position an error message gives.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace silkmap::parsers {

struct TextPosition {
  std::size_t line = 1;          // counted from 1
  std::size_t bytes_before = 0;  // of that line, before the offset
};

// An offset past the end counts as the end.
inline TextPosition text_position(std::string_view text, std::size_t offset) {
  const std::string_view before = text.substr(0, std::min(offset, text.size()));
  const std::size_t last_newline = before.rfind('\n');
  return {
      1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')),
      last_newline == std::string_view::npos ? before.size() : before.size() - last_newline - 1};
}

// " at line L column C"
inline std::string at_line_column(std::size_t line, std::size_t column) {
  return " at line " + std::to_string(line) + " column " + std::to_string(column);
}

}  // namespace silkmap::parsers

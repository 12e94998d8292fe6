// Where a byte offset lies in a text, as the position an error message gives:
// " at line L column C".
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace silkmap::parsers {

// How the readers' messages count a column. Each reader keeps its own count, the one its
// messages have always given.
enum class ColumnCount : std::uint8_t {
  BytesBefore,     // the bytes of the line before the offset (the JSON reader)
  ThroughTheByte,  // those up to and including the byte there, so a line starts at column 1;
                   // at the end of the text, the bytes before it (the SVD reader)
};

// " at line L column C" for `offset` in `text`, the line counted from 1. An offset past the
// end counts as the end.
inline std::string position_text(std::string_view text, std::size_t offset, ColumnCount count) {
  const std::string_view before = text.substr(0, std::min(offset, text.size()));
  const std::size_t last_newline = before.rfind('\n');
  const std::size_t line =
      1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  std::size_t column =
      last_newline == std::string_view::npos ? before.size() : before.size() - last_newline - 1;
  if (count == ColumnCount::ThroughTheByte && offset < text.size()) ++column;
  return " at line " + std::to_string(line) + " column " + std::to_string(column);
}

}  // namespace silkmap::parsers

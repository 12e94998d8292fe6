// The text of a file of pairs: checking that it is UTF-8, cutting it into lines, and telling
// the blank lines that are passed over.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "decode/pair.hpp"
#include "description/utf8.hpp"

namespace hexlore {

using silkmap::parsers::is_valid_utf8;

// The lines of a text, as views into it. A line ends at "\n"; a "\r" just before that "\n"
// is not part of the line, any other "\r" is. What follows the last "\n" is a line only if
// it is not empty, so "a\n" is one line and "" none.
class LineCutter {
 public:
  explicit LineCutter(std::string_view text) : rest_(text) {}

  // The next line; nullopt after the last.
  std::optional<std::string_view> next();

 private:
  std::string_view rest_;
};

// Empty, or only Unicode white space (tab, carriage return, no-break space...).
bool is_blank(std::string_view line);

// Inline: the per-line work of the command.

inline std::optional<std::string_view> LineCutter::next() {
  if (rest_.empty()) return std::nullopt;
  const std::size_t end = rest_.find('\n');
  if (end == std::string_view::npos) {
    const std::string_view line = rest_;
    rest_ = {};
    return line;
  }
  std::string_view line = rest_.substr(0, end);
  rest_.remove_prefix(end + 1);
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

inline bool is_blank(std::string_view line) {
  return trim_white_space(line).empty();
}

}  // namespace hexlore

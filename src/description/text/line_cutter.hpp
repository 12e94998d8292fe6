// Cutting a text into lines, as views into it: for the lines of a file of pairs and for the
// lines of a table cell alike.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace silkmap::parsers {

// A line ends at "\n"; a "\r" just before that "\n" is not part of the line, any other "\r"
// is. What follows the last "\n" is a line only if it is not empty, so "a\n" is one line
// and "" none.
class LineCutter {
 public:
  explicit LineCutter(std::string_view text) : rest_(text) {}

  // The next line; nullopt after the last.
  std::optional<std::string_view> next() {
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

 private:
  std::string_view rest_;
};

}  // namespace silkmap::parsers

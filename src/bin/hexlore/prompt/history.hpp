// The lines entered at the prompt, oldest first, in this session and earlier ones: what Up,
// Down and Ctrl-R walk through. Keeps no blank line, no line that repeats the newest, no
// line the editor could not hold or that is longer than a line ever needs, no line with a
// control character (a register's name that Tab completed may hold one, and a file written
// by another program anything), and only the newest `limit` lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace hexlore {

inline constexpr std::size_t kHistoryLimit = 1000;

// The longest line kept, in bytes; a pair or a register's name and a value is far shorter.
// Reading the history back never costs more than kHistoryLimit lines of this length.
inline constexpr std::size_t kHistoryLineLimit = 4096;

class History {
 public:
  explicit History(std::vector<std::string> lines = {}, std::size_t limit = kHistoryLimit);

  const std::vector<std::string>& lines() const { return lines_; }

  // Whether `line` is one to keep: it holds more than blanks, no control character, is UTF-8
  // and no longer than kHistoryLineLimit, and is not the newest line.
  bool keeps(std::string_view line) const;

  // Adds `line` when it is one to keep, dropping the oldest beyond the limit; says whether it
  // was added.
  bool add(std::string_view line);

 private:
  void trim();

  std::vector<std::string> lines_;
  std::size_t limit_;
};

}  // namespace hexlore

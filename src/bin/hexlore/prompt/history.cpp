/*
 * Lines read at the start and lines added later pass the same test, keeps(), and then the same
 * trim().
 */
#include "prompt/history.hpp"

#include <algorithm>

#include "description/text/control_text.hpp"
#include "description/text/utf8.hpp"

namespace hexlore {

History::History(std::vector<std::string> lines, std::size_t limit) : limit_(limit) {
  // A file written by hand or by another program may hold anything.
  for (std::string& line : lines) {
    // Each line is compared with the last one kept, so a run of equal lines leaves one, even with
    // refused lines between them.
    if (keeps(line)) lines_.push_back(std::move(line));
  }
  trim();
}

bool History::keeps(std::string_view line) const {
  const bool blank = std::all_of(line.begin(), line.end(), [](char c) { return c == ' '; });
  return !blank && line.size() <= kHistoryLineLimit &&
         !silkmap::parsers::has_control_characters(line) && silkmap::parsers::is_valid_utf8(line) &&
         (lines_.empty() || lines_.back() != line);
}

bool History::add(std::string_view line) {
  if (!keeps(line)) return false;
  lines_.emplace_back(line);
  trim();
  return true;
}

void History::trim() {
  // Without this return, the subtraction below would reach before the first line.
  if (lines_.size() <= limit_) return;
  lines_.erase(lines_.begin(), lines_.end() - static_cast<std::ptrdiff_t>(limit_));
}

}  // namespace hexlore

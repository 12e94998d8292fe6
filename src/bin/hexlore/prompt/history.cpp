#include "prompt/history.hpp"

#include <algorithm>

namespace hexlore {

History::History(std::vector<std::string> lines, std::size_t limit)
    : lines_(std::move(lines)), limit_(limit) {
  trim();
}

bool History::keeps(std::string_view line) const {
  const bool blank = std::all_of(line.begin(), line.end(), [](char c) { return c == ' '; });
  const bool breaks = line.find_first_of("\r\n") != std::string_view::npos;
  return !blank && !breaks && (lines_.empty() || lines_.back() != line);
}

bool History::add(std::string_view line) {
  if (!keeps(line)) return false;
  lines_.emplace_back(line);
  trim();
  return true;
}

void History::trim() {
  if (lines_.size() <= limit_) return;
  lines_.erase(lines_.begin(), lines_.end() - static_cast<std::ptrdiff_t>(limit_));
}

}  // namespace hexlore

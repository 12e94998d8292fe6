#include "modes/pair_lines.hpp"

namespace hexlore {

bool PairLines::read_one() {
  for (auto line = lines_.next(); line; line = lines_.next()) {
    const std::uint64_t number = line_number_++;
    if (is_unicode_blank(*line)) continue;
    PairLine& slot = window_[(first_ + count_) % window_.size()];
    slot.number = number;
    slot.text = *line;
    slot.pair = parse_addr_val(*line);
    ++count_;
    entered_ = &slot;
    return true;
  }
  return false;
}

const PairLine* PairLines::next() {
  // A window that holds lines had its first handed out by the call before.
  if (count_ != 0) {
    first_ = (first_ + 1) % window_.size();
    --count_;
  }
  entered_ = nullptr;
  while (count_ < window_size_ && read_one()) {
  }
  return count_ != 0 ? &window_[first_] : nullptr;
}

}  // namespace hexlore

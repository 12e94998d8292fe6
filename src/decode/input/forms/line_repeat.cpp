#include "decode/input/forms/line_repeat.hpp"

#include <algorithm>

namespace hexlore {

namespace {

using silkmap::parsers::fail;

// A repeat is laid out this many lines at a time.
constexpr std::size_t kBatchLines = 256;

}  // namespace

void LineRepeat::saw(Word offset, std::span<const std::uint8_t> bytes) {
  count_ = std::min(bytes.size(), line_.size());
  std::copy_n(bytes.begin(), count_, line_.begin());
  offset_ = offset;
}

LineResult LineRepeat::star(std::string_view form_name) {
  if (count_ == 0 || repeating_) return misfit(form_name);
  repeating_ = true;
  return {};
}

Result<void> LineRepeat::end(Word until, DumpSink& sink) {
  if (!repeating_) return {};
  repeating_ = false;
  const Word from = offset_ + count_;
  if (until < from || (until - from) % count_ != 0) {
    return fail("the repeat does not end at a whole line after the one it repeats");
  }
  const auto line = std::span<const std::uint8_t>(line_.data(), count_);
  if (batch_.size() != count_ * kBatchLines ||
      !std::equal(line.begin(), line.end(), batch_.begin())) {
    batch_.resize(count_ * kBatchLines);
    for (std::size_t i = 0; i < batch_.size(); ++i) batch_[i] = line_[i % count_];
  }
  for (Word at = from; at < until;) {
    const auto take = static_cast<std::size_t>(std::min<Word>(until - at, batch_.size()));
    if (Result<void> put = sink.bytes(at, std::span<const std::uint8_t>(batch_.data(), take));
        !put) {
      return put;
    }
    at += take;
  }
  return {};
}

Result<void> LineRepeat::finish() const {
  if (repeating_) return fail("a line \"*\" with no offset after it to end the repeat");
  return {};
}

}  // namespace hexlore

/*
 * Keeps a copy of the last line read and turns a "*" into one repeat() call on the sink; for each
 * new line end() must run before saw(), since end() works from the line still kept.
 */
#include "decode/input/forms/line_repeat.hpp"

#include <algorithm>

namespace hexlore {

namespace {

using silkmap::parsers::fail;

constexpr Word kLastAddress = ~Word{0};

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
  // The line was read, so it ends at 2^64 - 1 at the latest.
  if (offset_ + (count_ - 1) == kLastAddress) return fail("its addresses pass 2^64");
  // With 16 bytes at 0x10, a "*" and then offset 0x40, from is 0x20 and the remaining 0x20 bytes
  // are two whole lines, handed on as 0x20 to 0x3f.
  const Word from = offset_ + count_;
  if (until < from || (until - from) % count_ != 0) {
    return fail("the repeat does not end at a whole line after the one it repeats");
  }
  if (until == from) return {};
  return sink.repeat(from, until - 1, std::span<const std::uint8_t>(line_.data(), count_));
}

Result<void> LineRepeat::finish() const {
  if (repeating_) return fail("a line \"*\" with no offset after it to end the repeat");
  return {};
}

}  // namespace hexlore

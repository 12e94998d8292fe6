// The "*" line of the hex dumps (hexdump -C, and xxd -a for lines of zeros): the line before
// it stands again for every line up to the offset of the line after it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "decode/input/dump_form.hpp"

namespace hexlore {

class LineRepeat {
 public:
  // The bytes of a line as read, the one a "*" after it would repeat (at most 256).
  void saw(Word offset, std::span<const std::uint8_t> bytes);
  // A line "*"; the reason it is refused when no line stands before it or one came already.
  LineResult star(std::string_view form_name);
  // The offset of the line after a "*", up to which the repeat runs; nothing when there is
  // no repeat to end.
  Result<void> end(Word until, DumpSink& sink);
  // The end of the dump: a repeat with no line after it has no end.
  Result<void> finish() const;

 private:
  std::array<std::uint8_t, 256> line_{};
  std::size_t count_ = 0;
  Word offset_ = 0;
  bool repeating_ = false;
  std::vector<std::uint8_t> batch_;  // the line again and again, laid out a batch at a time
};

}  // namespace hexlore

// The "*" line of the hex dumps (hexdump -C, and xxd -a for lines of zeros): the line before
// it stands again for every line up to the offset of the line after it. The repeat is handed
// on as the line and where it repeats, never laid out byte by byte, so that three lines of
// text that stand for 4 GiB cost three lines.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "decode/input/dump_form.hpp"

namespace hexlore {

class LineRepeat {
 public:
  // The bytes of a line as read, the one a "*" after it would repeat (at most 256).
  void saw(Word offset, std::span<const std::uint8_t> bytes);
  // A line "*"; the reason it is refused when no line stands before it or one came already.
  LineResult star(std::string_view form_name);
  // The offset of the line after a "*", up to which the repeat runs; nothing when there is
  // no repeat to end. A repeat of the line that ends at 2^64 - 1 would run past 2^64: an
  // error, never a wrap to address 0.
  Result<void> end(Word until, DumpSink& sink);
  // The end of the dump: a repeat with no line after it has no end.
  Result<void> finish() const;

 private:
  std::array<std::uint8_t, 256> line_{};
  std::size_t count_ = 0;
  Word offset_ = 0;
  bool repeating_ = false;
};

}  // namespace hexlore

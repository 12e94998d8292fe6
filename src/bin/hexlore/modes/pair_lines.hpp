// The lines of a file of pairs as `parse` goes through them: blank lines passed over, every
// other line parsed, and a few lines read ahead of the one handed out, so that the pairs still
// to come can be announced to the decoder before their turn.
//
// The window is there for the prefetcher, which cannot be told a pair without it: with
// neither, a parse of a million pairs takes 1.28 to 1.38 times as long on the 100 MB generated
// description, 0.94 to 1.03 times on stm32n657 (bench/run-bench).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "decode/decode.hpp"
#include "decode/input/pair.hpp"
#include "modes/text_lines.hpp"

namespace hexlore {

struct PairLine {
  std::uint64_t number = 0;  // counted from 0, blank lines included
  std::string_view text;
  Result<AddrVal> pair;
};

class PairLines {
 public:
  // How many lines are read ahead of the one handed out.
  static constexpr std::size_t kAhead = Decoder::kLookAhead;

  // `ahead`: how many lines are read ahead, kAhead at most (0 for none).
  explicit PairLines(std::string_view text, std::size_t ahead = kAhead)
      : lines_(text), window_size_(std::min(ahead, kAhead) + 1) {}

  // The next line that is not blank; nullptr after the last. It stays valid until the next
  // call.
  const PairLine* next();

  // The line read by the last next(), kAhead lines after the one it handed out; nullptr
  // when that call read none (near the end of the text).
  const PairLine* entered() const { return entered_; }

 private:
  // Reads the next line that is not blank into the window; false at the end of the text.
  bool read_one();

  LineCutter lines_;
  std::uint64_t line_number_ = 0;
  std::array<PairLine, kAhead + 1> window_;
  std::size_t window_size_;  // lines held at most: the one handed out and those read ahead
  std::size_t first_ = 0;    // where in window_ the line to hand out next is
  std::size_t count_ = 0;    // lines in the window, the first of them handed out last
  const PairLine* entered_ = nullptr;
};

}  // namespace hexlore

// The small pieces the readers of trace lines take a line apart with: its words, hexadecimal
// numbers with or without "0x", decimal counts and seconds. Each refuses text that is not
// wholly of its kind, without building an error text, so that a line of another form costs
// no allocation.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "decode/word/register_word.hpp"

namespace hexlore::trace_scan {

// The words of a line, split at blanks and tabs.
class Words {
 public:
  explicit Words(std::string_view text) : rest_(text) {}

  // The next word; empty once there is none.
  std::string_view next();
  // What is left after the words handed out, its leading blanks skipped.
  std::string_view rest();

 private:
  std::string_view rest_;
};

// Hexadecimal digits, after "0x" or "0X" when `prefix` allows or demands it.
enum class HexPrefix : std::uint8_t { Optional, Required, None };
std::optional<Word> hex_number(std::string_view text, HexPrefix prefix = HexPrefix::Optional);

// Decimal digits.
std::optional<Word> decimal_number(std::string_view text);

// Digits, then a point and digits, or digits alone: seconds as the logs write them.
bool is_seconds(std::string_view text);

// `text` after `prefix`, or nothing when it does not start with it.
std::optional<std::string_view> after(std::string_view text, std::string_view prefix);

}  // namespace hexlore::trace_scan

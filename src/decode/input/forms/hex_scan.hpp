// Reading hexadecimal text a piece at a time, as the line-based dump forms are written: runs
// of digits, single bytes and expected punctuation, each step moving past what it read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "description/text/hex_digit.hpp"

namespace hexlore {

using silkmap::parsers::hex_byte_value;
using silkmap::parsers::hex_digit_value;

class HexScan {
 public:
  explicit HexScan(std::string_view text) : rest_(text) {}

  bool done() const { return rest_.empty(); }
  std::string_view rest() const { return rest_; }
  char peek() const { return rest_.empty() ? '\0' : rest_.front(); }

  // Moves past `text` when the rest starts with it.
  bool skip(std::string_view text) {
    if (!rest_.starts_with(text)) return false;
    rest_.remove_prefix(text.size());
    return true;
  }

  // How many hexadecimal digits the rest starts with.
  std::size_t digits_ahead() const {
    std::size_t count = 0;
    while (count < rest_.size() && is_digit(rest_[count])) ++count;
    return count;
  }

  // The value of the next `count` digits (at most 16), which the caller has seen are there.
  std::uint64_t take(std::size_t count) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
      value =
          value << 4 | static_cast<unsigned>(hex_digit_value(static_cast<unsigned char>(rest_[i])));
    }
    rest_.remove_prefix(count);
    return value;
  }

  // Two digits as a byte; false, with nothing read, when they are not there.
  bool byte(std::uint8_t& into) {
    if (rest_.size() < 2) return false;
    const int value = hex_byte_value(rest_.data());
    if (value < 0) return false;
    into = static_cast<std::uint8_t>(value);
    rest_.remove_prefix(2);
    return true;
  }

  // A run of 1 to 16 digits; false when there are none or more than 16.
  bool number(std::uint64_t& into, std::size_t& digits) {
    digits = digits_ahead();
    if (digits == 0 || digits > 16) return false;
    into = take(digits);
    return true;
  }

 private:
  static bool is_digit(char c) { return hex_digit_value(static_cast<unsigned char>(c)) >= 0; }

  std::string_view rest_;
};

}  // namespace hexlore

// Numbers as the user sees them, in the views and in the messages of the model, the readers
// and the modes alike, written straight into a small buffer without format parsing: "0x" and
// hexadecimal digits (padded to eight, or without leading zeros) and decimal numbers.
#pragma once

#include <bit>
#include <cstdint>
#include <string_view>

#include "description/text/hex_digit.hpp"

namespace hexlore {

class NumberText {
 public:
  // "0x" and at least eight lower-case digits, as addresses and register values are shown.
  static NumberText padded_hex(std::uint64_t number) { return hex(number, 8); }
  // "0x" and the digits without leading zeros ("0x0", "0x1f"), as field values are shown.
  static NumberText short_hex(std::uint64_t number) { return hex(number, 1); }
  static NumberText decimal(std::uint64_t number) {
    NumberText text;
    char* end = text.bytes_ + sizeof text.bytes_;
    char* at = end;
    do {
      *--at = static_cast<char>('0' + number % 10);
      number /= 10;
    } while (number != 0);
    text.start_ = static_cast<std::uint8_t>(at - text.bytes_);
    return text;
  }

  std::string_view view() const {
    return {bytes_ + start_, static_cast<std::size_t>(sizeof bytes_ - start_)};
  }
  operator std::string_view() const { return view(); }  // NOLINT: used as a text

 private:
  static NumberText hex(std::uint64_t number, unsigned min_digits) {
    const unsigned significant =
        number == 0 ? 1 : (67u - static_cast<unsigned>(std::countl_zero(number))) / 4;
    const unsigned count = significant > min_digits ? significant : min_digits;
    NumberText text;
    char* at = text.bytes_ + sizeof text.bytes_;
    for (unsigned i = 0; i < count; ++i, number >>= 4)
      *--at = silkmap::parsers::kLowerHexDigits[number & 0xf];
    *--at = 'x';
    *--at = '0';
    text.start_ = static_cast<std::uint8_t>(at - text.bytes_);
    return text;
  }

  char bytes_[20];  // "0x" and sixteen digits, or twenty decimal digits
  std::uint8_t start_ = 0;
};

}  // namespace hexlore

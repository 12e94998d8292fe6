// Hexadecimal digits both ways, for every reader and writer of hexadecimal text: the JSON
// reader's "\u" escapes, the numbers of the tool, the lines of the dumps, the debug server's
// packets, the printed values and escapes.
#pragma once

#include <array>
#include <cstdint>

namespace silkmap::parsers {

// The value of each byte as a digit, -1 for the others: one load instead of the comparisons,
// for lines read by the million.
inline constexpr std::array<std::int8_t, 256> kHexDigitValues = [] {
  std::array<std::int8_t, 256> values{};
  for (unsigned c = 0; c < values.size(); ++c) {
    int value = -1;
    if (c >= '0' && c <= '9') value = static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f') value = static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') value = static_cast<int>(c - 'A' + 10);
    values[c] = static_cast<std::int8_t>(value);
  }
  return values;
}();

// 0 to 15 for "0" to "9", "a" to "f" and "A" to "F"; -1 for any other byte. As unsigned, -1
// lies above every base, so `static_cast<unsigned>(value) < base` asks for a digit of a base.
constexpr int hex_digit_value(unsigned char c) {
  return kHexDigitValues[c];
}

// The byte written as the two digits at `at`, or -1 when either is no digit.
constexpr int hex_byte_value(const char* at) {
  const int high = hex_digit_value(static_cast<unsigned char>(at[0]));
  const int low = hex_digit_value(static_cast<unsigned char>(at[1]));
  return (high | low) < 0 ? -1 : high << 4 | low;
}

// The digit of each value 0 to 15.
inline constexpr char kLowerHexDigits[] = "0123456789abcdef";
inline constexpr char kUpperHexDigits[] = "0123456789ABCDEF";

}  // namespace silkmap::parsers

// Hexadecimal digits both ways, for every reader and writer of hexadecimal text: the JSON
// reader's "\u" escapes, the numbers of the tool, the printed values and escapes.
#pragma once

namespace silkmap::parsers {

// 0 to 15 for "0" to "9", "a" to "f" and "A" to "F"; -1 for any other byte.
constexpr int hex_digit_value(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The digit of each value 0 to 15.
inline constexpr char kLowerHexDigits[] = "0123456789abcdef";
inline constexpr char kUpperHexDigits[] = "0123456789ABCDEF";

}  // namespace silkmap::parsers

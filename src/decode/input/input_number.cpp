/*
 * Numbers are read by the shared digits reader after one leading "+" is dropped, and parse_digits
 * turns a fault into its fixed message.
 */
#include "decode/input/input_number.hpp"

#include <string>

namespace hexlore {

DigitsReading read_number_digits(std::string_view text, unsigned base) {
  // A lone "+" is a bad digit rather than an empty number.
  if (text.size() > 1 && text.front() == '+') text.remove_prefix(1);
  // Reached by "++" too, since its first sign is dropped above; "+5" goes on to the reader as "5".
  if (text == "+") return {0, DigitsFault::InvalidDigit};
  return silkmap::parsers::read_digits(text, base, silkmap::parsers::OnOverflow::Stop);
}

std::string_view digits_fault_reason(DigitsFault fault) {
  switch (fault) {
    case DigitsFault::None:
      return {};
    case DigitsFault::Empty:
      return "cannot parse integer from empty string";
    case DigitsFault::InvalidDigit:
      return "invalid digit found in string";
    case DigitsFault::Overflow:
      return "number too large to fit in target type";
  }
  return {};
}

silkmap::parsers::Result<std::uint64_t> parse_digits(std::string_view text, unsigned base) {
  const DigitsReading reading = read_number_digits(text, base);
  // The value counts only without a fault, so a failed reading hands its reason on and its value
  // is dropped.
  if (reading.fault != DigitsFault::None) {
    return silkmap::parsers::fail(std::string(digits_fault_reason(reading.fault)));
  }
  return reading.value;
}

}  // namespace hexlore

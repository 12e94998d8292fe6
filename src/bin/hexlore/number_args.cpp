/*
 * Turns argument text into numbers, the whole text or nothing: whole numbers go through
 * parse_digits, seconds through std::from_chars.
 */
#include "number_args.hpp"

#include <charconv>
#include <system_error>

#include "decode/input/input_number.hpp"

namespace hexlore {

using silkmap::parsers::Result;

Result<std::uint64_t> parse_number_arg(std::string_view text) {
  // The size test comes first, so that text[0] and text[1] exist. "0x1f" passes on "1f" in base
  // 16, while "010" is decimal ten.
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    return parse_digits(text.substr(2), 16);
  }
  return parse_digits(text, 10);
}

Result<std::chrono::nanoseconds> parse_seconds_arg(std::string_view text) {
  double seconds = 0;
  const auto [end, problem] =
      std::from_chars(text.data(), text.data() + text.size(), seconds, std::chars_format::fixed);
  // The fixed format takes no exponent: "1e3" stops at the "e", and the end test refuses it.
  if (text.empty() || problem != std::errc() || end != text.data() + text.size()) {
    return silkmap::parsers::fail("expected a number of seconds, such as 5 or 0.5");
  }
  // A day is long enough for any answer, and keeps the count of nanoseconds in range.
  if (!(seconds > 0) || seconds > 86400) {
    // NaN is refused here too, as no comparison with it holds.
    return silkmap::parsers::fail("the seconds must be more than 0 and at most 86400");
  }
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
      std::chrono::duration<double>(seconds));
}

Result<std::uint64_t> parse_decimal_arg(std::string_view text) {
  return parse_digits(text, 10);
}

}  // namespace hexlore

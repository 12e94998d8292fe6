/*
 * Cuts words off the front of a line and checks numbers, prefixes and times, answering with
 * nothing or false on a mismatch; the views handed out point into the caller's text, which must
 * outlive them.
 */
#include "decode/trace/trace_scan.hpp"

#include "description/text/digits.hpp"

namespace hexlore::trace_scan {

namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

bool all_digits(std::string_view text) {
  // Empty text is refused first, since its count of zero digits would equal its size.
  return !text.empty() && silkmap::parsers::leading_digit_count(text, 10) == text.size();
}

// Digits of `base` and nothing else, below 2^64: no sign, no blank.
std::optional<Word> whole_number(std::string_view text, unsigned base) {
  const silkmap::parsers::DigitsReading reading = silkmap::parsers::read_digits(text, base);
  if (reading.fault != silkmap::parsers::DigitsFault::None) return std::nullopt;
  return reading.value;
}

}  // namespace

std::string_view Words::next() {
  std::size_t start = 0;
  while (start < rest_.size() && is_blank(rest_[start])) ++start;
  std::size_t end = start;
  while (end < rest_.size() && !is_blank(rest_[end])) ++end;
  const std::string_view word = rest_.substr(start, end - start);
  // The blank after the word stays in rest_, for the next call or rest() to skip.
  rest_.remove_prefix(end);
  return word;
}

std::string_view Words::rest() {
  while (!rest_.empty() && is_blank(rest_.front())) rest_.remove_prefix(1);
  return rest_;
}

std::optional<Word> hex_number(std::string_view text, HexPrefix prefix) {
  // A bare "0x" does not count as prefixed: unless a prefix is required, its x goes on to the
  // digit check and fails there.
  const bool prefixed = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  if (prefixed && prefix == HexPrefix::None) return std::nullopt;
  if (!prefixed && prefix == HexPrefix::Required) return std::nullopt;
  if (prefixed) text.remove_prefix(2);
  return whole_number(text, 16);
}

std::optional<Word> decimal_number(std::string_view text) {
  return whole_number(text, 10);
}

bool is_seconds(std::string_view text) {
  const std::size_t point = text.find('.');
  if (point == std::string_view::npos) return all_digits(text);
  // "12.5" passes; "12." and ".5" fail for an empty side, "1.2.3" for the second point.
  return all_digits(text.substr(0, point)) && all_digits(text.substr(point + 1));
}

std::optional<std::string_view> after(std::string_view text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return std::nullopt;
  return text.substr(prefix.size());
}

}  // namespace hexlore::trace_scan

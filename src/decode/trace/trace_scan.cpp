#include "decode/trace/trace_scan.hpp"

#include <charconv>

namespace hexlore::trace_scan {

namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

bool all_digits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::optional<Word> whole_number(std::string_view text, int base) {
  Word value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, base);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

}  // namespace

std::string_view Words::next() {
  std::size_t start = 0;
  while (start < rest_.size() && is_blank(rest_[start])) ++start;
  std::size_t end = start;
  while (end < rest_.size() && !is_blank(rest_[end])) ++end;
  const std::string_view word = rest_.substr(start, end - start);
  rest_.remove_prefix(end);
  return word;
}

std::string_view Words::rest() {
  while (!rest_.empty() && is_blank(rest_.front())) rest_.remove_prefix(1);
  return rest_;
}

std::optional<Word> hex_number(std::string_view text, HexPrefix prefix) {
  const bool prefixed = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  if (prefixed && prefix == HexPrefix::None) return std::nullopt;
  if (!prefixed && prefix == HexPrefix::Required) return std::nullopt;
  if (prefixed) text.remove_prefix(2);
  // from_chars takes no sign, so "-1" and "+1" are refused with the rest.
  return whole_number(text, 16);
}

std::optional<Word> decimal_number(std::string_view text) {
  return whole_number(text, 10);
}

bool is_seconds(std::string_view text) {
  const std::size_t point = text.find('.');
  if (point == std::string_view::npos) return all_digits(text);
  return all_digits(text.substr(0, point)) && all_digits(text.substr(point + 1));
}

std::optional<std::string_view> after(std::string_view text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return std::nullopt;
  return text.substr(prefix.size());
}

}  // namespace hexlore::trace_scan

/*
 * Builds the short pieces of message text as strings of their own, with NumberText writing the
 * digits.
 */
#include "decode/check/check_text.hpp"

#include <bit>

#include "decode/text/number_text.hpp"

namespace hexlore {

std::string bits_text(std::uint64_t mask) {
  // For 0x30 the trailing zeros give 4 and 63 - 58 gives 5, hence "bits 4-5". Gaps in the mask do
  // not show: 0x11 reads "bits 0-4".
  const auto low = static_cast<std::uint64_t>(std::countr_zero(mask));
  const auto high = static_cast<std::uint64_t>(63 - std::countl_zero(mask));
  std::string text(low == high ? "bit " : "bits ");
  text += NumberText::decimal(low).view();
  if (low == high) return text;
  text += '-';
  text += NumberText::decimal(high).view();
  return text;
}

std::string name_text(std::string_view name) {
  return name.empty() ? std::string("\"\"") : std::string(name);
}

std::string register_path_text(std::string_view peripheral, std::string_view reg) {
  return name_text(peripheral) + "." + name_text(reg);
}

std::string count_text(std::uint64_t count, std::string_view noun) {
  std::string text(NumberText::decimal(count).view());
  text += ' ';
  text += noun;
  // Only a count of 1 is singular, so 0 reads "0 bits"; the noun must be one that takes a plain
  // "s".
  if (count != 1) text += 's';
  return text;
}

std::string short_hex_text(std::uint64_t number) {
  return std::string(NumberText::short_hex(number).view());
}

std::string padded_hex_text(std::uint64_t number) {
  return std::string(NumberText::padded_hex(number).view());
}

}  // namespace hexlore

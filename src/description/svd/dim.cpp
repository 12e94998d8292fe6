/*
 * Expands the index list of an SVD array and fits the index texts into element names. One path
 * stores the texts: assign cuts the list at its commas and add_entry writes each entry out. The
 * other, names_in and names_element, only does arithmetic on the ranges, so its cost follows the
 * length of the list and not the element count. Both read an entry through range_of and must go on
 * agreeing on what a range is, or a lookup would miss names that assign makes.
 */
#include "description/svd/dim.hpp"

#include <algorithm>
#include <charconv>
#include <optional>

#include "description/svd/number.hpp"
#include "description/text/digits.hpp"
#include "description/text/trim.hpp"

namespace silkmap::parsers::svd {

namespace {

struct Placeholder {
  std::size_t at = std::string_view::npos;
  std::size_t length = 0;
};

// Most names have none: one look for a `%` tells.
Placeholder find_placeholder(std::string_view name) {
  if (name.find('%') == std::string_view::npos) return {};
  // The bracketed form is tried first because it contains `%s`: the other order would leave the
  // brackets of `CH[%s]` in the name.
  if (const std::size_t at = name.find("[%s]"); at != std::string_view::npos) return {at, 4};
  if (const std::size_t at = name.find("%s"); at != std::string_view::npos) return {at, 2};
  return {};
}

std::optional<std::uint64_t> decimal(std::string_view text) {
  // The largest 19-digit number, 9999999999999999999, is below 2^64, while 20 digits may not be.
  if (text.size() > 19) return std::nullopt;  // fits 64 bits
  const DigitsReading reading = read_digits(text, 10);
  if (reading.fault != DigitsFault::None) return std::nullopt;
  return reading.value;
}

bool is_letter(std::string_view text) {
  return text.size() == 1 &&
         ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'));
}

struct Range {
  bool is_range = false;
  std::uint64_t from = 0;
  std::uint64_t to = 0;
  bool letters = false;
};

// A range entry such as `0-7` or `A-D`; anything else is a name of its own.
Range range_of(std::string_view entry) {
  const std::size_t dash = entry.find('-');
  // A leading dash leaves no lower bound, so the entry is taken as a name.
  if (dash == std::string_view::npos || dash == 0) return {};
  const std::string_view first = trim_xml_space(entry.substr(0, dash));
  const std::string_view last = trim_xml_space(entry.substr(dash + 1));
  const auto from = decimal(first);
  const auto to = decimal(last);
  if (from && to && *from <= *to) return {true, *from, *to, false};
  // Both letters must be of one case, since other characters lie between `Z` and `a`.
  if (is_letter(first) && is_letter(last) && first[0] <= last[0] &&
      (first[0] >= 'a') == (last[0] >= 'a')) {
    return {true, static_cast<std::uint64_t>(first[0]), static_cast<std::uint64_t>(last[0]), true};
  }
  // Reversed or mixed bounds, such as `7-0` or `A-d`, make the whole entry one name.
  return {};
}

std::uint64_t names_in_entry(std::string_view entry) {
  const Range range = range_of(entry);
  if (!range.is_range) return 1;
  const std::uint64_t span = range.to - range.from;
  // Both bounds count, so `0-7` has a span of 7 and 8 names. A full 64-bit span is returned as it
  // is, since adding one would wrap to 0.
  return span == ~std::uint64_t{0} ? span : span + 1;
}

}  // namespace

void DimIndices::add(std::uint64_t index) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, index).ptr;
  add(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void DimIndices::add(std::string_view index) {
  text_ += index;
  // Texts lie end to end without separators: after `10` and `11`, text_ is `1011` and ends_ is 2,
  // 4. Each text starts where the one before it ends.
  ends_.push_back(text_.size());
}

void DimIndices::add_entry(std::string_view entry, std::size_t count) {
  const Range range = range_of(entry);
  if (!range.is_range) {
    add(entry);
    return;
  }
  // Stops at the wanted count or the upper bound, whichever comes first: `2-9` as the first entry
  // with a count of 3 gives 2, 3, 4.
  for (std::uint64_t i = range.from; ends_.size() < count; ++i) {
    if (range.letters) {
      const char c = static_cast<char>(i);
      add(std::string_view(&c, 1));
    } else {
      add(i);
    }
    if (i == range.to) break;
  }
}

std::uint64_t DimIndices::names_in(std::string_view dim_index) {
  std::uint64_t names = 0;
  dim_index = trim_xml_space(dim_index);
  while (!dim_index.empty()) {
    const std::size_t comma = dim_index.find(',');
    const std::uint64_t more = names_in_entry(trim_xml_space(dim_index.substr(0, comma)));
    // Compared with the room left before adding, so the sum stays at the maximum instead of
    // wrapping.
    names = more > ~std::uint64_t{0} - names ? ~std::uint64_t{0} : names + more;
    if (comma == std::string_view::npos) break;
    dim_index.remove_prefix(comma + 1);
  }
  return names;
}

void DimIndices::assign(std::string_view dim_index, std::uint64_t count) {
  const auto kept = static_cast<std::size_t>(count);
  // The size is the count asked for, not the number of texts stored: `A,B` with a count of 4
  // stores two, and operator[] writes `2` and `3` for the rest.
  size_ = kept;
  text_.clear();
  ends_.clear();
  dim_index = trim_xml_space(dim_index);
  while (!dim_index.empty() && ends_.size() < kept) {
    const std::size_t comma = dim_index.find(',');
    add_entry(trim_xml_space(dim_index.substr(0, comma)), kept);
    if (comma == std::string_view::npos) break;
    dim_index.remove_prefix(comma + 1);
  }
}

bool has_placeholder(std::string_view name) {
  return name.find("%s") != std::string_view::npos;
}

NameParts split_at_placeholder(std::string_view name) {
  const Placeholder placeholder = find_placeholder(name);
  if (placeholder.at == std::string_view::npos) return {name, {}};
  return {name.substr(0, placeholder.at), name.substr(placeholder.at + placeholder.length)};
}

void append_plain_name(std::string& out, std::string_view name) {
  const Placeholder placeholder = find_placeholder(name);
  if (placeholder.at == std::string_view::npos) {
    out += name;
    return;
  }
  out += name.substr(0, placeholder.at);
  out += name.substr(placeholder.at + placeholder.length);
}

namespace {

// `text` as the decimal index assign writes: no sign, no leading zero.
std::optional<std::uint64_t> canonical_decimal(std::string_view text) {
  const auto value = decimal(text);
  // `07` reads as 7, but the text made for that element is `7`, so it must not match. A lone `0`
  // is allowed.
  if (!value || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  return value;
}

// Whether one of the first `count` index texts that assign makes of `dim_index` is `index`,
// found without making them.
bool lists_index(std::string_view dim_index, std::uint64_t count, std::string_view index) {
  const auto number = canonical_decimal(index);
  std::uint64_t position = 0;  // of the entry's first element
  dim_index = trim_xml_space(dim_index);
  while (!dim_index.empty() && position < count) {
    const std::size_t comma = dim_index.find(',');
    const std::string_view entry = trim_xml_space(dim_index.substr(0, comma));
    const Range range = range_of(entry);
    if (!range.is_range) {
      if (entry == index) return true;
      ++position;
    } else {
      std::optional<std::uint64_t> at;
      if (range.letters && is_letter(index)) at = static_cast<std::uint64_t>(index[0]);
      if (!range.letters) at = number;
      // The last test drops range elements cut off by the count: in `4-7` with a count of 3, index
      // 7 is 3 places in and is not an element.
      if (at && *at >= range.from && *at <= range.to && *at - range.from < count - position) {
        return true;
      }
      const std::uint64_t span = range.to - range.from;
      // Compared before adding, so that a huge range cannot overflow the position; it stops at the
      // count instead.
      position = span >= count - position ? count : position + span + 1;
    }
    if (comma == std::string_view::npos) break;
    dim_index.remove_prefix(comma + 1);
  }
  // The elements past the entries are named by their decimal index.
  return number && *number >= position && *number < count;
}

}  // namespace

bool names_element(std::string_view name, std::string_view dim_index, std::uint64_t count,
                   std::string_view wanted) {
  const Placeholder placeholder = find_placeholder(name);
  if (placeholder.at == std::string_view::npos) return false;
  const std::string_view before = name.substr(0, placeholder.at);
  const std::string_view after = name.substr(placeholder.at + placeholder.length);
  // The length test keeps the two ends from overlapping: `ABC` starts with `AB` and ends with
  // `BC`, yet is too short for `AB%sBC`, and the subtraction below would wrap.
  if (wanted.size() < before.size() + after.size() || !wanted.starts_with(before) ||
      !wanted.ends_with(after)) {
    return false;
  }
  return lists_index(dim_index, count,
                     wanted.substr(before.size(), wanted.size() - before.size() - after.size()));
}

}  // namespace silkmap::parsers::svd

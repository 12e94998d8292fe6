#include "decode/input/forms/xxd_line.hpp"

#include <algorithm>

#include "decode/input/dump_form.hpp"
#include "decode/input/forms/hex_scan.hpp"
#include "description/text/line_cutter.hpp"

namespace hexlore {

namespace {

// What the text column shows for each byte: printable bytes as themselves, every other as '.'.
constexpr std::array<char, 256> kShown = [] {
  std::array<char, 256> shown{};
  for (std::size_t byte = 0; byte < shown.size(); ++byte) {
    shown[byte] = byte >= 0x20 && byte <= 0x7e ? static_cast<char>(byte) : '.';
  }
  return shown;
}();

// Takes `text` as the line's text column: one that shows the bytes as they are (nearly every
// line of xxd's without -e) is a text column for that alone; any other must be printable.
bool take_text_column(std::string_view text, XxdLine& into) {
  into.text = text;
  bool differs = false;
  for (std::size_t at = 0; at < into.count; ++at) {
    differs |= kShown[into.digits[at]] != text[at];
  }
  into.text_in_digit_order = !differs;
  return into.text_in_digit_order || is_text_column(text);
}

// The line of sixteen bytes that all but the last line of a default dump are: eight groups of
// four digits, each but the last followed by a space, two spaces and the text column. Read by
// position; false when the line is laid out otherwise, to be read by the general rule.
constexpr std::size_t kFullBytes = 16;
constexpr std::size_t kFullLine = 8 * 5 - 1 + 2 + kFullBytes;

bool read_full_line(std::string_view rest, XxdLine& into) {
  if (rest.size() != kFullLine) return false;
  const char* at = rest.data();
  for (std::size_t group = 0; group < 8; ++group, at += 5) {
    const int first = hex_byte_value(at);
    const int second = hex_byte_value(at + 2);
    if ((first | second) < 0 || at[4] != ' ') return false;
    into.digits[2 * group] = static_cast<std::uint8_t>(first);
    into.digits[2 * group + 1] = static_cast<std::uint8_t>(second);
  }
  // The last group is followed by the second space of the two before the text column.
  if (at[0] != ' ') return false;
  into.count = kFullBytes;
  into.group = 2;
  into.last_group = 2;
  into.short_group = ShortGroup::None;
  return take_text_column(rest.substr(kFullLine - kFullBytes), into);
}

// What follows the last group: the space that ends it, the padding of a short line and the
// text column, as long as the bytes are many. The text column's own first characters may be
// spaces.
bool read_text_column(std::string_view tail, XxdLine& into) {
  if (tail.size() < into.count + 2) return false;
  const std::string_view padding = tail.substr(0, tail.size() - into.count);
  if (padding.find_first_not_of(' ') != std::string_view::npos) return false;
  return take_text_column(tail.substr(padding.size()), into);
}

// A group's digits at the start of `scan`, appended to the line's bytes; its bytes, or 0 when
// there is no whole group of digits or there is no room left.
std::size_t read_group(HexScan& scan, XxdLine& into) {
  const std::size_t digits = scan.digits_ahead();
  if (digits == 0 || digits % 2 != 0 || into.count + digits / 2 > into.digits.size()) return 0;
  for (std::uint8_t byte = 0; scan.byte(byte);) {
    into.digits[into.count++] = byte;
    if (scan.digits_ahead() == 0) break;
  }
  return digits / 2;
}

std::size_t spaces_ahead(std::string_view text) {
  const std::size_t end = text.find_first_not_of(' ');
  return end == std::string_view::npos ? text.size() : end;
}

// A last group with fewer bytes than a whole one, which -e lays at the right of the room
// of a whole group: `spaces` before its digits, one of them the space after the group
// before it (none when it is the line's only group).
bool read_right_group(HexScan& scan, std::size_t separator, XxdLine& into) {
  const std::size_t spaces = spaces_ahead(scan.rest());
  if (spaces <= separator) return false;
  HexScan digits(scan.rest().substr(spaces));
  const std::size_t bytes = read_group(digits, into);
  if (bytes == 0) return false;
  const std::size_t room = spaces - separator + 2 * bytes;  // in digits
  if (into.group == 0) {
    if (room % 2 != 0) return false;
    into.group = room / 2;
  }
  if (room != 2 * into.group || bytes >= into.group) return false;
  into.last_group = bytes;
  into.short_group = ShortGroup::Right;
  return read_text_column(digits.rest(), into);
}

// Whether the text column shows the bytes as they lie in memory when the groups are read in
// `order`, group by group. Without a branch per byte: every line is checked, and its bytes are
// as random as memory is.
bool text_shows(const XxdLine& line, GroupOrder order) {
  if (order == GroupOrder::Memory) return line.text_in_digit_order;
  bool differs = false;
  for (std::size_t start = 0; start < line.count; start += line.group) {
    const std::size_t size = std::min(line.group, line.count - start);
    for (std::size_t i = 0; i < size; ++i) {
      differs |= kShown[line.digits[start + (size - 1 - i)]] != line.text[start + i];
    }
  }
  return !differs;
}

GroupOrder other_order(GroupOrder order) {
  return order == GroupOrder::Memory ? GroupOrder::LittleEndian : GroupOrder::Memory;
}

}  // namespace

bool read_xxd_line(std::string_view line, XxdLine& into) {
  HexScan scan(line);
  std::size_t offset_digits = 0;
  if (!scan.number(into.offset, offset_digits) || !scan.skip(": ")) return false;
  if (read_full_line(scan.rest(), into)) return true;
  into.count = 0;
  into.group = 0;
  into.short_group = ShortGroup::None;
  if (scan.peek() == ' ') return read_right_group(scan, 0, into);
  for (;;) {
    const std::size_t bytes = read_group(scan, into);
    if (bytes == 0 || (into.group != 0 && bytes > into.group)) return false;
    const bool whole = into.group == 0 || bytes == into.group;
    if (into.group == 0) into.group = bytes;
    into.last_group = bytes;
    // One space between two groups; more end them.
    if (whole && scan.rest().size() > 1 && scan.rest()[0] == ' ' && scan.rest()[1] != ' ') {
      scan.skip(" ");
      continue;
    }
    if (!whole) into.short_group = ShortGroup::Left;
    if (read_text_column(scan.rest(), into)) return true;
    return whole && read_right_group(scan, 1, into);
  }
}

std::optional<GroupOrder> shown_order(const XxdLine& line) {
  if (line.short_group == ShortGroup::Left) return GroupOrder::Memory;
  if (line.short_group == ShortGroup::Right) return GroupOrder::LittleEndian;
  if (line.group < 2) return std::nullopt;
  const bool memory = text_shows(line, GroupOrder::Memory);
  if (memory == text_shows(line, GroupOrder::LittleEndian)) return std::nullopt;
  return memory ? GroupOrder::Memory : GroupOrder::LittleEndian;
}

bool shows_other_order(const XxdLine& line, GroupOrder order) {
  if (line.short_group != ShortGroup::None) return shown_order(line) != order;
  // Nearly every line agrees with the order it is read in: the other is tried only when not.
  return line.group >= 2 && !text_shows(line, order) && text_shows(line, other_order(order));
}

void memory_bytes(const XxdLine& line, GroupOrder order, std::span<std::uint8_t> into) {
  if (order == GroupOrder::Memory) {
    std::copy_n(line.digits.begin(), line.count, into.begin());
    return;
  }
  for (std::size_t start = 0; start < line.count; start += line.group) {
    const std::size_t size = std::min(line.group, line.count - start);
    std::reverse_copy(line.digits.begin() + static_cast<std::ptrdiff_t>(start),
                      line.digits.begin() + static_cast<std::ptrdiff_t>(start + size),
                      into.begin() + static_cast<std::ptrdiff_t>(start));
  }
}

XxdOrderFinding find_xxd_order(std::string_view text) {
  XxdOrderFinding finding;
  XxdLine line;
  silkmap::parsers::LineCutter lines(text);
  while (const std::optional<std::string_view> next = lines.next()) {
    if (!read_xxd_line(*next, line)) continue;
    finding.widest_group = std::max(finding.widest_group, line.group);
    finding.order = shown_order(line);
    if (finding.order) break;
  }
  return finding;
}

}  // namespace hexlore

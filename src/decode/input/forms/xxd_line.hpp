// One line of an xxd dump, in either of the two layouts xxd writes: groups of bytes in memory
// order (the default), or, with -e, each group a little-endian word written most significant
// byte first. The text itself tells the two apart now and then: -e puts a last group shorter
// than the others at the right of its room instead of the left, and the text column shows the
// bytes in memory order whatever the groups are.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "decode/word/register_word.hpp"

namespace hexlore {

// How the bytes of each group are written: in memory order, or as a little-endian word.
enum class GroupOrder : std::uint8_t { Memory, LittleEndian };

// Where a last group with fewer bytes than the others lies in the room of a whole group.
enum class ShortGroup : std::uint8_t { None, Left, Right };

struct XxdLine {
  Word offset = 0;
  // The bytes in the order their digits are written, group after group.
  std::array<std::uint8_t, 256> digits{};
  std::size_t count = 0;
  std::size_t group = 0;       // the bytes of a whole group
  std::size_t last_group = 0;  // the bytes of the last group
  ShortGroup short_group = ShortGroup::None;
  std::string_view text;  // the text column, a character a byte
  // Whether the text column shows the bytes in the order of their digits.
  bool text_in_digit_order = false;
};

// Reads `line` into `into`; false when it is not a line of bytes of either layout.
bool read_xxd_line(std::string_view line, XxdLine& into);

// The order the line shows its groups in, when it shows one: a short last group by where it
// lies, else the text column when it agrees with the bytes in one order only. A text column
// that agrees with neither (xxd -E shows EBCDIC) shows nothing.
std::optional<GroupOrder> shown_order(const XxdLine& line);

// Whether the line shows its groups in the other order than `order`: what shown_order tells,
// found with the least work for a line that agrees with `order`.
bool shows_other_order(const XxdLine& line, GroupOrder order);

// The line's bytes in memory order, read in `order`, into the first `line.count` of `into`.
void memory_bytes(const XxdLine& line, GroupOrder order, std::span<std::uint8_t> into);

// What the lines of an xxd text show of the order of their groups: the order the first line
// that shows one shows, and the widest group seen up to there.
struct XxdOrderFinding {
  std::optional<GroupOrder> order;
  std::size_t widest_group = 0;
};
XxdOrderFinding find_xxd_order(std::string_view text);

}  // namespace hexlore

#include "rows.hpp"

#include <algorithm>
#include <bit>

namespace hexlore {

namespace {

constexpr std::uint32_t kWordBits = 64;

std::uint32_t top_bit(Word bits) {
  return 63u - static_cast<std::uint32_t>(std::countl_zero(bits));
}
std::uint32_t low_bit(Word bits) {
  return static_cast<std::uint32_t>(std::countr_zero(bits));
}

// Bits `low` to `high` set, for 0 <= low <= high <= 63.
Word bit_range(std::uint32_t high, std::uint32_t low) {
  const Word up_to_high = high == 63 ? ~Word{0} : (Word{1} << (high + 1)) - 1;
  return up_to_high & ~((Word{1} << low) - 1);
}

Row field_row(const Field& field, Word value) {
  const std::uint32_t low = low_bit(field.mask);
  Row row{RowKind::Bits, top_bit(field.mask), low, field.name, (value & field.mask) >> low, {},
          false};
  for (const silkmap::parsers::FieldValue64& named : field.values) {
    if (named.value == row.value) {
      row.meaning = named.name;
      row.has_meaning = true;
      break;
    }
  }
  return row;
}

Row uncovered_row(std::uint32_t high, std::uint32_t low, std::uint32_t width, Word value) {
  const RowKind kind = low >= width ? RowKind::Beyond : RowKind::Reserved;
  Row row{kind, high, low, "?", (value & bit_range(high, low)) >> low, {}, false};
  if (row.value != 0) {
    row.meaning = kind == RowKind::Beyond ? "beyond the register's width" : "reserved bits set";
    row.has_meaning = true;
  }
  return row;
}

// Every maximal run of `uncovered` bits, highest first.
void append_runs(Word uncovered, std::uint32_t width, Word value, std::vector<Row>& rows) {
  while (uncovered != 0) {
    const std::uint32_t high = top_bit(uncovered);
    // The run goes down to just above the highest covered bit below `high`.
    const Word covered_below = ~uncovered & bit_range(high, 0);
    const std::uint32_t low = covered_below == 0 ? 0 : top_bit(covered_below) + 1;
    rows.push_back(uncovered_row(high, low, width, value));
    uncovered &= ~bit_range(high, low);
  }
}

// The runs inside the width and those above it apart, so that no run crosses the width.
void append_uncovered_rows(Word uncovered, std::uint32_t width, Word value,
                           std::vector<Row>& rows) {
  const Word inside = width >= kWordBits ? ~Word{0} : (Word{1} << width) - 1;
  append_runs(uncovered & ~inside, width, value, rows);
  append_runs(uncovered & inside, width, value, rows);
}

bool shown_before(const Row& a, const Row& b) {
  return a.high != b.high ? a.high > b.high : a.low > b.low;
}

}  // namespace

void register_rows(const Register& reg, Word value, std::vector<Row>& rows) {
  rows.clear();
  Word covered = 0;
  for (const Field& field : reg.fields) {
    if (field.mask == 0) continue;
    covered |= field.mask;
    rows.push_back(field_row(field, value));
  }
  const std::uint32_t width = std::min(reg.width, kWordBits);
  Word shown = width == kWordBits ? ~Word{0} : (Word{1} << width) - 1;
  if (const Word reach = value | covered; reach != 0) shown |= bit_range(top_bit(reach), 0);
  append_uncovered_rows(shown & ~covered, width, value, rows);

  // Rows are few; an insertion sort keeps equal rows in description order without the
  // allocation of std::stable_sort.
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const Row row = rows[i];
    std::size_t at = i;
    for (; at > 0 && shown_before(row, rows[at - 1]); --at) rows[at] = rows[at - 1];
    rows[at] = row;
  }
}

std::string_view access_text(silkmap::parsers::RegisterPerm perm) {
  switch (perm) {
    case silkmap::parsers::RegisterPerm::Read:
      return "read-only";
    case silkmap::parsers::RegisterPerm::Write:
      return "write-only";
    case silkmap::parsers::RegisterPerm::ReadWrite:
      return "read-write";
  }
  return "read-write";
}

}  // namespace hexlore

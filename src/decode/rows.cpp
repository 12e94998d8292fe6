#include "decode/rows.hpp"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>
#include <type_traits>

#include "decode/bits.hpp"

namespace hexlore {

namespace {

constexpr std::uint32_t kWordBits = 64;

// Bits `low` to `high` set, for 0 <= low <= high <= 63.
Word bit_range(std::uint32_t high, std::uint32_t low) {
  const Word up_to_high = high == 63 ? ~Word{0} : (Word{1} << (high + 1)) - 1;
  return up_to_high & ~((Word{1} << low) - 1);
}

Row field_row(const Field& field, Word value) {
  const std::uint32_t low = low_bit(field.mask);
  Row row{RowKind::Bits, top_bit(field.mask), low, field.name, (value & field.mask) >> low, {},
          false};
  row.field = &field;
  for (const silkmap::parsers::FieldValue& named : field.values) {
    if (named.value == row.value) {
      row.meaning = named.name;
      row.has_meaning = true;
      row.named = &named;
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

// The field rows, in description order, put highest first. Most descriptions list fields from
// bit 0 upwards or from the top down; the first is reversed at once (no two of them share both
// bits, so nothing is reordered that must keep its order), the second is already in order,
// and anything else takes an insertion sort, which keeps equal rows in description order
// without the allocation of std::stable_sort.
void order_fields(Row* rows, std::size_t count) {
  bool ascending = true;
  for (std::size_t i = 1; i < count && ascending; ++i) {
    ascending = shown_before(rows[i], rows[i - 1]);
  }
  if (ascending) {
    std::reverse(rows, rows + count);
    return;
  }
  for (std::size_t i = 1; i < count; ++i) {
    const Row row = rows[i];
    std::size_t at = i;
    for (; at > 0 && shown_before(row, rows[at - 1]); --at) rows[at] = rows[at - 1];
    rows[at] = row;
  }
}

// The most runs of uncovered bits: every other bit of 64, one more where the width splits one.
constexpr std::size_t kMostRuns = 33;

static_assert(std::is_trivially_copyable_v<Row>);

// `rows` holds the field rows, then the uncovered runs highest first. A run never shares its
// high bit with a field (that bit is uncovered), so merging the two ordered lists gives the
// order of the rows.
void put_in_order(std::vector<Row>& rows, std::size_t field_count) {
  order_fields(rows.data(), field_count);
  const std::size_t run_count = rows.size() - field_count;
  if (run_count == 0) return;
  assert(run_count <= kMostRuns);
  // Raw bytes rather than an array of rows: most registers have a run or two, and 33 rows
  // made afresh for every pair would cost more than the merge.
  alignas(Row) unsigned char run_bytes[sizeof(Row) * kMostRuns];
  std::memcpy(run_bytes, rows.data() + field_count, sizeof(Row) * run_count);
  const Row* runs = std::launder(reinterpret_cast<const Row*>(run_bytes));
  // From the back, the lowest row of either list goes last.
  std::size_t fields_left = field_count;
  std::size_t runs_left = run_count;
  std::size_t to = rows.size();
  while (runs_left > 0) {
    if (fields_left > 0 && shown_before(runs[runs_left - 1], rows[fields_left - 1])) {
      rows[--to] = rows[--fields_left];
    } else {
      rows[--to] = runs[--runs_left];
    }
  }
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
  const std::size_t field_count = rows.size();
  const std::uint32_t width = std::min(reg.width, kWordBits);
  Word shown = width == kWordBits ? ~Word{0} : (Word{1} << width) - 1;
  if (const Word reach = value | covered; reach != 0) shown |= bit_range(top_bit(reach), 0);
  append_uncovered_rows(shown & ~covered, width, value, rows);

  put_in_order(rows, field_count);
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

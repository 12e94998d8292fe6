#include "decode/layout.hpp"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>
#include <type_traits>

#include <fmt/format.h>

#include "decode/bits.hpp"
#include "decode/word/register_word.hpp"
#include "description/diagnostics/log.hpp"

namespace hexlore {

namespace {

// Bits `low` to `high` set, for 0 <= low <= high <= 63.
Word bit_range(std::uint32_t high, std::uint32_t low) {
  return width_mask(high + 1) & ~width_mask(low);
}

// The span of a field, without its meaning: what the table shows.
BitSpan field_span(const Field& field, Word value) {
  const std::uint32_t low = low_bit(field.mask);
  return BitSpan{
      SpanKind::Bits, top_bit(field.mask), low, field.name, (value & field.mask) >> low, {}, false};
}

// Bits `low` to `high` that no field covers.
BitSpan uncovered_span(SpanKind kind, std::uint32_t high, std::uint32_t low, Word value) {
  return BitSpan{kind, high, low, "?", (value & bit_range(high, low)) >> low, {}, false};
}

BitSpan field_row(const Field& field, Word value) {
  BitSpan row = field_span(field, value);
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

BitSpan uncovered_row(std::uint32_t high, std::uint32_t low, std::uint32_t width, Word value) {
  const SpanKind kind = low >= width ? SpanKind::Beyond : SpanKind::Reserved;
  BitSpan row = uncovered_span(kind, high, low, value);
  if (row.value != 0) {
    row.meaning = kind == SpanKind::Beyond ? "beyond the register's width" : "reserved bits set";
    row.has_meaning = true;
  }
  return row;
}

// Every maximal run of `uncovered` bits, highest first.
void append_runs(Word uncovered, std::uint32_t width, Word value, std::vector<BitSpan>& rows) {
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
                           std::vector<BitSpan>& rows) {
  const Word inside = width_mask(width);
  append_runs(uncovered & ~inside, width, value, rows);
  append_runs(uncovered & inside, width, value, rows);
}

bool shown_before(const BitSpan& a, const BitSpan& b) {
  return a.high != b.high ? a.high > b.high : a.low > b.low;
}

// The field rows, in description order, put highest first. Most descriptions list fields from
// bit 0 upwards or from the top down; the first is reversed at once (no two of them share both
// bits, so nothing is reordered that must keep its order), the second is already in order.
// Anything else is sorted stably, so that equal rows keep their description order: by an
// insertion sort for the few fields of a real register, which needs no allocation, and by
// std::stable_sort above that, so that a register of many fields costs n log n, not n².
constexpr std::size_t kMostInsertionSorted = 64;

void order_fields(BitSpan* rows, std::size_t count) {
  bool ascending = true;
  for (std::size_t i = 1; i < count && ascending; ++i) {
    ascending = shown_before(rows[i], rows[i - 1]);
  }
  if (ascending) {
    std::reverse(rows, rows + count);
    return;
  }
  if (count > kMostInsertionSorted) {
    std::stable_sort(rows, rows + count, shown_before);
    return;
  }
  for (std::size_t i = 1; i < count; ++i) {
    const BitSpan row = rows[i];
    std::size_t at = i;
    for (; at > 0 && shown_before(row, rows[at - 1]); --at) rows[at] = rows[at - 1];
    rows[at] = row;
  }
}

// The most runs of uncovered bits: every other bit of 64, one more where the width splits one.
constexpr std::size_t kMostRuns = 33;

static_assert(std::is_trivially_copyable_v<BitSpan>);

// `rows` holds the field rows, then the uncovered runs highest first. A run never shares its
// high bit with a field (that bit is uncovered), so merging the two ordered lists gives the
// order of the rows.
void put_in_order(std::vector<BitSpan>& rows, std::size_t field_count) {
  order_fields(rows.data(), field_count);
  const std::size_t run_count = rows.size() - field_count;
  if (run_count == 0) return;
  assert(run_count <= kMostRuns);
  // Raw bytes rather than an array of rows: most registers have a run or two, and 33 rows
  // made afresh for every pair would cost more than the merge.
  alignas(BitSpan) unsigned char run_bytes[sizeof(BitSpan) * kMostRuns];
  std::memcpy(run_bytes, rows.data() + field_count, sizeof(BitSpan) * run_count);
  const BitSpan* runs = std::launder(reinterpret_cast<const BitSpan*>(run_bytes));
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

void register_rows(const Register& reg, Word value, std::vector<BitSpan>& rows) {
  rows.clear();
  Word covered = 0;
  for (const Field& field : reg.fields) {
    if (field.mask == 0) continue;
    covered |= field.mask;
    rows.push_back(field_row(field, value));
  }
  const std::size_t field_count = rows.size();
  const std::uint32_t width = std::min(reg.width, kWordBits);
  Word shown = width_mask(width);
  if (const Word reach = value | covered; reach != 0) shown |= bit_range(top_bit(reach), 0);
  append_uncovered_rows(shown & ~covered, width, value, rows);

  put_in_order(rows, field_count);
}

void table_columns(const Register& reg, std::span<const Field> run, Word value,
                   std::vector<BitSpan>& columns) {
  columns.clear();
  Word selection = 0;
  for (const Field& field : run) selection |= field.mask;

  Word last_bit = 0;
  for (const Field& field : reg.fields) {
    if (field.mask == 0) continue;
    const unsigned top = top_bit(field.mask);
    if ((selection & (Word{1} << top)) == 0) continue;
    const unsigned low = low_bit(field.mask);

    log::trace("last_bit {:#x}, field {} mask {:#x}", last_bit, field.name, field.mask);
    if (last_bit != 0) {
      // last_bit is the low bit of the field placed before; at 63 at most, so a gap above
      // `top` leaves top <= 61 and every shift below stays under 64.
      const unsigned previous_low = low_bit(last_bit);
      if (previous_low >= top + 2) {
        log::trace("reserved bits before {} // last_bit {:#x}", field.name, last_bit);
        const unsigned gap_low = top + 1;
        const unsigned gap_high = previous_low - 1;
        columns.push_back(uncovered_span(SpanKind::Reserved, gap_high, gap_low, value));
      }
    }
    columns.push_back(field_span(field, value));
    last_bit = Word{1} << low;
  }
}

std::string_view bit_label(const BitSpan& span, BitLabelScratch& scratch) {
  // Digit by digit into the scratch: a label is a few bytes, less than the call that
  // copying a number's text would take.
  const auto put_decimal = [](char* at, std::uint32_t number) {
    char digits[10];
    std::size_t count = 0;
    do {
      digits[count++] = static_cast<char>('0' + number % 10);
      number /= 10;
    } while (number != 0);
    while (count != 0) *at++ = digits[--count];
    return at;
  };
  char* at = put_decimal(scratch.data(), span.high);
  if (span.high != span.low) {
    *at++ = ' ';
    *at++ = '-';
    *at++ = ' ';
    at = put_decimal(at, span.low);
  }
  return std::string_view(scratch.data(), static_cast<std::size_t>(at - scratch.data()));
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

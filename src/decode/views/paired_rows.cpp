#include "decode/views/paired_rows.hpp"

#include <algorithm>
#include <cstdint>

#include "description/width_mask.hpp"

namespace hexlore {

namespace {

// The bits `high` to `low` of `value`, shifted down to bit 0.
Word bits_of(Word value, std::uint32_t high, std::uint32_t low) {
  if (low >= 64) return 0;
  const std::uint32_t count = std::min<std::uint32_t>(high, 63) - low + 1;
  const Word shifted = value >> low;
  return shifted & silkmap::parsers::width_mask(count);
}

// The row of `shape` as `value` shows it, where the rows of `value` alone are `own`.
RowSide side_of(const BitSpan& shape, Word value, const std::vector<BitSpan>& own) {
  // A field's value is its masked bits, which need not lie next to each other: it is taken
  // from the side's own row. Runs without a field are whole runs of bits, and some of them
  // only one value's rows have.
  for (const BitSpan& row : own) {
    if (row.kind == shape.kind && row.high == shape.high && row.low == shape.low &&
        row.name.data() == shape.name.data()) {
      return RowSide{row.value, row.meaning, row.has_meaning};
    }
  }
  return RowSide{bits_of(value, shape.high, shape.low), {}, false};
}

bool differ(const RowSide& before, const BitSpan& after) {
  return before.value != after.value || before.has_meaning != after.has_meaning ||
         before.meaning != after.meaning;
}

}  // namespace

std::span<const PairedRow> PairedRows::pair(const Register& reg, const Change& change) {
  paired_.clear();
  const Word after = change.shown();
  const Word before = change.before.value_or(after);
  register_rows(reg, before | after, rows_);
  register_rows(reg, after, side_rows_);
  for (const BitSpan& shape : rows_) {
    const RowSide now = side_of(shape, after, side_rows_);
    PairedRow& row = paired_.emplace_back();
    row.shape = shape;
    row.shape.value = now.value;
    row.shape.meaning = now.meaning;
    row.shape.has_meaning = now.has_meaning;
  }
  register_rows(reg, before, side_rows_);
  for (PairedRow& row : paired_) {
    row.before = side_of(row.shape, before, side_rows_);
    row.changed = change.both() && differ(row.before, row.shape);
  }
  return paired_;
}

}  // namespace hexlore

#include "decode/columns.hpp"

#include <fmt/format.h>

#include "decode/bits.hpp"
#include "description/diagnostics/log.hpp"

namespace hexlore {

namespace {

// `count` one-bits, for counts 1 to 63 (a gap never spans the whole word).
Word ones(unsigned count) {
  return (Word{1} << count) - 1;
}

}  // namespace

void table_columns(const Register& reg, std::span<const Field> run, Word value,
                   std::vector<FieldColumn>& columns) {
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
        columns.push_back(FieldColumn{ColumnKind::Reserved, gap_high, gap_low, "?",
                                      (value >> gap_low) & ones(gap_high - gap_low + 1)});
      }
    }
    columns.push_back(
        FieldColumn{ColumnKind::Bits, top, low, field.name, (value & field.mask) >> low});
    last_bit = Word{1} << low;
  }
}

std::string_view bit_label(const FieldColumn& column, BitLabelScratch& scratch) {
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
  char* at = put_decimal(scratch.data(), column.high);
  if (column.high != column.low) {
    *at++ = ' ';
    *at++ = '-';
    *at++ = ' ';
    at = put_decimal(at, column.low);
  }
  return std::string_view(scratch.data(), static_cast<std::size_t>(at - scratch.data()));
}

}  // namespace hexlore

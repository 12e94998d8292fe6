// The columns of one decode table: fields and the reserved gaps between them, highest bits
// first.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "decode/address_lookup.hpp"

namespace hexlore {

enum class ColumnKind : std::uint8_t { Bits, Reserved };  // a field's bits, or a reserved gap

struct FieldColumn {
  ColumnKind kind = ColumnKind::Bits;
  std::uint32_t high = 0;
  std::uint32_t low = 0;
  std::string_view name;  // the field's name, "?" for a reserved column
  Word value = 0;
};

// The columns of the table showing `run`, a list of consecutive fields of `reg`, into
// `columns` (cleared first), so that a caller printing many tables can reuse one vector.
void table_columns(const Register& reg, std::span<const Field> run, Word value,
                   std::vector<FieldColumn>& columns);

// "5" for a one-bit column, "15 - 8" otherwise, written into `scratch`, which holds the
// longest label; the view points into it.
using BitLabelScratch = std::array<char, 24>;
std::string_view bit_label(const FieldColumn& column, BitLabelScratch& scratch);

}  // namespace hexlore

// The rows of a register, what the fields and json views show: one row per field, one per run
// of bits that no field covers, each with its bit range, value and meaning.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "decode/address_lookup.hpp"

namespace hexlore {

// A field; a run of bits inside the register's width that no field covers; or such a run
// above the width (only shown when the value or a field reaches there).
enum class RowKind : std::uint8_t { Bits, Reserved, Beyond };

struct Row {
  RowKind kind = RowKind::Bits;
  std::uint32_t high = 0;
  std::uint32_t low = 0;
  std::string_view name;     // the field's name, "?" for the others
  Word value = 0;            // the row's bits of the register value, shifted down to bit 0
  std::string_view meaning;  // a named value, or why reserved bits are worth a look
  bool has_meaning = false;
  const Field* field = nullptr;                         // the field of a Bits row
  const silkmap::parsers::FieldValue* named = nullptr;  // the named value it holds, if any
};

// The rows of `reg` holding `value`, into `rows` (cleared first). The bits shown run from 0
// to the register's width (at most 64), and further up to the highest bit set in the value
// or in a field's mask. Highest bits first; rows of the same high bit by their low bit,
// highest first, then in description order.
void register_rows(const Register& reg, Word value, std::vector<Row>& rows);

// "read-only", "write-only" or "read-write".
std::string_view access_text(silkmap::parsers::RegisterPerm perm);

}  // namespace hexlore

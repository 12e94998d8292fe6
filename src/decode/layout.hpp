// The bit layout of a register holding a value: spans of bits, each a field, a run of bits
// no field covers, or such a run above the register's width, with its bit range and the
// value it holds. The views arrange the same spans two ways: the table takes the columns of a
// run of fields in description order with the gaps between them, the fields and json views
// take the rows of the whole register, highest bits first, with every uncovered run.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "decode/address_lookup.hpp"

namespace hexlore {

// A field; a run of bits inside the register's width that no field covers; or such a run
// above the width (only shown when the value or a field reaches there).
enum class SpanKind : std::uint8_t { Bits, Reserved, Beyond };

struct BitSpan {
  SpanKind kind = SpanKind::Bits;
  std::uint32_t high = 0;
  std::uint32_t low = 0;
  std::string_view name;     // the field's name, "?" for the others
  Word value = 0;            // the span's bits of the register value, shifted down to bit 0
  std::string_view meaning;  // rows only: a named value, or why uncovered bits are worth a look
  bool has_meaning = false;
  const Field* field = nullptr;                         // rows only: the field of a Bits row
  const silkmap::parsers::FieldValue* named = nullptr;  // rows only: the named value it holds
};

// The rows of `reg` holding `value`, into `rows` (cleared first). The bits shown run from 0
// to the register's width (at most 64), and further up to the highest bit set in the value
// or in a field's mask. Highest bits first; rows of the same high bit by their low bit,
// highest first, then in description order.
void register_rows(const Register& reg, Word value, std::vector<BitSpan>& rows);

// The columns of the table showing `run`, a list of consecutive fields of `reg`, into
// `columns` (cleared first), so that a caller printing many tables can reuse one vector: the
// fields whose top bit the run covers, in description order, and a Reserved column wherever
// a field ends two bits or more above the one placed before it.
void table_columns(const Register& reg, std::span<const Field> run, Word value,
                   std::vector<BitSpan>& columns);

// "5" for a one-bit span, "15 - 8" otherwise, written into `scratch`, which holds the
// longest label; the view points into it.
using BitLabelScratch = std::array<char, 24>;
std::string_view bit_label(const BitSpan& span, BitLabelScratch& scratch);

// "read-only", "write-only" or "read-write".
std::string_view access_text(silkmap::parsers::RegisterPerm perm);

}  // namespace hexlore

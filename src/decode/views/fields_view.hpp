// The fields view of a decoded register: the header line, a line with the peripheral, the
// access, the width and the reset value, then one aligned line per row (layout.hpp) with its
// bits, name, value and meaning, and the field's access where it differs from the register's,
// and a closing empty line. With one value, the other
// registers at the address and, when asked for, the descriptions follow the header; with two,
// each changed row shows "before → after" of its value and its meaning.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "decode/layout.hpp"
#include "decode/printer.hpp"
#include "decode/shared_addresses.hpp"
#include "decode/text/control_escape.hpp"
#include "decode/views/aligned_rows.hpp"
#include "decode/views/paired_rows.hpp"
#include "description/descriptions.hpp"

namespace hexlore {

// The line under the header: "  TIMER0 · read-write · 32-bit · reset 0x00000000".
void append_register_details(std::string& out, const Located& found, ControlEscaper& escape);

class FieldsView final : public View {
 public:
  // The other registers at an address are looked for among `peripherals`.
  explicit FieldsView(std::span<const Peripheral> peripherals) : others_(peripherals) {}

  // The page's descriptions are wrapped to the width budget, asked for only when there are
  // descriptions to show.
  Result<void> print(const Located& found, Word value, Page& page) override;
  Result<void> print(const Located& found, const Change& change, Page& page) override;

 private:
  // "  also at 0x…: A.X and B.Y", when other registers share the address.
  void append_others(std::string& out, const Located& found, ControlEscaper& escape);
  void add_change_row(const Register& reg, const PairedRow& row, bool styled,
                      ControlEscaper& escape);
  // A changed row's meaning: "before → after" where it changed, else the one there is; empty
  // for none.
  std::string_view change_meaning(const PairedRow& row, ControlEscaper& escape);

  OthersAtAddress others_;
  std::vector<std::string> other_names_;
  std::vector<BitSpan> rows_;
  PairedRows paired_;
  AlignedRows aligned_;
  // "before → after" of a changed row's value and of its meaning.
  std::string value_scratch_, meaning_scratch_;
};

}  // namespace hexlore

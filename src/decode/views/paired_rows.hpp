// The rows (layout.hpp) of a register with two values, as the fields and json views show
// them: every row that either value has, each with the value of its bits and the meaning on
// both sides.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "decode/changes.hpp"
#include "decode/layout.hpp"

namespace hexlore {

struct RowSide {
  Word value = 0;
  std::string_view meaning;
  bool has_meaning = false;
};

struct PairedRow {
  BitSpan shape;         // with the after side's value and meaning
  RowSide before;        // the after side again when the change has one value only
  bool changed = false;  // both values are there and the row's value or meaning differs
};

class PairedRows {
 public:
  // The rows of `reg` with `change`, valid until the next call.
  std::span<const PairedRow> pair(const Register& reg, const Change& change);

 private:
  std::vector<BitSpan> rows_;       // of both values together
  std::vector<BitSpan> side_rows_;  // of one value, the after and then the before
  std::vector<PairedRow> paired_;
};

}  // namespace hexlore

// A register with two values, before and after, and the registers that two lists of register
// values differ in: what diff shows of two dumps, and what a write or a watch of a running
// chip changes.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "decode/address_lookup.hpp"
#include "decode/input/pair.hpp"

namespace hexlore {

// The two values of a register; one of them may be missing (a register in one list only),
// never both.
struct Change {
  std::optional<Word> before;
  std::optional<Word> after;

  // The value the views show as the register's own: the after value when there is one.
  Word shown() const { return after ? *after : *before; }
  bool both() const { return before && after; }

  friend bool operator==(const Change&, const Change&) = default;
};

struct RegisterChange {
  Word address = 0;
  Change change;

  friend bool operator==(const RegisterChange&, const RegisterChange&) = default;
};

struct Changes {
  std::vector<RegisterChange> differing;  // in address order
  std::size_t equal = 0;                  // registers both lists give the same value
};

// Compares two lists of register values, each in address order with an address at most once:
// the registers whose values differ, and those of one list only with nothing on the other
// side.
Changes find_changes(std::span<const AddrVal> before, std::span<const AddrVal> after);

}  // namespace hexlore

// One register shown with two values, before and after: what changed between two dumps, and
// what a write or a watch of a running chip changes. Every view of a decoded register has
// its counterpart here, built from the same rows, columns, table and header: the json
// object with "before" and "after" (and, in each changed row, "before" and
// "meaning_before"), the fields view with "before → after" in each changed row, and the
// table with a second value row of the before values. Changed values stand out: styled when
// the cells are, else marked with "*".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "decode/changes.hpp"
#include "decode/layout.hpp"
#include "decode/views/control_escape.hpp"
#include "decode/views/table/table.hpp"
#include "decode/views/view.hpp"

namespace hexlore {

class ChangeView {
 public:
  void print(Format format, const Located& found, Word address, const Change& change,
             std::uint64_t budget, const Styling& styling, ControlEscaper& escape,
             std::string& out);

 private:
  // A row of the register as both values show it, with each side's value and meaning.
  struct Side {
    Word value = 0;
    std::string_view meaning;
    bool has_meaning = false;
  };
  struct PairedRow {
    BitSpan shape;  // the after side's value and meaning
    Side before;
    bool changed() const {
      return before.value != shape.value || before.has_meaning != shape.has_meaning ||
             before.meaning != shape.meaning;
    }
  };

  void pair_rows(const Register& reg, const Change& change);
  void print_header(const Located& found, Word address, const Change& change, bool colouring,
                    ControlEscaper& escape, std::string& out);
  void print_table(const Register& reg, const Change& change, std::uint64_t budget,
                   const Styling& styling, ControlEscaper& escape, std::string& out);
  void print_fields(const Located& found, const Change& change, const Styling& styling,
                    ControlEscaper& escape, std::string& out);
  void print_json(const Located& found, const Change& change, bool for_terminal, std::string& out);

  std::vector<BitSpan> rows_;       // of both values together
  std::vector<BitSpan> side_rows_;  // of one value, the after and then the before
  std::vector<PairedRow> paired_;
  std::vector<BitSpan> columns_, before_columns_;
  Table table_;
  std::string scratch_;
};

}  // namespace hexlore

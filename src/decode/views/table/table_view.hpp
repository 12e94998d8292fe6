// The default view of a decoded register: the header line, the fields cut into runs that fit
// the width budget, one boxed table per run, and a closing empty line. Each table holds the
// bit labels, the names and the values of its columns; with two values, the after values and
// under them the before values, the cells that differ standing out (change_marks.hpp).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "decode/layout.hpp"
#include "decode/printer.hpp"
#include "decode/text/control_escape.hpp"
#include "decode/views/table/column_bound.hpp"
#include "decode/views/table/table.hpp"

namespace hexlore {

// The ink of a value (and of a field's name): bright green for a field holding a nonzero
// value, bright red for set reserved bits, white for zero.
Ink value_ink(bool is_field, Word value);

// Starts `table` afresh with the two rows above the values: the bit labels and the names of
// `columns`, a field's name styled as its value is.
void add_heading_rows(Table& table, std::span<const BitSpan> columns, ControlEscaper& escape);

class TableView final : public View {
 public:
  // `one_line_tables`: tables whose cells are one line each are drawn by Table::render's
  // fast path; off, every table is drawn line by line (the same bytes).
  explicit TableView(bool one_line_tables = true) : one_line_tables_(one_line_tables) {}

  // Writes the view table by table, so that the output of a register of many fields goes
  // out as it is made instead of being held whole; a failed write is its error. The columns
  // of each run are worked out just before its table is drawn, so that the trace records of
  // a run stand right above its table.
  //
  // Each field is placed in every table its top bit falls into while all the tables hold at
  // most ColumnBound::kMostColumns columns; above that, each table holds its own run's fields
  // only, as if no field overlapped another, and a debug record beginning "warning: " says so.
  Result<void> print(const Located& found, Word value, Page& page) override;
  // Each field in every table its top bit falls into, however many columns that makes.
  Result<void> print(const Located& found, const Change& change, Page& page) override;

 private:
  // The tables of `reg` holding `value`; with a `change`, the values compared with its before
  // value, and a row of the before values when it has both.
  Result<void> print_tables(const Register& reg, Word value, const Change* change,
                            bool overlaps_shown, std::uint64_t budget, Page& page);
  void add_value_row(std::span<const BitSpan> columns);
  // The values of `side`, those that differ from `other`'s standing out.
  void add_compared_row(std::span<const BitSpan> side, std::span<const BitSpan> other, bool after,
                        bool styled);

  ColumnBound bound_;
  std::vector<BitSpan> columns_, before_columns_;
  Table table_;
  std::string marked_;  // a changed cell's text after the marker
  bool one_line_tables_;
};

}  // namespace hexlore

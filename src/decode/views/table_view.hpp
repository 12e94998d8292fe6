// The default view of a decoded register: the header line, the fields cut into runs that fit
// the width budget, one boxed table per run, and a closing empty line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "decode/columns.hpp"
#include "decode/views/control_escape.hpp"
#include "decode/views/table.hpp"
#include "decode/views/view.hpp"

namespace hexlore {

// The style of a value (and of a field's name): bright green for a field holding a nonzero
// value, bright red for set reserved bits, white for zero.
Style value_style(bool is_field, Word value);

class TableView {
 public:
  // `one_line_tables`: tables whose cells are one line each are drawn by Table::render's
  // fast path; off, every table is drawn line by line (the same bytes).
  explicit TableView(bool one_line_tables = true) : one_line_tables_(one_line_tables) {}

  // Appends the view of `reg` holding `value` to `out`. The columns of each run are worked
  // out just before its table is drawn, so that the trace records of a run stand right
  // above its table.
  void print(const Register& reg, Word address, Word value, std::uint64_t budget,
             const Styling& styling, ControlEscaper& escape, std::string& out);

 private:
  void fill(std::span<const FieldColumn> columns, ControlEscaper& escape);

  std::vector<FieldColumn> columns_;
  Table table_;
  bool one_line_tables_;
};

}  // namespace hexlore

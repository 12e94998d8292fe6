/*
 * Appends a register's header line, one boxed table per run of fields and an empty line to a
 * string. print cuts the runs and for each works out the columns, has fill rebuild the table from
 * them and draws it; the columns and the table are members reused from run to run.
 */
#include "decode/views/table_view.hpp"

#include "decode/views/header_line.hpp"
#include "decode/views/number_text.hpp"
#include "decode/views/run_cutter.hpp"

namespace hexlore {

namespace {

// Numbered as the usual sixteen terminal colours are, where a bright colour is its plain one plus
// 8: red 1 gives 9, green 2 gives 10.
constexpr std::uint8_t white = 7;
constexpr std::uint8_t bright_red = 9;
constexpr std::uint8_t bright_green = 10;

}  // namespace

Style value_style(bool is_field, Word value) {
  if (value == 0) return Attribute::foreground(white);
  return Attribute::foreground(is_field ? bright_green : bright_red);
}

// Three rows, one cell per column: bit labels, names, values.
void TableView::fill(std::span<const FieldColumn> columns, ControlEscaper& escape) {
  // The table is shared by all runs; without this the rows of the run before would be drawn again.
  table_.clear();
  table_.add_row();
  BitLabelScratch label;
  for (const FieldColumn& column : columns) {
    table_.add_cell(bit_label(column, label), Attribute::bold());
  }
  table_.add_row();
  for (const FieldColumn& column : columns) {
    const bool is_field = column.kind == ColumnKind::Bits;
    table_.add_cell(is_field ? escape(column.name) : column.name,
                    is_field ? value_style(true, column.value) : Style{});
  }
  table_.add_row();
  for (const FieldColumn& column : columns) {
    table_.add_cell(NumberText::short_hex(column.value),
                    value_style(column.kind == ColumnKind::Bits, column.value));
  }
}

void TableView::print(const Register& reg, Word address, Word value, std::uint64_t budget,
                      const Styling& styling, ControlEscaper& escape, std::string& out) {
  append_header(out, escape(reg.name), address, value, styling.header_colour);
  RunCutter runs(reg.fields, budget);
  for (std::span<const Field> run = runs.next(); !run.empty(); run = runs.next()) {
    table_columns(reg, run, value, columns_);
    fill(columns_, escape);
    if (one_line_tables_) {
      table_.render(out, styling.cells);
    } else {
      table_.render_line_by_line(out, styling.cells);
    }
  }
  out += '\n';
}

}  // namespace hexlore

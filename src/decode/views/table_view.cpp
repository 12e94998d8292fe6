#include "decode/views/table_view.hpp"

#include "decode/views/header_line.hpp"
#include "decode/views/number_text.hpp"
#include "decode/views/run_cutter.hpp"

namespace hexlore {

Ink value_ink(bool is_field, Word value) {
  if (value == 0) return Ink::of(Colour::White);
  return Ink::of(is_field ? Colour::BrightGreen : Colour::BrightRed);
}

// Three rows, one cell per column: bit labels, names, values.
void TableView::fill(std::span<const FieldColumn> columns, ControlEscaper& escape) {
  table_.clear();
  table_.add_row();
  BitLabelScratch label;
  for (const FieldColumn& column : columns) {
    table_.add_cell(bit_label(column, label), Ink::bold_only());
  }
  table_.add_row();
  for (const FieldColumn& column : columns) {
    const bool is_field = column.kind == ColumnKind::Bits;
    table_.add_cell(is_field ? escape(column.name) : column.name,
                    is_field ? value_ink(true, column.value) : Ink{});
  }
  table_.add_row();
  for (const FieldColumn& column : columns) {
    table_.add_cell(NumberText::short_hex(column.value),
                    value_ink(column.kind == ColumnKind::Bits, column.value));
  }
}

void TableView::print(const Register& reg, Word address, Word value, std::uint64_t budget,
                      const Styling& styling, ControlEscaper& escape, std::string& out) {
  append_header(out, escape(reg.name), address, value, styling.header_colour);
  RunCutter runs(reg.fields, budget);
  for (std::span<const Field> run = runs.next(); !run.empty(); run = runs.next()) {
    table_columns(reg, run, value, columns_);
    fill(columns_, escape);
    table_.render(out, styling.cells);
  }
  out += '\n';
}

}  // namespace hexlore

#include "decode/views/table/table_view.hpp"

#include "decode/text/number_text.hpp"
#include "decode/views/header_line.hpp"
#include "decode/views/table/run_cutter.hpp"
#include "description/diagnostics/log.hpp"

namespace hexlore {

Ink value_ink(bool is_field, Word value) {
  if (value == 0) return Ink::of(Colour::White);
  return Ink::of(is_field ? Colour::BrightGreen : Colour::BrightRed);
}

void add_heading_rows(Table& table, std::span<const BitSpan> columns, ControlEscaper& escape) {
  table.clear();
  table.add_row();
  BitLabelScratch label;
  for (const BitSpan& column : columns) {
    table.add_cell(bit_label(column, label), Ink::bold_only());
  }
  table.add_row();
  for (const BitSpan& column : columns) {
    const bool is_field = column.kind == SpanKind::Bits;
    table.add_cell(is_field ? escape(column.name) : column.name,
                   is_field ? value_ink(true, column.value) : Ink{});
  }
}

// Three rows, one cell per column: bit labels, names, values.
void TableView::fill(std::span<const BitSpan> columns, ControlEscaper& escape) {
  add_heading_rows(table_, columns, escape);
  table_.add_row();
  for (const BitSpan& column : columns) {
    table_.add_cell(NumberText::short_hex(column.value),
                    value_ink(column.kind == SpanKind::Bits, column.value));
  }
}

Result<void> TableView::print(const Register& reg, Word address, Word value, std::uint64_t budget,
                              const Styling& styling, ControlEscaper& escape, Output& out) {
  append_header(out.buffer(), escape(reg.name), address, value, styling.header_colour);
  const bool overlaps_shown = bound_.within(reg, budget);
  if (!overlaps_shown) {
    log::debug(
        "warning: the tables of {} would hold more than {} columns; each table shows only the "
        "fields of its own run",
        reg.name, ColumnBound::kMostColumns);
  }
  Register own_fields = reg;
  RunCutter runs(reg.fields, budget);
  for (std::span<const Field> run = runs.next(); !run.empty(); run = runs.next()) {
    own_fields.fields = run;
    table_columns(overlaps_shown ? reg : own_fields, run, value, columns_);
    fill(columns_, escape);
    if (one_line_tables_) {
      table_.render(out.buffer(), styling.cells);
    } else {
      table_.render_line_by_line(out.buffer(), styling.cells);
    }
    if (Result<void> written = out.flush_if_full(); !written) return written;
  }
  out.buffer() += '\n';
  return {};
}

}  // namespace hexlore

/*
 * Draws a register as a header line and one boxed table per run of fields. Both prints take a
 * width budget, append their header and hand over to print_tables, which for each run works out
 * the columns, fills the table with labels, names and values, draws it into the page's buffer and
 * lets the page flush. The column vectors, the table and the marked text are members refilled as
 * the runs go by, so their storage is reused.
 */
#include "decode/views/table/table_view.hpp"

#include "decode/text/number_text.hpp"
#include "decode/views/change_marks.hpp"
#include "decode/views/header_line.hpp"
#include "decode/views/table/run_cutter.hpp"
#include "description/diagnostics/log.hpp"

namespace hexlore {

Ink value_ink(bool is_field, Word value) {
  // Zero is tested first, so a clear reserved bit is white just like a clear field, and red is
  // left for reserved bits that are set.
  if (value == 0) return Ink::of(Colour::White);
  return Ink::of(is_field ? Colour::BrightGreen : Colour::BrightRed);
}

void add_heading_rows(Table& table, std::span<const BitSpan> columns, ControlEscaper& escape) {
  table.clear();
  table.add_row();
  BitLabelScratch label;
  for (const BitSpan& column : columns) {
    // The table copies the text, so one scratch can serve every label.
    table.add_cell(bit_label(column, label), Ink::bold_only());
  }
  table.add_row();
  for (const BitSpan& column : columns) {
    const bool is_field = column.kind == SpanKind::Bits;
    // Only a field's name goes through the escaper; the name of any other column is added as it
    // is, without ink.
    table.add_cell(is_field ? escape(column.name) : column.name,
                   is_field ? value_ink(true, column.value) : Ink{});
  }
}

void TableView::add_value_row(std::span<const BitSpan> columns) {
  table_.add_row();
  for (const BitSpan& column : columns) {
    table_.add_cell(NumberText::short_hex(column.value),
                    value_ink(column.kind == SpanKind::Bits, column.value));
  }
}

void TableView::add_compared_row(std::span<const BitSpan> side, std::span<const BitSpan> other,
                                 bool after, bool styled) {
  table_.add_row();
  // Columns are matched by index, so `other` must have at least as many as `side`; both are worked
  // out from the same run.
  for (std::size_t i = 0; i < side.size(); ++i) {
    const BitSpan& column = side[i];
    const NumberText text = NumberText::short_hex(column.value);
    if (column.value == other[i].value) {
      table_.add_cell(text, value_ink(column.kind == SpanKind::Bits, column.value));
    } else if (styled) {
      table_.add_cell(text, changed_ink(after));
    } else {
      // Plain output drops the ink, so the marker goes into the text itself, where it also counts
      // towards the column's width.
      marked_.clear();
      marked_ += kChangeMarker;
      marked_ += text.view();
      table_.add_cell(marked_, changed_ink(after));
    }
  }
}

// Inlined into both prints: a register of a few fields spends as long in the calls around
// its table as in filling it.
[[gnu::always_inline]] inline Result<void> TableView::print_tables(const Register& reg, Word value,
                                                                   const Change* change,
                                                                   bool overlaps_shown,
                                                                   std::uint64_t budget,
                                                                   Page& page) {
  const bool styled = page.styling.cells != nullptr;
  std::string& out = page.out.buffer();
  Register own_fields = reg;
  RunCutter runs(reg.fields, budget);
  for (std::span<const Field> run = runs.next(); !run.empty(); run = runs.next()) {
    own_fields.fields = run;
    // With overlaps the whole register is passed, so that a field of another run can still appear
    // here; without, the copy holds just this run's fields.
    const Register& shown = overlaps_shown ? reg : own_fields;
    table_columns(shown, run, value, columns_);
    add_heading_rows(table_, columns_, page.escape);
    if (change == nullptr) {
      add_value_row(columns_);
    } else {
      // The columns of a run are the same for any value; only what they hold differs. Those
      // of a change of one value are worked out all the same, so that their trace records
      // are those of a change of two.
      table_columns(shown, run, change->before.value_or(value), before_columns_);
      add_compared_row(columns_, before_columns_, true, styled);
      // Swapping the sides marks the same columns in both rows: for a field going from 5 to 7, the
      // first row marks 7 and the second 5.
      if (change->both()) add_compared_row(before_columns_, columns_, false, styled);
    }
    if (one_line_tables_) {
      table_.render(out, page.styling.cells);
    } else {
      table_.render_line_by_line(out, page.styling.cells);
    }
    // Checked between whole tables; a failed write ends the view before the next run and the
    // closing empty line.
    if (Result<void> written = page.out.flush_if_full(); !written) return written;
  }
  out += '\n';
  return {};
}

Result<void> TableView::print(const Located& found, Word value, Page& page) {
  const Register& reg = *found.reg;
  const std::uint64_t budget = page.width.next_width();
  append_value_header(page.out.buffer(), page.tally, page.escape(reg.name), reg.addr, value,
                      page.styling.header_colour);
  const bool overlaps_shown = bound_.within(reg, budget);
  if (!overlaps_shown) {
    log::debug(
        "warning: the tables of {} would hold more than {} columns; each table shows only the "
        "fields of its own run",
        reg.name, ColumnBound::kMostColumns);
  }
  return print_tables(reg, value, nullptr, overlaps_shown, budget, page);
}

Result<void> TableView::print(const Located& found, const Change& change, Page& page) {
  const Register& reg = *found.reg;
  const std::uint64_t budget = page.width.next_width();
  append_event_header(page.out.buffer(), page.access, page.escape(reg.name), reg.addr, change,
                      page.styling.header_colour);
  return print_tables(reg, change.shown(), &change, true, budget, page);
}

}  // namespace hexlore

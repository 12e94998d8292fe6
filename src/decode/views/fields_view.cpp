#include "decode/views/fields_view.hpp"

#include <algorithm>

#include "decode/columns.hpp"
#include "decode/terminal/terminfo.hpp"
#include "decode/views/header_line.hpp"
#include "decode/views/number_text.hpp"
#include "decode/views/table.hpp"
#include "decode/views/table_view.hpp"
#include "description/text/width.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::display_width;

void append_blanks(std::string& out, std::size_t count) {
  out.append(count, ' ');
}

void append_value(std::string& out, const Row& row, const Styling& styling) {
  const NumberText text = NumberText::short_hex(row.value);
  if (styling.cells == nullptr) {
    out += text.view();
    return;
  }
  append_style(out, value_style(row.kind == RowKind::Bits, row.value), *styling.cells);
  out += text.view();
  out += styling.cells->reset;
}

}  // namespace

void append_register_details(std::string& out, const Located& found, ControlEscaper& escape) {
  const Register& reg = *found.reg;
  out += "  ";
  out += escape(found.peripheral->name);
  out += " · ";
  out += access_text(reg.perm);
  out += " · ";
  out += NumberText::decimal(reg.width).view();
  out += "-bit · reset ";
  out += NumberText::padded_hex(reg.reset_value).view();
  out += '\n';
}

void FieldsView::print(const Located& found, Word address, Word value, const Styling& styling,
                       ControlEscaper& escape, std::string& out) {
  const Register& reg = *found.reg;
  append_header(out, escape(reg.name), address, value, styling.header_colour);
  append_register_details(out, found, escape);

  register_rows(reg, value, rows_);
  labels_.clear();
  shown_.clear();
  std::size_t widest_label = 0, widest_name = 0, widest_value = 0;
  for (const Row& row : rows_) {
    BitLabelScratch scratch;
    const std::string_view label =
        bit_label(FieldColumn{ColumnKind::Bits, row.high, row.low, {}, 0}, scratch);
    const bool from_description = row.kind == RowKind::Bits;
    Shown line{labels_.size(),
               label.size(),
               from_description ? escape(row.name) : row.name,
               from_description ? escape(row.meaning) : row.meaning,
               0,
               NumberText::short_hex(row.value).view().size()};
    labels_ += label;
    line.name_width = display_width(line.name);
    widest_label = std::max(widest_label, line.label_size);
    widest_name = std::max(widest_name, line.name_width);
    widest_value = std::max(widest_value, line.value_width);
    shown_.push_back(line);
  }

  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const Row& row = rows_[i];
    const Shown& line = shown_[i];
    out += "  ";
    out.append(labels_, line.label_at, line.label_size);
    append_blanks(out, widest_label - line.label_size + 2);
    out += line.name;
    append_blanks(out, widest_name - line.name_width + 2);
    append_value(out, row, styling);
    if (row.has_meaning) {
      append_blanks(out, widest_value - line.value_width + 2);
      out += line.meaning;
    }
    out += '\n';
  }
  out += '\n';
}

}  // namespace hexlore

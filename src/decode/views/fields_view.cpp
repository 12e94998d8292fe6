#include "decode/views/fields_view.hpp"

#include <algorithm>

#include "decode/layout.hpp"
#include "decode/register_names.hpp"
#include "decode/terminal/terminfo.hpp"
#include "decode/text/number_text.hpp"
#include "decode/views/header_line.hpp"
#include "decode/views/table/table.hpp"
#include "decode/views/table/table_view.hpp"
#include "description/text/width.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::display_width;

void append_blanks(std::string& out, std::size_t count) {
  out.append(count, ' ');
}

void append_value(std::string& out, const BitSpan& row, const Styling& styling) {
  const NumberText text = NumberText::short_hex(row.value);
  if (styling.cells == nullptr) {
    out += text.view();
    return;
  }
  append_ink(out, value_ink(row.kind == SpanKind::Bits, row.value), *styling.cells);
  out += text.view();
  out += styling.cells->reset;
}

// `text` in lines of at most `width` columns where its words allow, each after `indent`
// blanks; a word wider than that has a line of its own.
void append_wrapped(std::string& out, std::string_view text, std::size_t indent,
                    std::size_t width) {
  const std::size_t room = width > indent ? width - indent : 1;
  std::size_t used = 0;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find(' '), text.size());
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (word.empty()) continue;
    const std::size_t word_width = display_width(word);
    if (used > 0 && used + 1 + word_width > room) {
      out += '\n';
      used = 0;
    }
    if (used == 0) {
      append_blanks(out, indent);
    } else {
      out += ' ';
      ++used;
    }
    out += word;
    used += word_width;
  }
  if (used > 0) out += '\n';
}

// "NAME: description", when the record has one.
void append_described(std::string& out, std::string_view name, const void* record,
                      const Described& described, ControlEscaper& escape, std::size_t indent) {
  const std::string_view text = described.descriptions->of(record);
  if (text.empty()) return;
  std::string paragraph(escape(name));
  paragraph += ": ";
  paragraph += escape(text);
  append_wrapped(out, paragraph, indent, described.width);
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

void FieldsView::print(const Located& found, std::span<const Located> others, Word address,
                       Word value, const Styling& styling, ControlEscaper& escape, std::string& out,
                       const Described& described) {
  const Register& reg = *found.reg;
  append_header(out, escape(reg.name), address, value, styling.header_colour);
  append_register_details(out, found, escape);
  if (!others.empty()) {
    others_.clear();
    for (const Located& other : others) {
      others_.emplace_back(escape(other.peripheral->name));
      others_.back() += '.';
      others_.back() += escape(other.reg->name);
    }
    out += "  also at ";
    out += NumberText::padded_hex(reg.addr).view();
    out += ": ";
    out += listed_names(others_);
    out += '\n';
  }
  if (described.descriptions != nullptr) {
    append_described(out, found.peripheral->name, found.peripheral, described, escape, 2);
    append_described(out, reg.name, &reg, described, escape, 2);
  }

  register_rows(reg, value, rows_);
  labels_.clear();
  shown_.clear();
  std::size_t widest_label = 0, widest_name = 0, widest_value = 0;
  for (const BitSpan& row : rows_) {
    BitLabelScratch scratch;
    const std::string_view label = bit_label(row, scratch);
    const bool from_description = row.kind == SpanKind::Bits;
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
    const BitSpan& row = rows_[i];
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
    if (described.descriptions != nullptr && row.field != nullptr) {
      const std::size_t indent = 2 + widest_label + 2;
      const std::string_view text = described.descriptions->of(row.field);
      if (!text.empty()) append_wrapped(out, escape(text), indent, described.width);
      if (row.named != nullptr) {
        append_described(out, row.named->name, row.named, described, escape, indent);
      }
    }
  }
  out += '\n';
}

}  // namespace hexlore

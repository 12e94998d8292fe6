/*
 * Renders a register as text appended to the page's buffer: a header, a line of details, then the
 * rows. Both print overloads first put all rows into aligned_ and only then write them out, since
 * the rows are laid out together. The member vectors and strings are kept from call to call, so
 * aligned_ and other_names_ are cleared before they are filled again. Names and meanings of field
 * rows, and the descriptions, go through the page's ControlEscaper, while those of other rows are
 * passed on as they are.
 */
#include "decode/views/fields_view.hpp"

#include <algorithm>
#include <optional>
#include <string_view>

#include "decode/layout.hpp"
#include "decode/register_names.hpp"
#include "decode/terminal/terminfo.hpp"
#include "decode/text/number_text.hpp"
#include "decode/views/change_marks.hpp"
#include "decode/views/header_line.hpp"
#include "decode/views/table/table.hpp"
#include "decode/views/table/table_view.hpp"
#include "description/access_name.hpp"
#include "description/text/width.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::display_width;

constexpr std::string_view kArrow = " → ";

// The descriptions to show under the rows, wrapped to `width` columns.
struct Described {
  // Null when no descriptions are to be shown. The append_described functions use it unchecked, so
  // they may be called only when it is set.
  const silkmap::parsers::Descriptions* descriptions = nullptr;
  std::size_t width = 0;
};

void append_blanks(std::string& out, std::size_t count) {
  out.append(count, ' ');
}

// `text` in lines of at most `width` columns where its words allow, each after `indent`
// blanks; a word wider than that has a line of its own.
void append_wrapped(std::string& out, std::string_view text, std::size_t indent,
                    std::size_t width) {
  // At least one column, because the unsigned subtraction would wrap around when the indent
  // reaches the width. With room 1 practically each word gets its own line.
  const std::size_t room = width > indent ? width - indent : 1;
  std::size_t used = 0;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find(' '), text.size());
    const std::string_view word = text.substr(0, end);
    // The blank after the word goes too, except at the end of the text, where end + 1 would pass
    // the size and remove_prefix must not.
    text.remove_prefix(std::min(end + 1, text.size()));
    // Two blanks in a row give an empty word; skipping it folds runs of blanks into one and drops
    // leading ones.
    if (word.empty()) continue;
    const std::size_t word_width = display_width(word);
    // The 1 is the blank before the word. With room 10 and 5 columns used, a word of 4 still fits
    // (5 + 1 + 4 = 10), and one of 5 starts a new line. The first word of a line is not tested, so
    // an overlong one cannot cause an empty line.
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
  // Escaping comes before wrapping, so that the widths are those of the text as shown: an escape
  // character written as "\x1b" takes four columns.
  std::string paragraph(escape(name));
  paragraph += ": ";
  paragraph += escape(text);
  append_wrapped(out, paragraph, indent, described.width);
}

// The rows, each followed by the descriptions of its field and of the named value it holds.
void append_described_rows(std::string& out, const AlignedRows& aligned,
                           std::span<const BitSpan> rows, const Described& described,
                           ControlEscaper& escape, const CellSequences* cells) {
  // Descriptions start under the names, so the rows must already have been added when the column
  // is asked for.
  const std::size_t indent = aligned.name_column();
  // Row i of `aligned` has to be made from rows[i]; print keeps this by adding one line per
  // element of rows_, in order.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    aligned.append_line(out, i, cells);
    const BitSpan& row = rows[i];
    if (row.field == nullptr) continue;
    const std::string_view text = described.descriptions->of(row.field);
    if (!text.empty()) append_wrapped(out, escape(text), indent, described.width);
    if (row.named != nullptr) {
      append_described(out, row.named->name, row.named, described, escape, indent);
    }
  }
}

// The access a row shows: its field's own, where it differs from the register's.
std::string_view shown_access(const Register& reg, const BitSpan& row) {
  if (row.field == nullptr) return {};
  const silkmap::parsers::Access access = row.field->access;
  // Empty for an access equal to the register's, so that only the exceptions stand out in the
  // rows.
  if (access == silkmap::parsers::Access::Unstated || access == reg.access) return {};
  return silkmap::parsers::access_name(access);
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

void FieldsView::append_others(std::string& out, const Located& found, ControlEscaper& escape) {
  const std::span<const Located> others = others_.of(found);
  // No line at all when the register has its address to itself.
  if (others.empty()) return;
  other_names_.clear();
  for (const Located& other : others) {
    other_names_.emplace_back(escape(other.peripheral->name));
    other_names_.back() += '.';
    other_names_.back() += escape(other.reg->name);
  }
  out += "  also at ";
  out += NumberText::padded_hex(found.reg->addr).view();
  out += ": ";
  out += listed_names(other_names_);
  out += '\n';
}

Result<void> FieldsView::print(const Located& found, Word value, Page& page) {
  const Register& reg = *found.reg;
  ControlEscaper& escape = page.escape;
  std::string& out = page.out.buffer();
  const Described described{page.descriptions,
                            page.descriptions == nullptr ? 0 : page.width.next_width()};
  append_value_header(out, page.tally, escape(reg.name), reg.addr, value,
                      page.styling.header_colour);
  append_register_details(out, found, escape);
  append_others(out, found, escape);
  // The indent of 2 matches the blanks that open the details line.
  if (described.descriptions != nullptr) {
    append_described(out, found.peripheral->name, found.peripheral, described, escape, 2);
    append_described(out, reg.name, &reg, described, escape, 2);
  }

  register_rows(reg, value, rows_);
  aligned_.clear();
  for (const BitSpan& row : rows_) {
    // The label's storage ends with each iteration, but the lines are written after the loop, so
    // no row may go on pointing into it.
    BitLabelScratch label;
    const bool from_description = row.kind == SpanKind::Bits;
    std::optional<std::string_view> meaning;
    // A row without a meaning passes nullopt, which keeps it apart from a meaning that is an empty
    // text.
    if (row.has_meaning) meaning = from_description ? escape(row.meaning) : row.meaning;
    aligned_.add(false, bit_label(row, label), from_description ? escape(row.name) : row.name,
                 NumberText::short_hex(row.value), value_ink(from_description, row.value), meaning,
                 shown_access(reg, row));
  }

  if (described.descriptions == nullptr) {
    aligned_.append_lines(out, page.styling.cells);
  } else {
    // The lines are written one at a time here, to leave place for descriptions between them.
    append_described_rows(out, aligned_, rows_, described, escape, page.styling.cells);
  }
  out += '\n';
  return {};
}

// The result may be a view of meaning_scratch_, which the next changed row overwrites, so it has
// to be used before this is called again.
std::string_view FieldsView::change_meaning(const PairedRow& row, ControlEscaper& escape) {
  const bool from_description = row.shape.kind == SpanKind::Bits;
  const RowSide after{row.shape.value, row.shape.meaning, row.shape.has_meaning};
  if (!from_description) {
    // What reserved bits carry is a note on the bits, not a value they had: shown once, from
    // whichever side gives it.
    const RowSide& noted = after.has_meaning ? after : row.before;
    return noted.has_meaning ? noted.meaning : std::string_view();
  }
  const auto meaning_of = [&](const RowSide& side) -> std::string_view {
    // The dash keeps both ends of the arrow filled: a value named "Off" that changes to an unnamed
    // one reads "Off → -".
    return side.has_meaning ? escape(side.meaning) : "-";
  };
  // Presence is compared as well as text, so gaining or losing a meaning counts. Two values with
  // the same meaning show it once, without an arrow.
  const bool meaning_changed =
      row.before.has_meaning != after.has_meaning || row.before.meaning != after.meaning;
  if (row.changed && meaning_changed) {
    meaning_scratch_.assign(meaning_of(row.before));
    meaning_scratch_ += kArrow;
    meaning_scratch_ += meaning_of(after);
    return meaning_scratch_;
  }
  return after.has_meaning ? meaning_of(after) : std::string_view();
}

void FieldsView::add_change_row(const Register& reg, const PairedRow& row, bool styled,
                                ControlEscaper& escape) {
  const bool from_description = row.shape.kind == SpanKind::Bits;
  // Needs a name of its own, because `value` can stay a view of it until the row is added.
  const NumberText now = NumberText::short_hex(row.shape.value);
  std::string_view value = now.view();
  // A row marked as changed can still hold equal values, and then shows the value once: 1 to 3
  // gives both numbers, 3 to 3 only one.
  if (row.changed && row.before.value != row.shape.value) {
    value_scratch_.assign(NumberText::short_hex(row.before.value).view());
    value_scratch_ += kArrow;
    value_scratch_ += now.view();
    value = value_scratch_;
  }
  const std::string_view meaning = change_meaning(row, escape);
  BitLabelScratch label;
  // The first argument marks a changed row only when cells are unstyled; with styling, changed_ink
  // alone tells the change.
  aligned_.add(row.changed && !styled, bit_label(row.shape, label),
               from_description ? escape(row.shape.name) : row.shape.name, value,
               row.changed ? changed_ink(true) : value_ink(from_description, row.shape.value),
               meaning.empty() ? std::nullopt : std::optional<std::string_view>(meaning),
               shown_access(reg, row.shape));
}

Result<void> FieldsView::print(const Located& found, const Change& change, Page& page) {
  std::string& out = page.out.buffer();
  append_event_header(out, page.access, page.escape(found.reg->name), found.reg->addr, change,
                      page.styling.header_colour);
  append_register_details(out, found, page.escape);
  aligned_.clear();
  for (const PairedRow& row : paired_.pair(*found.reg, change)) {
    add_change_row(*found.reg, row, page.styling.cells != nullptr, page.escape);
  }
  aligned_.append_lines(out, page.styling.cells);
  out += '\n';
  return {};
}

}  // namespace hexlore

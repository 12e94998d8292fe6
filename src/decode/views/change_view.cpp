/*
 * Writes one register with its before and after values as a table, as aligned fields or as JSON,
 * appended to the caller's string. The two text views start with the same header line, while the
 * fields and JSON views share the rows that pair_rows() matches up from both values. The table
 * works out its columns once for each value instead and compares them by index. The row, column
 * and scratch buffers are members refilled during each print, so one ChangeView can serve only one
 * print at a time.
 */
#include "decode/views/change_view.hpp"

#include <algorithm>

#include "decode/terminal/terminfo.hpp"
#include "decode/text/number_text.hpp"
#include "decode/views/fields_view.hpp"
#include "decode/views/header_line.hpp"
#include "decode/views/json_text.hpp"
#include "decode/views/json_view.hpp"
#include "decode/views/table/run_cutter.hpp"
#include "decode/views/table/table_view.hpp"
#include "description/text/width.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::display_width;

constexpr std::string_view kMarker = "*";
constexpr std::string_view kArrow = " → ";

// The bits `high` to `low` of `value`, shifted down to bit 0.
Word bits_of(Word value, std::uint32_t high, std::uint32_t low) {
  // A shift by the full width of the word is undefined, so bits from 64 up read as zero, and a
  // high end above 63 is clipped below.
  if (low >= 64) return 0;
  const std::uint32_t count = std::min<std::uint32_t>(high, 63) - low + 1;
  const Word shifted = value >> low;
  // For bits 7 to 4 the count is 4 and the mask 0xf, so 0xa5 gives 0xa. A count of 64 skips the
  // mask, as shifting 1 by 64 would be undefined.
  return count >= 64 ? shifted : shifted & ((Word{1} << count) - 1);
}

Ink changed_ink(bool after) {
  return Ink::of(after ? Colour::BrightYellow : Colour::Yellow).bolded();
}

// A cell's text, marked when it changed and nothing else can make it stand out.
std::string_view cell_text(std::string_view text, bool changed, bool styled, std::string& scratch) {
  // Text that needs no marker is returned as it came; marked text is a view of scratch, good only
  // until scratch is next written.
  if (!changed || styled) return text;
  scratch.assign(kMarker);
  scratch += text;
  return scratch;
}

void append_styled(std::string& out, std::string_view text, const Ink& ink,
                   const Styling& styling) {
  if (styling.cells == nullptr) {
    out += text;
    return;
  }
  append_ink(out, ink, *styling.cells);
  out += text;
  out += styling.cells->reset;
}

}  // namespace

void ChangeView::print(Format format, const Located& found, Word address, const Change& change,
                       std::uint64_t budget, const Styling& styling, ControlEscaper& escape,
                       std::string& out) {
  switch (format) {
    case Format::Table:
      print_header(found, address, change, styling.header_colour, escape, out);
      print_table(*found.reg, change, budget, styling, escape, out);
      break;
    case Format::Fields:
      print_header(found, address, change, styling.header_colour, escape, out);
      print_fields(found, change, styling, escape, out);
      break;
    case Format::Json:
      print_json(found, change, styling.escape_controls, out);
      break;
  }
}

// The rows of both values together: those that either value shows, each with the value of
// its bits on both sides, and the meaning each side's own rows give it.
void ChangeView::pair_rows(const Register& reg, const Change& change) {
  paired_.clear();
  const Word after = change.shown();
  // Without a before value the shown one stands in for it, so that both sides compare equal.
  const Word before = change.before.value_or(after);
  // The rows come from the OR of both values, so a bit set on either side counts: before 0x1 and
  // after 0x2 are cut into rows as 0x3.
  register_rows(reg, before | after, rows_);
  register_rows(reg, after, side_rows_);
  const auto side = [](const BitSpan& shape, Word value, const std::vector<BitSpan>& own) {
    // A field's value is its masked bits, which need not lie next to each other: it is
    // taken from the side's own row. Runs without a field are whole runs of bits, and some
    // of them only one value's rows have.
    Side found{bits_of(value, shape.high, shape.low), {}, false};
    for (const BitSpan& row : own) {
      // Names are compared by address, not by text, so both lists have to point at the same name
      // storage of the register. With no match the side keeps the plain bits and has no meaning.
      if (row.kind == shape.kind && row.high == shape.high && row.low == shape.low &&
          row.name.data() == shape.name.data()) {
        found = Side{row.value, row.meaning, row.has_meaning};
        break;
      }
    }
    return found;
  };
  for (const BitSpan& shape : rows_) {
    const Side now = side(shape, after, side_rows_);
    BitSpan shown = shape;
    shown.value = now.value;
    shown.meaning = now.meaning;
    shown.has_meaning = now.has_meaning;
    paired_.push_back(PairedRow{shown, {}});
  }
  // side_rows_ serves both sides in turn: the after values must already be in paired_ before it is
  // refilled. paired_ has one entry for each entry of rows_, in the same order, so one index fits
  // both.
  register_rows(reg, before, side_rows_);
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    paired_[i].before = side(rows_[i], before, side_rows_);
  }
}

void ChangeView::print_header(const Located& found, Word address, const Change& change,
                              bool colouring, ControlEscaper& escape, std::string& out) {
  append_header(out, escape(found.reg->name), address, change.shown(), colouring);
  out.pop_back();  // the header's line feed, to say where the value came from before it
  if (change.both()) {
    out += " (before: ";
    out += NumberText::padded_hex(*change.before).view();
    out += ")\n";
  } else {
    // The header already shows the only value there is, so this names the side that is absent.
    out += change.after ? " (before: none)\n" : " (after: none)\n";
  }
}

void ChangeView::print_table(const Register& reg, const Change& change, std::uint64_t budget,
                             const Styling& styling, ControlEscaper& escape, std::string& out) {
  const Word after = change.shown();
  const Word before = change.before.value_or(after);
  const bool styled = styling.cells != nullptr;
  RunCutter runs(reg.fields, budget);
  // Each run of fields is rendered as a table of its own, one below the other, until the cutter
  // returns an empty run.
  for (std::span<const Field> run = runs.next(); !run.empty(); run = runs.next()) {
    // The columns of a run are the same for any value; only what they hold differs.
    table_columns(reg, run, after, columns_);
    table_columns(reg, run, before, before_columns_);
    add_heading_rows(table_, columns_, escape);
    // The after values, then, when there are two, the before values under them.
    const std::size_t value_rows = change.both() ? 2 : 1;
    for (std::size_t side = 0; side < value_rows; ++side) {
      table_.add_row();
      for (std::size_t i = 0; i < columns_.size(); ++i) {
        const BitSpan& column = side == 0 ? columns_[i] : before_columns_[i];
        // The test does not depend on the side, so a changed column stands out in both value rows;
        // only the ink differs, bright for the after row.
        const bool changed = columns_[i].value != before_columns_[i].value;
        const Ink ink = changed ? changed_ink(side == 0)
                                : value_ink(column.kind == SpanKind::Bits, column.value);
        // The number is a temporary and scratch_ is overwritten by the next marked cell, so
        // add_cell() must have taken the text in by the time it returns.
        table_.add_cell(cell_text(NumberText::short_hex(column.value), changed, styled, scratch_),
                        ink);
      }
    }
    table_.render(out, styling.cells);
  }
  out += '\n';
}

// Works in two passes, because no line can be padded before the widest text of each column is
// known: the first builds all the texts in scratch_ and measures them, the second writes the
// lines.
void ChangeView::print_fields(const Located& found, const Change& change, const Styling& styling,
                              ControlEscaper& escape, std::string& out) {
  const Register& reg = *found.reg;
  append_register_details(out, found, escape);

  pair_rows(reg, change);
  // Each row's parts as shown, one after the other in scratch_: label, name, value, meaning.
  struct Parts {
    // Offsets rather than views, since scratch_ may move its storage as it grows.
    std::size_t at[4];
    std::size_t size[4];
    std::size_t width[4];
  };
  std::vector<Parts> parts;
  parts.reserve(paired_.size());
  std::size_t widest[4] = {0, 0, 0, 0};
  scratch_.clear();
  for (const PairedRow& row : paired_) {
    const bool from_description = row.shape.kind == SpanKind::Bits;
    // With a single value no row counts as changed, so neither arrow nor marker appears.
    const bool changed = change.both() && row.changed();
    Parts part{};
    const auto add = [&](std::size_t i, auto&&... texts) {
      part.at[i] = scratch_.size();
      (scratch_.append(texts), ...);
      part.size[i] = scratch_.size() - part.at[i];
      // Padding counts terminal columns, not bytes: the arrow alone takes three bytes in UTF-8.
      part.width[i] = display_width(std::string_view(scratch_).substr(part.at[i], part.size[i]));
      widest[i] = std::max(widest[i], part.width[i]);
    };
    BitLabelScratch label;
    add(0, bit_label(row.shape, label));
    add(1, from_description ? escape(row.shape.name) : row.shape.name);
    const NumberText now = NumberText::short_hex(row.shape.value);
    const NumberText then = NumberText::short_hex(row.before.value);
    // A row may have changed in its meaning alone; its value is then written once, without an
    // arrow.
    if (changed && row.before.value != row.shape.value) {
      add(2, then.view(), kArrow, now.view());
    } else {
      add(2, now.view());
    }
    const auto meaning = [&](const Side& side) -> std::string_view {
      // The dash keeps text on both sides of the arrow when only one side has a meaning.
      if (!side.has_meaning) return "-";
      return from_description ? escape(side.meaning) : side.meaning;
    };
    const Side after_side{row.shape.value, row.shape.meaning, row.shape.has_meaning};
    const bool meaning_changed =
        row.before.has_meaning != row.shape.has_meaning || row.before.meaning != row.shape.meaning;
    if (!from_description) {
      // What reserved bits carry is a note on the bits, not a value they had: shown once,
      // from whichever side gives it.
      const Side& noted = row.shape.has_meaning ? after_side : row.before;
      add(3, noted.has_meaning ? noted.meaning : std::string_view{});
    } else if (changed && meaning_changed) {
      add(3, meaning(row.before), kArrow, meaning(after_side));
    } else {
      add(3, row.shape.has_meaning ? meaning(after_side) : std::string_view{});
    }
    parts.push_back(part);
  }

  for (std::size_t i = 0; i < paired_.size(); ++i) {
    const PairedRow& row = paired_[i];
    const Parts& part = parts[i];
    const bool changed = change.both() && row.changed();
    const auto text = [&](std::size_t k) {
      return std::string_view(scratch_).substr(part.at[k], part.size[k]);
    };
    // The marker and the blank are both one column wide, which keeps marked and unmarked rows
    // aligned.
    out += changed && styling.cells == nullptr ? kMarker : " ";
    out += ' ';
    out += text(0);
    // A label 3 columns wide in a column whose widest is 5 gets 5 - 3 + 2 = 4 blanks, so the names
    // start in the same column.
    out.append(widest[0] - part.width[0] + 2, ' ');
    out += text(1);
    out.append(widest[1] - part.width[1] + 2, ' ');
    append_styled(
        out, text(2),
        changed ? changed_ink(true) : value_ink(row.shape.kind == SpanKind::Bits, row.shape.value),
        styling);
    // An empty meaning ends the line right after the value, which leaves no trailing blanks.
    if (part.size[3] != 0) {
      out.append(widest[2] - part.width[2] + 2, ' ');
      out += text(3);
    }
    out += '\n';
  }
  out += '\n';
}

void ChangeView::print_json(const Located& found, const Change& change, bool for_terminal,
                            std::string& out) {
  pair_rows(*found.reg, change);
  const Word shown = change.shown();
  // The writer fills room made beforehand, so this has to be an upper bound: a member added to the
  // object or to its rows below needs its bytes counted here as well.
  std::size_t bound = register_members_bound(found) + 2 * 24;
  for (const PairedRow& row : paired_) {
    bound += row_bound(row.shape) + 48 + json_string_room(row.before.meaning);
  }
  // An absent value is written as null, so that "before" and "after" are both present in the
  // object whichever side is missing.
  const auto put_side = [](PresizedWriter& cursor, const std::optional<Word>& value) {
    if (value) {
      put_hex_string(cursor, NumberText::padded_hex(*value));
    } else {
      cursor.put("null");
    }
  };
  PresizedWriter cursor(out, bound);
  cursor.put('{');
  put_register_members(cursor, found, &shown, for_terminal);
  cursor.put(",\"before\":");
  put_side(cursor, change.before);
  cursor.put(",\"after\":");
  put_side(cursor, change.after);
  cursor.put(",\"rows\":[");
  for (std::size_t i = 0; i < paired_.size(); ++i) {
    const PairedRow& row = paired_[i];
    if (i != 0) cursor.put(',');
    cursor.put('{');
    put_row_members(cursor, row.shape, for_terminal);
    // A row that did not change carries no "before", and its members describe both sides.
    if (change.both() && row.changed()) {
      cursor.put(",\"before\":");
      put_hex_string(cursor, NumberText::short_hex(row.before.value));
      // Rows of other kinds give only their earlier value, as a meaning there is a note on the
      // bits; for a field, null says that the before value had no meaning.
      if (row.shape.kind == SpanKind::Bits) {
        cursor.put(",\"meaning_before\":");
        if (row.before.has_meaning) {
          put_json_string(cursor, row.before.meaning, for_terminal);
        } else {
          cursor.put("null");
        }
      }
    }
    cursor.put('}');
  }
  cursor.put("]}\n");
}

}  // namespace hexlore

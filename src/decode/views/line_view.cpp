/*
 * Writes a decoded register as one line at the end of the page's buffer. Each print() first fills
 * rows_ or paired_, then calls the printer for one value or for two. Both printers take a byte
 * count from prepare_start(), add an estimate for the fields, open a PresizedWriter of that size
 * and call put_start() before the fields. With the header colour on that order is needed, since
 * put_start() copies the text that prepare_start() left in start_.
 */
#include "decode/views/line_view.hpp"

#include <array>

#include "decode/colour/colour.hpp"
#include "decode/terminal/terminfo.hpp"
#include "decode/text/number_text.hpp"
#include "decode/views/change_marks.hpp"
#include "decode/views/header_line.hpp"
#include "decode/views/presized_writer.hpp"
#include "decode/views/table/table.hpp"
#include "decode/views/table/table_view.hpp"

namespace hexlore {

namespace {

constexpr char kArrow[] = "→";

// The room made for a line besides its names, the same for every field besides its name and
// value names: a number is at most "0x" and sixteen digits, the pieces around them a few bytes,
// a styled value's sequences seldom longer than a dozen bytes each. The writer grows the room
// for a longer line, so these only keep the copies few.
constexpr std::size_t kNumberBytes = 18;
constexpr std::size_t kStartBytes = 4 * kNumberBytes;
// A before and an after number of 18 bytes each, and 8 for the blank, the equals sign and the
// three-byte arrow: 44 in all.
constexpr std::size_t kFieldBytes = 2 * kNumberBytes + 8;
constexpr std::size_t kInkBytes = 32;

// A field's value as the line gives it: the name of the value where it has one, else the
// number, written into `number`.
std::string_view side_text(const RowSide& side, NumberText& number, ControlEscaper& escape) {
  if (side.has_meaning) return escape(side.meaning);
  // The view returned points into `number`, so the caller keeps that alive until the text is
  // written.
  number = NumberText::short_hex(side.value);
  return number.view();
}

RowSide side_of(const BitSpan& row) {
  return RowSide{row.value, row.meaning, row.has_meaning};
}

// An estimate: sizes are taken before escaping, and the callers also count rows that get no item.
// An unstyled row with a 4-byte name, an 8-byte meaning and no before gives 44 + 4 + 8 = 56.
std::size_t field_bound(const BitSpan& row, const RowSide* before, const CellSequences* cells) {
  std::size_t bound = kFieldBytes + row.name.size() + row.meaning.size();
  if (before != nullptr) bound += before->meaning.size();
  if (cells != nullptr) bound += kInkBytes;
  return bound;
}

// " NAME=" and the value, "before→" first when there is a before, the two together in `ink`
// when the cells are styled.
void put_field(PresizedWriter& line, std::string_view name, const std::string_view* before,
               std::string_view value, Ink ink, const CellSequences* cells) {
  std::array<std::string_view, 2> opening{};
  std::string_view reset;
  // Without styled cells the sequences stay empty views, which put() writes as nothing.
  if (cells != nullptr) {
    opening = ink_sequences(ink, *cells);
    reset = cells->reset;
  }
  line.put(' ', name, '=', opening[0], opening[1]);
  if (before != nullptr) line.put(*before, kArrow);
  line.put(value, reset);
}

}  // namespace

std::size_t LineView::prepare_start(const Located& found, const RegisterValue& value, Page& page) {
  ControlEscaper& escape = page.escape;
  // A plain start is only estimated here and start_ keeps its old text, so put_start() has to test
  // the same flag.
  if (!page.styling.header_colour) {
    return kStartBytes + value.lead.size() + found.peripheral->name.size() + found.reg->name.size();
  }
  name_.assign(escape(found.peripheral->name));
  name_ += '.';
  name_ += escape(found.reg->name);
  value_.clear();
  // Before, arrow and now form one string so that a single colour spans them; the missing-side
  // note is appended later, uncoloured.
  if (value.before) {
    value_ += NumberText::padded_hex(*value.before).view();
    value_ += kArrow;
  }
  value_ += NumberText::padded_hex(value.now).view();
  start_.assign(value.lead);
  render(start_, bold(colour(name_, Colour::Blue)), true);
  start_ += ' ';
  render(start_, bold(colour(NumberText::padded_hex(found.reg->addr), Colour::BrightBlue)), true);
  start_ += " = ";
  render(start_, colour(value_, Colour::BrightBlue), true);
  start_ += value.missing_side;
  return start_.size();
}

void LineView::put_start(PresizedWriter& line, const Located& found, const RegisterValue& value,
                         Page& page) const {
  if (page.styling.header_colour) {
    line.put(std::string_view(start_));
    return;
  }
  line.put(value.lead, page.escape(found.peripheral->name), '.', page.escape(found.reg->name), ' ',
           NumberText::padded_hex(found.reg->addr).view(), " = ");
  if (value.before) line.put(NumberText::padded_hex(*value.before).view(), kArrow);
  line.put(NumberText::padded_hex(value.now).view(), value.missing_side);
}

void LineView::print_fields(const Located& found, const RegisterValue& value, Page& page,
                            const std::string_view* before) {
  const CellSequences* cells = page.styling.cells;
  std::size_t bound = prepare_start(found, value, page);
  for (const BitSpan& row : rows_) bound += field_bound(row, nullptr, cells);
  // sizeof counts the arrow's terminating zero, so a before of "?" adds 1 + 4 = 5 bytes a row
  // where 4 are written.
  if (before != nullptr) bound += rows_.size() * (before->size() + sizeof kArrow);

  // The writer keeps pointers into the page's buffer and cuts it to the bytes written when
  // destroyed, so nothing else may append to the buffer before then.
  PresizedWriter line(page.out.buffer(), bound);
  put_start(line, found, value, page);
  for (const BitSpan& row : rows_) {
    if (row.kind != SpanKind::Bits) continue;
    NumberText number;
    const std::string_view text = side_text(side_of(row), number, page.escape);
    put_field(line, page.escape(row.name), before, text,
              before != nullptr ? changed_ink(true) : value_ink(true, row.value), cells);
  }
  line.put('\n');
}

void LineView::print_changed_fields(const Located& found, const RegisterValue& value,
                                    std::span<const PairedRow> rows, Page& page) {
  const CellSequences* cells = page.styling.cells;
  std::size_t bound = prepare_start(found, value, page);
  for (const PairedRow& row : rows) {
    if (row.changed) bound += field_bound(row.shape, &row.before, cells);
  }

  PresizedWriter line(page.out.buffer(), bound);
  put_start(line, found, value, page);
  for (const PairedRow& row : rows) {
    if (row.shape.kind != SpanKind::Bits || !row.changed) continue;
    // Both texts are in use at once; with one shared NumberText the after number would overwrite
    // the before.
    NumberText before_number, after_number;
    const std::string_view before = side_text(row.before, before_number, page.escape);
    const std::string_view after = side_text(side_of(row.shape), after_number, page.escape);
    put_field(line, page.escape(row.shape.name), &before, after, changed_ink(true), cells);
  }
  line.put('\n');
}

Result<void> LineView::print(const Located& found, Word value, Page& page) {
  register_rows(*found.reg, value, rows_);
  if (page.tally != nullptr) {
    lead_.clear();
    append_tally_words(lead_, *page.tally);
  }
  print_fields(found,
               RegisterValue{std::nullopt,
                             value,
                             {},
                             page.tally != nullptr ? std::string_view(lead_) : std::string_view()},
               page);
  return {};
}

void LineView::print_access(const Located& found, const Change& change, const AccessNote& access,
                            Page& page) {
  lead_.clear();
  if (!access.time.empty()) {
    lead_ += access.time;
    lead_ += ' ';
  }
  lead_ += access.write ? "w " : "r ";
  // `lead` only views lead_, so the text must be complete by now: a later append could move its
  // storage.
  const RegisterValue value{std::nullopt, change.shown(), {}, lead_};
  // Without a before, pair() marks no row as changed and the line would list no fields, so the
  // rows of the shown value are printed with "?" as each before.
  if (!change.before) {
    static constexpr std::string_view kUnknown = "?";
    register_rows(*found.reg, change.shown(), rows_);
    print_fields(found, value, page, &kUnknown);
    return;
  }
  print_changed_fields(found, value, paired_.pair(*found.reg, change), page);
}

Result<void> LineView::print(const Located& found, const Change& change, Page& page) {
  if (page.access != nullptr) {
    print_access(found, change, *page.access, page);
    return {};
  }
  if (!change.both()) {
    register_rows(*found.reg, change.shown(), rows_);
    print_fields(found, RegisterValue{std::nullopt, change.shown(), missing_side_note(change)},
                 page);
    return {};
  }
  // Both values exist here, as both() held. 0x1 then 0x3 gives a before of 0x1 and an arrow; 0x3
  // twice gives none, and with no row changed the line ends after the value.
  const std::optional<Word> before = *change.before != *change.after ? change.before : std::nullopt;
  print_changed_fields(found, RegisterValue{before, *change.after, {}},
                       paired_.pair(*found.reg, change), page);
  return {};
}

}  // namespace hexlore

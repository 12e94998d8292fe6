/*
 * Builds the terminal bytes of the prompt by appending to a string; nothing here writes to the
 * terminal itself. Each drawing measures the text as it will be shown, character by character, to
 * learn which row it ends on and which row holds the cursor. Those rows are kept between calls,
 * because the next redraw, erase or move below the prompt has to travel from where the last
 * drawing left the cursor. The width passed in must therefore match the terminal's, or the
 * remembered rows are wrong.
 */
#include "prompt/screen.hpp"

#include <algorithm>
#include <iterator>
#include <optional>

#include <fmt/format.h>
#include <utf8proc.h>

#include "decode/colour/colour.hpp"
#include "description/text/control_text.hpp"
#include "description/text/width.hpp"

namespace hexlore {

namespace {

// The inks of the prompt's parts.
constexpr Ink mark_ink = Ink::of(Colour::BrightGreen);
constexpr Ink message_ink = Ink::bold_only();
constexpr Ink separator_ink = Ink::of(Colour::BrightBlack);
constexpr Ink answer_ink = Ink::of(Colour::Cyan);

// The length of the character or the colour sequence ESC "[" ... "m" starting at `at`.
std::size_t unit_length(std::string_view text, std::size_t at) {
  // A whole colour sequence counts as one unit, so the coloured question can be measured without
  // its bytes being taken for characters.
  if (const std::size_t sequence = silkmap::parsers::sgr_sequence_length(text, at)) return sequence;
  utf8proc_int32_t codepoint = 0;
  const utf8proc_ssize_t length =
      utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at),
                       static_cast<utf8proc_ssize_t>(text.size() - at), &codepoint);
  // Invalid UTF-8 gives a negative length; stepping over one byte keeps the loop in
  // position_after() moving.
  return length > 0 ? static_cast<std::size_t>(length) : 1;
}

// Where a character `columns` wide lands when the cursor is at `at`: a character that does
// not fit in what is left of the line goes to the start of the next.
ScreenPosition placed(ScreenPosition at, std::size_t columns, std::size_t width) {
  // With width 80, a character two columns wide at column 79 needs 81 and goes to the next row.
  // Zero-width characters stay put, as does a character at column 0, which no further row would
  // fit better.
  if (columns > 0 && at.column > 0 && at.column + columns > width) return {at.row + 1, 0};
  return at;
}

void cursor_up(std::string& out, std::size_t rows) {
  // Nothing is written for 0, because terminals take a count of 0 in this sequence as 1.
  if (rows > 0) fmt::format_to(std::back_inserter(out), "\x1b[{}A", rows);
}

void cursor_down(std::string& out, std::size_t rows) {
  if (rows > 0) fmt::format_to(std::back_inserter(out), "\x1b[{}B", rows);
}

void to_column(std::string& out, std::size_t column) {
  out += '\r';
  if (column > 0) fmt::format_to(std::back_inserter(out), "\x1b[{}C", column);
}

}  // namespace

namespace {

// The row the text of the line ends on, with the deferred wrap of a filled line taken.
std::size_t after_text_row(std::string_view text, ScreenPosition after_question, std::size_t width);

}  // namespace

ScreenPosition position_after(std::string_view text, ScreenPosition start, std::size_t width) {
  ScreenPosition at = start;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = unit_length(text, i);
    const std::size_t columns = silkmap::parsers::display_width(text.substr(i, length));
    at = placed(at, columns, width);
    at.column += columns;
    i += length;
  }
  return at;
}

namespace {

std::size_t after_text_row(std::string_view text, ScreenPosition after_question,
                           std::size_t width) {
  const ScreenPosition end = position_after(text, after_question, width);
  return end.column >= width ? end.row + 1 : end.row;
}

}  // namespace

std::string question_line(std::string_view message, bool colour) {
  std::string line;
  append_in_256_colours(line, "? ", mark_ink, colour);
  append_in_256_colours(line, message, message_ink, colour);
  line += ' ';
  append_in_256_colours(line, "›", separator_ink, colour);
  line += ' ';
  return line;
}

std::string finished_line(std::string_view message, std::string_view answer, bool colour) {
  std::string line;
  append_in_256_colours(line, "✔", mark_ink, colour);
  line += ' ';
  append_in_256_colours(line, message, message_ink, colour);
  line += ' ';
  append_in_256_colours(line, "·", separator_ink, colour);
  line += ' ';
  append_in_256_colours(line, answer, answer_ink, colour);
  line += '\n';
  return line;
}

// The members are initialised in declaration order, and this relies on it: shown() reads
// escape_controls_, and question_ is built from the message already escaped.
PromptScreen::PromptScreen(std::string_view message, bool colour, bool escape_controls)
    : colour_(colour),
      escape_controls_(escape_controls),
      message_(shown(message)),
      question_(question_line(message_, colour)) {}

std::string PromptScreen::shown(std::string_view text) const {
  if (!escape_controls_) return std::string(text);
  std::string escaped;
  silkmap::parsers::append_escaped_controls(escaped, text);
  return escaped;
}

void PromptScreen::draw(std::string& out, const LineEditor& editor, std::size_t width) {
  // Has to come before the rows are updated below, since erase() climbs by the cursor row of the
  // previous drawing.
  if (drawn_) erase(out);
  drawn_ = true;
  const std::string shown_text = shown(editor.text());
  const std::string_view text = shown_text;
  // Each control character is widened alike wherever it stands, so the cursor stands after
  // the shown form of what is before it.
  const std::size_t cursor_at =
      shown(std::string_view(editor.text()).substr(0, editor.cursor())).size();
  out += question_;
  out += text;

  const ScreenPosition after_question = position_after(question_, {}, width);
  ScreenPosition end = position_after(text, after_question, width);
  last_row_empty_ = end.column >= width;
  if (last_row_empty_) {
    // Leave the deferred wrap behind, so that the cursor stands where the next character
    // goes and every later movement starts from a known place.
    out += "\r\n";
    end = {end.row + 1, 0};
  }
  if (const std::optional<std::string> status = editor.search_status()) {
    if (!last_row_empty_) out += "\r\n";
    const std::string shown_status = shown(*status);
    out += shown_status;
    // After a filled line the "\r\n" above has already opened a fresh row, so the status starts on
    // it; otherwise it starts one row further down.
    end = position_after(shown_status, {end.row + (last_row_empty_ ? 0 : 1), 0}, width);
    last_row_empty_ = end.column >= width;
    if (last_row_empty_) {
      out += "\r\n";
      end = {end.row + 1, 0};
    }
  }
  last_row_ = end.row;

  ScreenPosition cursor = end;
  if (cursor_at < text.size() || end.row != after_text_row(text, after_question, width)) {
    const std::string_view before = text.substr(0, cursor_at);
    // The character under the cursor decides its place: with width 80, a double-width one after 79
    // columns was drawn on the next row, so the cursor goes there too.
    const std::string_view next = text.substr(cursor_at, unit_length(text, cursor_at));
    cursor = placed(position_after(before, after_question, width),
                    silkmap::parsers::display_width(next), width);
    // Still at the full width only when what follows takes no columns, as at the end of the text;
    // the wrap puts the cursor on the next row.
    if (cursor.column >= width) cursor = {cursor.row + 1, 0};
    cursor_up(out, end.row - cursor.row);
    to_column(out, cursor.column);
  }
  cursor_row_ = cursor.row;
}

void PromptScreen::list_below(std::string& out, const std::vector<std::string>& names,
                              std::size_t width, std::size_t rows) {
  // Escaped before the layout, so that the columns are measured on what is really printed.
  std::vector<std::string> shown_names;
  shown_names.reserve(names.size());
  for (const std::string& name : names) shown_names.push_back(shown(name));
  move_below(out);
  for (const std::string& line : listing_lines(shown_names, width, rows)) {
    out += line;
    out += "\r\n";
  }
  // The next drawing must not erase upwards, or it would wipe the list just written.
  drawn_ = false;
  cursor_row_ = 0;
}

std::vector<std::string> listing_lines(const std::vector<std::string>& names, std::size_t width,
                                       std::size_t rows) {
  std::size_t widest = 1;
  for (const std::string& name : names) {
    widest = std::max(widest, silkmap::parsers::display_width(name));
  }
  const std::size_t column_width = widest + 2;
  // The last column needs no gap, hence the 2 added: names up to 8 wide on 38 columns give 40 / 10
  // = 4. A name wider than the terminal still gets one column.
  const std::size_t columns = std::max<std::size_t>(1, (width + 2) / column_width);
  // One row for the prompt drawn again, and one for the count of the rest when needed.
  const std::size_t room = std::max<std::size_t>(rows, 3) - 1;
  std::size_t shown = names.size();
  std::size_t lines_needed = (shown + columns - 1) / columns;
  if (lines_needed > room) {
    // Gives one line up for the count. With 24 rows, 4 columns and 100 names, 25 lines exceed the
    // room of 23, so 22 lines show 88 names and the last says 12 more. Room is at least 2, so one
    // line of names remains.
    lines_needed = room - 1;
    shown = lines_needed * columns;
  }
  std::vector<std::string> lines(lines_needed);
  for (std::size_t i = 0; i < shown; ++i) {
    std::string& line = lines[i / columns];
    if (i % columns != 0) {
      const std::size_t before = silkmap::parsers::display_width(names[i - 1]);
      // Padding goes in front of the next name, so no line ends in spaces; no name is wider than
      // `widest`, so the subtraction cannot wrap.
      line.append(column_width - before, ' ');
    }
    line += names[i];
  }
  if (shown < names.size()) {
    lines.push_back("… and " + std::to_string(names.size() - shown) + " more");
  }
  return lines;
}

void PromptScreen::finish(std::string& out, std::string_view answer) const {
  // message_ was escaped at construction and is not escaped again; the answer comes as typed.
  out += finished_line(message_, shown(answer), colour_);
}

void PromptScreen::erase(std::string& out) const {
  out += '\r';
  cursor_up(out, cursor_row_);
  out += "\x1b[J";
}

// Unlike erase(), does not climb to the first row, as the remembered row no longer says where the
// cursor is.
void PromptScreen::start_over(std::string& out) {
  drawn_ = false;
  cursor_row_ = 0;
  out += "\r\x1b[J";
}

void PromptScreen::move_below(std::string& out) const {
  cursor_down(out, last_row_ - cursor_row_);
  // An empty last row is already the line below the text, and a further line feed would leave a
  // blank one.
  out += last_row_empty_ ? "\r" : "\r\n";
}

}  // namespace hexlore

/*
 * Builds a table in memory and draws it with box characters. Cell texts lie end to end in one
 * string, cells refer to them by offset, and rows are ranges of the cell list given by their start
 * indexes. Column widths grow as cells are added, so rendering can pad at once and must come after
 * the last cell. The same rendering serves plain and styled output, depending on whether it is
 * given sequences.
 */
#include "table.hpp"

#include <unistd.h>

#include <algorithm>

#include "output.hpp"
#include "terminal.hpp"
#include "terminfo.hpp"
#include "text_width.hpp"

namespace hexlore {

namespace {

constexpr std::string_view border = "│";
constexpr std::string_view line = "─";

struct SeparatorChars {
  std::string_view left, junction, right;
};
// The values index `separators`, so both must keep the same order.
enum SeparatorKind : std::size_t { Top, Middle, Bottom };
constexpr SeparatorChars separators[] = {
    {"╭", "┬", "╮"},
    {"├", "┼", "┤"},
    {"╰", "┴", "╯"},
};

// The lines of a cell text: split at line feeds, a carriage return before a line feed dropped
// with it; a final line feed begins no further line, and an empty text has no lines.
class Lines {
public:
  explicit Lines(std::string_view text) : rest_(text) {}

  // Leaves `out` as it was when it returns false. "a\n\nb" gives "a", "" and "b"; a lone "\n"
  // gives one empty line.
  bool next(std::string_view& out) {
    if (rest_.empty()) return false;
    const std::size_t end = rest_.find('\n');
    if (end == std::string_view::npos) {
      out = rest_;
      rest_ = {};
      return true;
    }
    out = rest_.substr(0, end);
    if (!out.empty() && out.back() == '\r') out.remove_suffix(1);
    rest_.remove_prefix(end + 1);
    return true;
  }

private:
  std::string_view rest_;
};

// Line `index` of `text`, empty when the text has fewer lines.
std::string_view line_of(std::string_view text, std::uint32_t index) {
  Lines lines(text);
  std::string_view current;
  for (std::uint32_t i = 0; i <= index; ++i) {
    if (!lines.next(current)) return {};
  }
  return current;
}

// Takes a text rather than a char because a box character is several bytes in UTF-8.
void append_repeated(std::string& out, std::string_view piece, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) out += piece;
}

void append_style(std::string& out, const Style& style, const CellSequences& sequences) {
  for (const Attribute& attribute : style.attributes()) {
    if (attribute.kind == Attribute::Kind::Bold) {
      out += sequences.bold;
    } else if (attribute.colour < sequences.foreground.size()) {
      out += sequences.foreground[attribute.colour];
    }
  }
}

}  // namespace

void Table::clear() {
  text_.clear();
  cells_.clear();
  row_starts_.clear();
  column_widths_.clear();
}

void Table::add_row() { row_starts_.push_back(cells_.size()); }

void Table::add_cell(std::string_view cell_text, Style style) {
  if (row_starts_.empty()) add_row();
  Cell cell;
  // An offset stays right when text_ grows and moves its storage; it has to be taken before the
  // append.
  cell.offset = static_cast<std::uint32_t>(text_.size());
  cell.size = static_cast<std::uint32_t>(cell_text.size());
  cell.style = style;
  text_ += cell_text;

  std::size_t width = 0;
  Lines lines(cell_text);
  for (std::string_view current; lines.next(current);) {
    ++cell.lines;
    width = std::max(width, display_width(current));
  }
  cell.width = static_cast<std::uint32_t>(width);
  // "ab\n" counts one line but still holds a line feed, so it may not be written as it stands and
  // goes through line_of.
  cell.one_line = cell.lines == 1 && cell_text.find('\n') == std::string_view::npos;

  const std::size_t column = cells_.size() - row_starts_.back();
  // A row can be at most one column ahead of the widths, since each cell adds its column before
  // the next one comes.
  if (column == column_widths_.size()) column_widths_.push_back(0);
  column_widths_[column] = std::max(column_widths_[column], width);
  cells_.push_back(cell);
}

std::span<const Table::Cell> Table::row(std::size_t index) const {
  const std::size_t begin = row_starts_[index];
  const std::size_t end = index + 1 < row_starts_.size() ? row_starts_[index + 1] : cells_.size();
  return std::span<const Cell>(cells_).subspan(begin, end - begin);
}

void Table::render_separator(std::string& out, std::size_t kind) const {
  const SeparatorChars& chars = separators[kind];
  out += chars.left;
  for (std::size_t column = 0; column < column_widths_.size(); ++column) {
    if (column != 0) out += chars.junction;
    // The 2 covers the space that render_row puts on each side of a cell: width 3 gives five
    // dashes.
    append_repeated(out, line, column_widths_[column] + 2);
  }
  out += chars.right;
  out += '\n';
}

void Table::render_row(std::string& out, std::span<const Cell> cells,
                       const CellSequences* sequences) const {
  // A row without cells, or with empty ones, still takes up one line.
  std::uint32_t height = 1;
  for (const Cell& cell : cells) height = std::max(height, cell.lines);

  for (std::uint32_t index = 0; index < height; ++index) {
    out += border;
    for (std::size_t column = 0; column < column_widths_.size(); ++column) {
      if (column != 0) out += border;
      out += ' ';
      // A row without a cell in this column shows an empty, unstyled one.
      const Cell* cell = column < cells.size() ? &cells[column] : nullptr;
      if (sequences != nullptr && cell != nullptr) append_style(out, cell->style, *sequences);
      std::size_t width = 0;
      if (cell != nullptr && cell->one_line && index == 0) {
        out += text(*cell);
        width = cell->width;
      } else if (cell != nullptr && index < cell->lines) {
        const std::string_view current = line_of(text(*cell), index);
        out += current;
        width = display_width(current);
      }
      // Cannot go below zero: add_cell raised the column width to that of the widest line. The
      // padding comes before the reset, so the cell's style covers it, while the outer space and
      // the border stay plain.
      out.append(column_widths_[column] - width, ' ');
      if (sequences != nullptr) out += sequences->reset;
      out += ' ';
    }
    out += border;
    out += '\n';
  }
}

void Table::render(std::string& out, const CellSequences* sequences) const {
  render_separator(out, Top);
  for (std::size_t index = 0; index < row_starts_.size(); ++index) {
    if (index != 0) render_separator(out, Middle);
    render_row(out, row(index), sequences);
  }
  render_separator(out, Bottom);
}

silkmap::parsers::Result<void> print(const Table& table) {
  // Output that goes to a file or pipe gets no escape sequences.
  const CellSequences* sequences =
      is_terminal(STDOUT_FILENO) ? process_cell_sequences() : nullptr;
  Output& output = standard_output();
  table.render(output.buffer(), sequences);
  return output.flush();
}

}  // namespace hexlore

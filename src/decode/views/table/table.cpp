#include "decode/views/table/table.hpp"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "decode/terminal/terminfo.hpp"
#include "decode/views/presized_writer.hpp"
#include "description/text/line_cutter.hpp"
#include "description/text/width.hpp"

namespace hexlore {

namespace {

using silkmap::parsers::display_width;
using silkmap::parsers::LineCutter;

constexpr std::string_view border = "│";
constexpr std::string_view line = "─";

// Each in an array of its own, so that the writer copies its three bytes as a fixed piece.
struct SeparatorChars {
  char left[4], junction[4], right[4];
};
enum SeparatorKind : std::size_t { Top, Middle, Bottom };
constexpr SeparatorChars separators[] = {
    {"╭", "┬", "╮"},
    {"├", "┼", "┤"},
    {"╰", "┴", "╯"},
};

// Every box-drawing character here is three bytes of UTF-8.
constexpr std::size_t kBoxBytes = 3;

// The line character five times and a byte more, as a Repeated3 piece draws a column's line.
constexpr std::array<char, 16> line_run = [] {
  std::array<char, 16> run{};
  for (std::size_t i = 0; i < run.size(); ++i) run[i] = line[i % kBoxBytes];
  return run;
}();

// Line `index` of `text`, empty when the text has fewer lines.
std::string_view line_of(std::string_view text, std::uint32_t index) {
  LineCutter lines(text);
  std::optional<std::string_view> current;
  for (std::uint32_t i = 0; i <= index; ++i) {
    current = lines.next();
    if (!current) return {};
  }
  return *current;
}

std::size_t ink_size(const Ink& ink, const CellSequences& sequences) {
  std::size_t size = 0;
  for (const std::string_view sequence : ink_sequences(ink, sequences)) size += sequence.size();
  return size;
}

}  // namespace

std::array<std::string_view, 2> ink_sequences(const Ink& ink, const CellSequences& sequences) {
  return {ink.bold ? std::string_view(sequences.bold) : std::string_view(),
          ink.foreground
              ? std::string_view(sequences.foreground[static_cast<std::size_t>(*ink.foreground)])
              : std::string_view()};
}

void append_ink(std::string& out, const Ink& ink, const CellSequences& sequences) {
  for (const std::string_view sequence : ink_sequences(ink, sequences)) out += sequence;
}

void Table::clear() {
  text_size_ = 0;
  widths_ = 0;
  cells_.clear();
  row_starts_.clear();
  column_widths_.clear();
  multi_line_ = false;
}

inline void Table::keep_text(std::string_view cell_text) {
  // The buffer is used whole, its size standing for its capacity, so that adding a cell
  // neither fills the room first nor calls into the library for a text of a few bytes.
  if (text_.size() - text_size_ < cell_text.size()) {
    text_.resize(std::max(2 * text_.size(), text_size_ + cell_text.size()));
  }
  PresizedWriter::copy_text(text_.data() + text_size_, cell_text);
  text_size_ += cell_text.size();
}

void Table::add_row() {
  row_starts_.push_back(cells_.size());
}

void Table::add_cell(std::string_view cell_text, Ink ink) {
  if (row_starts_.empty()) add_row();
  // Filled in place: a cell put together on the stack and copied in whole is read back in
  // wider pieces than it was written, which stalls the store forwarding on every cell.
  Cell& cell = cells_.emplace_back();
  cell.offset = static_cast<std::uint32_t>(text_size_);
  cell.size = static_cast<std::uint32_t>(cell_text.size());
  cell.ink = ink;
  keep_text(cell_text);

  std::size_t width = 0;
  if (silkmap::parsers::all_printable_ascii(cell_text)) {
    cell.lines = cell_text.empty() ? 0 : 1;
    width = cell_text.size();
  } else if (cell_text.find('\n') == std::string_view::npos) {
    cell.lines = cell_text.empty() ? 0 : 1;
    width = display_width(cell_text);
  } else {
    LineCutter lines(cell_text);
    for (auto current = lines.next(); current; current = lines.next()) {
      ++cell.lines;
      width = std::max(width, display_width(*current));
    }
    multi_line_ = true;
  }
  cell.width = static_cast<std::uint32_t>(width);
  widths_ += width;

  const std::size_t column = cells_.size() - 1 - row_starts_.back();
  if (column == column_widths_.size()) column_widths_.push_back(0);
  column_widths_[column] = std::max(column_widths_[column], width);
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
    for (std::size_t i = 0; i < column_widths_[column] + 2; ++i) out += line;
  }
  out += chars.right;
  out += '\n';
}

void Table::render_row(std::string& out, std::span<const Cell> cells,
                       const CellSequences* sequences) const {
  std::uint32_t height = 1;
  for (const Cell& cell : cells) height = std::max(height, cell.lines);

  for (std::uint32_t index = 0; index < height; ++index) {
    out += border;
    for (std::size_t column = 0; column < column_widths_.size(); ++column) {
      if (column != 0) out += border;
      out += ' ';
      // A row without a cell in this column shows an empty, unstyled one.
      const Cell* cell = column < cells.size() ? &cells[column] : nullptr;
      if (sequences != nullptr && cell != nullptr) append_ink(out, cell->ink, *sequences);
      std::size_t width = 0;
      if (cell != nullptr && index < cell->lines) {
        const std::string_view current = line_of(text(*cell), index);
        out += current;
        width = display_width(current);
      }
      out.append(column_widths_[column] - width, ' ');
      if (sequences != nullptr) out += sequences->reset;
      out += ' ';
    }
    out += border;
    out += '\n';
  }
}

std::size_t Table::one_line_size(const CellSequences* sequences) const {
  const std::size_t columns = column_widths_.size();
  std::size_t inner = 0;  // the columns' own bytes, the same on every line
  for (const std::size_t width : column_widths_) inner += width;
  const std::size_t separator = kBoxBytes * (2 * columns + inner + (columns - 1) + 2) + 1;
  std::size_t rows = row_starts_.size() * (kBoxBytes * (columns + 1) + 2 * columns + inner + 1);
  // A cell's text takes its bytes where its fill would have taken its width.
  rows = rows + text_size_ - widths_;
  if (sequences != nullptr) {
    for (const Cell& cell : cells_) rows += ink_size(cell.ink, *sequences);
    rows += row_starts_.size() * columns * sequences->reset.size();
  }
  return separator * (row_starts_.size() + 1) + rows;
}

void Table::render_one_line(std::string& to, std::size_t size,
                            const CellSequences* sequences) const {
  // The writer is this function's own, so that its place and end stay in registers. A
  // column's line goes in with the junction after it, checked against the room once.
  PresizedWriter out(to, size);
  const auto put_separator = [&](const SeparatorChars& chars) {
    out.put(chars.left);
    const std::size_t last = column_widths_.size() - 1;
    for (std::size_t column = 0; column < last; ++column) {
      out.put(Repeated3{line_run.data(), column_widths_[column] + 2}, chars.junction);
    }
    out.put(Repeated3{line_run.data(), column_widths_[last] + 2}, chars.right, '\n');
  };
  put_separator(separators[Top]);
  // The lines between rows are all the same: the first is drawn, the others copied from it.
  std::size_t middle_offset = 0;
  std::size_t middle_size = 0;
  for (std::size_t index = 0; index < row_starts_.size(); ++index) {
    if (index == 1) {
      middle_offset = out.offset();
      put_separator(separators[Middle]);
      middle_size = out.offset() - middle_offset;
    } else if (index > 1) {
      out.repeat(middle_offset, middle_size);
    }
    const std::span<const Cell> cells = row(index);
    // Each cell goes in with the border after it and the blank before the next cell, or the
    // end of the line: one piece checked against the room.
    const auto put_cell = [&](std::size_t column, const auto& after) {
      const std::size_t width = column_widths_[column];
      if (column >= cells.size()) {
        if (sequences == nullptr) {
          out.put(Blanks{width}, after);
        } else {
          out.put(Blanks{width}, std::string_view(sequences->reset), after);
        }
        return;
      }
      const Cell& cell = cells[column];
      const Blanks fill{width - cell.width};
      if (sequences == nullptr) {
        out.put(text(cell), fill, after);
      } else {
        const auto ink = ink_sequences(cell.ink, *sequences);
        out.put(ink[0], ink[1], text(cell), fill, std::string_view(sequences->reset), after);
      }
    };
    out.put("│ ");
    const std::size_t last = column_widths_.size() - 1;
    for (std::size_t column = 0; column < last; ++column) put_cell(column, " │ ");
    put_cell(last, " │\n");
  }
  put_separator(separators[Bottom]);
}

void Table::render(std::string& out, const CellSequences* sequences) const {
  if (!multi_line_ && !column_widths_.empty()) {
    // Every size is known before the first byte is written: the string grows once.
    [[maybe_unused]] const std::size_t start = out.size();
    const std::size_t size = one_line_size(sequences);
    render_one_line(out, size, sequences);
    assert(out.size() == start + size);
    return;
  }
  render_line_by_line(out, sequences);
}

void Table::render_line_by_line(std::string& out, const CellSequences* sequences) const {
  render_separator(out, Top);
  for (std::size_t index = 0; index < row_starts_.size(); ++index) {
    if (index != 0) render_separator(out, Middle);
    render_row(out, row(index), sequences);
  }
  render_separator(out, Bottom);
}

}  // namespace hexlore

// Boxed text tables drawn with box-drawing characters: a title row and body rows of cells,
// each cell a text and an ink (colour.hpp). A table renders plain, or styled with the escape
// sequences worked out from a terminal's description.
//
// Cell texts are copied into one buffer of the table and the column widths are kept up to
// date as cells are added, so filling and printing a table costs a few allocations at most,
// and none once a cleared table is filled again.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "decode/colour/colour.hpp"
#include "description/diagnostics/error.hpp"

namespace hexlore {

struct CellSequences;

class Table {
 public:
  // Empties the table, keeping its storage for the next one.
  void clear();

  // Starts a new row: the first one is the title row, the others are body rows.
  void add_row();
  // Appends a cell to the row last started (starting the title row if there is none).
  void add_cell(std::string_view text, Ink ink = {});

  // Appends the table's lines to `out`: styled with `sequences`, plain when it is nullptr.
  void render(std::string& out, const CellSequences* sequences) const;
  // The same bytes, drawn line by line whatever the cells hold; render() takes this way for
  // tables with cells of several lines only.
  void render_line_by_line(std::string& out, const CellSequences* sequences) const;

 private:
  struct Cell {
    std::uint32_t offset = 0;  // into text_
    std::uint32_t size = 0;
    std::uint32_t lines = 0;
    std::uint32_t width = 0;  // the widest of its lines
    Ink ink;
  };

  std::span<const Cell> row(std::size_t index) const;
  std::string_view text(const Cell& cell) const { return {text_.data() + cell.offset, cell.size}; }
  void render_separator(std::string& out, std::size_t kind) const;
  void render_row(std::string& out, std::span<const Cell> cells,
                  const CellSequences* sequences) const;
  // Tables whose cells are one line at most: the bytes they take, and writing them there in
  // one pass into room made once. Drawn line by line instead, a parse of a million pairs takes
  // 1.8 to 2.1 times as long, on stm32n657 and on the 100 MB generated description alike
  // (bench/run-bench).
  std::size_t one_line_size(const CellSequences* sequences) const;
  void render_one_line(std::string& out, std::size_t size, const CellSequences* sequences) const;

  // Appends a cell's text to text_.
  void keep_text(std::string_view cell_text);

  std::string text_;  // the cells' texts in text_[0, text_size_); the rest is room
  std::size_t text_size_ = 0;
  std::size_t widths_ =
      0;  // the sum of the cells' widths, beside text_size_ the sum of their sizes
  std::vector<Cell> cells_;
  std::vector<std::size_t> row_starts_;  // index of each row's first cell in cells_
  std::vector<std::size_t> column_widths_;
  bool multi_line_ = false;  // some cell holds a line feed
};

// The description's sequences of `ink`, in the order they are written: bold, then the
// foreground; those the ink has not or the description lacks are empty.
std::array<std::string_view, 2> ink_sequences(const Ink& ink, const CellSequences& sequences);

// Appends the sequences of ink_sequences().
void append_ink(std::string& out, const Ink& ink, const CellSequences& sequences);

}  // namespace hexlore

// The rows of the fields view, one line each, in aligned columns: a mark, the bits, the name,
// the value, the meaning and an access. Every column but the last is as wide as its widest
// text and two blanks more, widths counted in terminal columns; the mark is the change marker
// (change_marks.hpp) before a marked row, a blank before the others. The value is the one
// styled text of a line, written in its ink when the cells are styled. A row without a
// meaning ends after its value; one with a meaning, empty or not, has the blanks of the value
// column before it. The access is shown on few rows: a row without one ends after its
// meaning, unpadded, and one with it has the meaning column padded before it.
//
// The texts are copied in, so that they may come from buffers on the caller's stack; the
// storage stays for the next register, so that filling the rows again allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "decode/colour/colour.hpp"

namespace hexlore {

struct CellSequences;
class PresizedWriter;

class AlignedRows {
 public:
  // Empties the rows, keeping their storage.
  void clear();

  // `bits` is a bit label (layout.hpp), ASCII; an empty `access` shows none.
  void add(bool marked, std::string_view bits, std::string_view name, std::string_view value,
           Ink value_ink, std::optional<std::string_view> meaning, std::string_view access = {});

  // Every row on its line, aligned, the value styled with `cells`, plain when it is nullptr.
  void append_lines(std::string& out, const CellSequences* cells) const;
  // Row `index` alone on its line, aligned with all the rows: for text between the rows.
  void append_line(std::string& out, std::size_t index, const CellSequences* cells) const;

  // The column the names start in, where text that belongs to a row is indented to.
  std::size_t name_column() const { return 2 + widest_[kBits] + 2; }

 private:
  enum Column : std::size_t { kBits, kName, kValue, kMeaning, kAccess, kColumns };
  struct Text {
    std::uint32_t at = 0;  // in texts_
    std::uint32_t size = 0;
    std::uint32_t width = 0;
  };
  struct Row {
    Text texts[kColumns];
    Ink value_ink;
    bool marked = false;
    bool has_meaning = false;
    bool has_access = false;
  };

  void keep(Column column, std::string_view text, Row& row);
  // The meanings are measured only once a row shows an access, which pads them: then those
  // of the rows so far, and every one after.
  void measure_meanings();
  std::string_view text(const Text& kept) const { return {texts_.data() + kept.at, kept.size}; }
  // A row's line is written into room made for it beforehand (presized_writer.hpp), all of
  // its sizes being known: the line's bytes, and writing them.
  std::size_t line_size(const Row& row, const CellSequences* cells) const;
  void put_line(PresizedWriter& out, const Row& row, const CellSequences* cells) const;
  void append_rows(std::string& out, std::span<const Row> rows, const CellSequences* cells) const;

  // Every row's texts, one after the other, in texts_[0, texts_size_); the rest is room.
  std::string texts_;
  std::size_t texts_size_ = 0;
  std::vector<Row> rows_;
  std::size_t widest_[kColumns] = {};
  bool measures_meanings_ = false;
};

}  // namespace hexlore

// The rows of the fields view: each column as wide as its widest text counted in terminal
// columns, whatever its bytes or its styling, and a meaning set empty told from none.
#include "decode/views/aligned_rows.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "decode/terminal/terminfo.hpp"

namespace hexlore {
namespace {

// An unset meaning ends the row at its value; an empty one still pads the value and adds the gap.
struct Row {
  bool marked;
  std::string_view bits, name, value;
  Ink ink;
  std::optional<std::string_view> meaning;
};

// Readable tags stand in for terminal sequences, so the expected texts show where each is written.
CellSequences tagged_sequences() {
  CellSequences cells;
  cells.bold = "<b>";
  cells.foreground[static_cast<std::size_t>(Colour::BrightGreen)] = "<g>";
  cells.reset = "</>";
  return cells;
}

// Clears first, so that one object can serve one table after another.
void fill(AlignedRows& rows, const std::vector<Row>& from) {
  rows.clear();
  for (const Row& row : from)
    rows.add(row.marked, row.bits, row.name, row.value, row.ink, row.meaning);
}

TEST(AlignedRows, ColumnsAsWideAsTheirWidestTextOnATerminal) {
  const CellSequences tagged = tagged_sequences();
  const Ink green = Ink::of(Colour::BrightGreen);
  struct Case {
    std::string what;
    std::vector<Row> rows;
    const CellSequences* cells;
    std::string expected;
  };
  // In the first case the two characters fill four columns but six bytes, so "A" gets three blanks
  // of padding plus the gap of two. In the tagged case "0x1" is padded to the five columns of
  // "0x100", with the blanks after the reset.
  const std::vector<Case> cases = {
      {"a wide name takes two columns a character",
       {{false, "7 - 4", "\u65e5\u672c", "0x3", {}, "on"}, {false, "3 - 0", "A", "0x10", {}, {}}},
       nullptr,
       "  7 - 4  \u65e5\u672c  0x3   on\n"
       "  3 - 0  A     0x10\n"},
      {"a changed value and meaning, the arrow one column",
       {{true, "2 - 1", "MODE", "0x0 \u2192 0x1", {}, "SLOW \u2192 FAST"},
        {false, "0", "EN", "0x1", {}, {}}},
       nullptr,
       "* 2 - 1  MODE  0x0 \u2192 0x1  SLOW \u2192 FAST\n"
       "  0      EN    0x1\n"},
      {"a meaning set empty keeps the blanks before it",
       {{false, "1", "A", "0x1", {}, ""}, {false, "0", "BB", "0x10", {}, {}}},
       nullptr,
       "  1  A   0x1   \n"
       "  0  BB  0x10\n"},
      {"the value's sequences take no column",
       {{false, "0", "A", "0x1", green, "x"}, {false, "1", "B", "0x100", Ink::bold_only(), "y"}},
       &tagged,
       "  0  A  <g>0x1</>    x\n"
       "  1  B  <b>0x100</>  y\n"},
      {"a plain ink writes the reset alone",
       {{false, "0", "A", "0x1", {}, {}}},
       &tagged,
       "  0  A  0x1</>\n"},
  };
  // Shared by all the cases, so widths left over from an earlier table would break a later one.
  AlignedRows rows;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fill(rows, c.rows);
    // The bracket shows that the rows are appended and the text already there is kept.
    std::string out = "[";
    rows.append_lines(out, c.cells);
    EXPECT_EQ(out, "[" + c.expected);
    // A line on its own, for the descriptions between the rows, is the same line.
    std::string lines = "[";
    // Each single line must be padded to the widths of the whole table and bring its own newline.
    for (std::size_t i = 0; i < c.rows.size(); ++i) rows.append_line(lines, i, c.cells);
    EXPECT_EQ(lines, out);
  }
}

TEST(AlignedRows, FilledAgainTheWidthsAreTheNewRowsOwn) {
  AlignedRows rows;
  fill(rows, {{false, "31 - 16", "A_LONG_NAME", "0x12345678", {}, "m"}});
  // Two columns for the mark, seven for "31 - 16" and two for the gap: the name starts at column
  // 11.
  EXPECT_EQ(rows.name_column(), 2 + 7 + 2);
  fill(rows, {{false, "0", "B", "0x1", {}, "m"}});
  std::string out;
  rows.append_lines(out, nullptr);
  EXPECT_EQ(out, "  0  B  0x1  m\n");
  // Down from 11 to 5, as the widest bits text is now one column.
  EXPECT_EQ(rows.name_column(), 2 + 1 + 2);
}

}  // namespace
}  // namespace hexlore

/*
 * Builds small tables cell by cell and compares their drawing, byte for byte, with the expected
 * lines. Each drawing goes through rendered(), which runs both render() and render_line_by_line()
 * and so holds the two to the same output. Plain tables pass null sequences; styled ones pass
 * readable tags in place of terminal sequences, so that their place among text, padding and
 * borders can be read in the expected lines.
 */
#include "decode/views/table/table.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decode/terminal/terminfo.hpp"

namespace hexlore {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// A row has to be opened before its cells, since add_cell() names no row and fills the one added
// last. The cells get no ink.
Table table_of(const Rows& rows) {
  Table table;
  for (const auto& row : rows) {
    table.add_row();
    for (const std::string& text : row) table.add_cell(text);
  }
  return table;
}

// The table as render() draws it, checked against the line-by-line drawing that render()
// leaves for tables with cells of several lines: the two must agree byte for byte.
std::string rendered(const Table& table, const CellSequences* sequences) {
  // Text already in the string shows that both drawings append rather than overwrite. Its five
  // characters are cut off again before the result is returned.
  std::string out = "kept|";
  table.render(out, sequences);
  std::string line_by_line = "kept|";
  table.render_line_by_line(line_by_line, sequences);
  EXPECT_EQ(out, line_by_line);
  EXPECT_TRUE(out.starts_with("kept|"));
  return out.substr(5);
}

std::string plain(const Table& table) {
  return rendered(table, nullptr);
}

// Every line ends in a line feed, the last border included, so a drawing without its final line
// feed does not match.
std::string lines(const std::vector<std::string>& each) {
  std::string out;
  for (const std::string& line : each) out += line + "\n";
  return out;
}

// A column is as wide as its widest text plus a blank on either side: "7 - 4" has five characters,
// so its border is seven dashes long.
TEST(Table, WorkedExample) {
  const Table table = table_of({{"7 - 4", "3 - 0"}, {"MODE", "EN"}, {"0x2", "0x1"}});
  EXPECT_EQ(plain(table), lines({
                              "╭───────┬───────╮",
                              "│ 7 - 4 │ 3 - 0 │",
                              "├───────┼───────┤",
                              "│ MODE  │ EN    │",
                              "├───────┼───────┤",
                              "│ 0x2   │ 0x1   │",
                              "╰───────┴───────╯",
                          }));
}

struct LayoutCase {
  std::string what;
  Rows rows;
  std::vector<std::string> expected;
};

TEST(Table, Layout) {
  // Widths are terminal columns, not bytes: the two wide characters take four columns, as does the
  // accented word, so both borders are six dashes long. In the line feed case, "y\r\nzz\n" gives
  // two lines: the carriage return is dropped and the final line feed opens no third line.
  const std::vector<LayoutCase> cases = {
      {"a wide cell widens its column in every row",
       {{"0"}, {"VERY_LONG"}, {"0x0"}},
       {"╭───────────╮", "│ 0         │", "├───────────┤", "│ VERY_LONG │", "├───────────┤",
        "│ 0x0       │", "╰───────────╯"}},
      {"wide characters count two columns",
       {{"\u65e5\u672c", "1"}, {"x", "caf\u00e9"}, {"y", "z"}},
       {"╭──────┬──────╮", "│ \u65e5\u672c │ 1    │", "├──────┼──────┤", "│ x    │ caf\u00e9 │",
        "├──────┼──────┤", "│ y    │ z    │", "╰──────┴──────╯"}},
      {"empty cells",
       {{"", "0"}, {"", ""}, {"", "0x0"}},
       {"╭──┬─────╮", "│  │ 0   │", "├──┼─────┤", "│  │     │", "├──┼─────┤", "│  │ 0x0 │",
        "╰──┴─────╯"}},
      {"a line feed makes the row taller, the other cells blank below",
       {{"1", "0"}, {"ab\ncde", "X"}, {"\n", "y\r\nzz\n"}},
       {"╭─────┬────╮", "│ 1   │ 0  │", "├─────┼────┤", "│ ab  │ X  │", "│ cde │    │",
        "├─────┼────┤", "│     │ y  │", "│     │ zz │", "╰─────┴────╯"}},
      {"columns wider than sixteen bytes, and more rows than three",
       {{"0", "1"}, {"A_NAME_LONGER_THAN_SIXTEEN", "B"}, {"0x0", "0x1"}, {"", "C"}},
       {"╭────────────────────────────┬─────╮", "│ 0                          │ 1   │",
        "├────────────────────────────┼─────┤", "│ A_NAME_LONGER_THAN_SIXTEEN │ B   │",
        "├────────────────────────────┼─────┤", "│ 0x0                        │ 0x1 │",
        "├────────────────────────────┼─────┤", "│                            │ C   │",
        "╰────────────────────────────┴─────╯"}},
      {"a row shorter than the others is filled with empty cells",
       {{"1", "0"}, {"A"}, {"B", "C"}},
       {"╭───┬───╮", "│ 1 │ 0 │", "├───┼───┤", "│ A │   │", "├───┼───┤", "│ B │ C │", "╰───┴───╯"}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(plain(table_of(c.rows)), lines(c.expected));
  }
}

TEST(Table, WidthsCountEveryRowAndClearStartsAfresh) {
  // The first column is widest in the title row, the second in a body row.
  Table table = table_of({{"15 - 8", "7"}, {"A", "LONGER"}, {"0x0", "0x1"}});
  EXPECT_EQ(plain(table),
            lines({"╭────────┬────────╮", "│ 15 - 8 │ 7      │", "├────────┼────────┤",
                   "│ A      │ LONGER │", "├────────┼────────┤", "│ 0x0    │ 0x1    │",
                   "╰────────┴────────╯"}));

  // Neither the rows nor the widths of the table before are left.
  table.clear();
  // A width of six left over from "15 - 8" would draw eight dashes here instead of three.
  table.add_row();
  table.add_cell("x");
  EXPECT_EQ(plain(table), lines({"╭───╮", "│ x │", "╰───╯"}));
}

// The indexes must match the Colour values the styled tests use: 7 is White, 9 BrightRed and 10
// BrightGreen.
CellSequences marked_sequences() {
  CellSequences sequences;
  sequences.bold = "<B>";
  sequences.foreground[7] = "<W>";
  sequences.foreground[9] = "";  // the description cannot show this one
  sequences.foreground[10] = "<G>";
  sequences.reset = "<R>";
  return sequences;
}

// The padding that fills a column lies inside the style, before the reset, while the tags add
// nothing to the width: "MODE" gets one blank to reach five columns. Bold comes before the colour.
// A cell without ink still ends in a reset, and one whose colour has an empty sequence looks just
// the same.
TEST(Table, StyledCellsCarryTheirSequencesAndAReset) {
  Table table;
  table.add_row();
  table.add_cell("7 - 4", Ink::bold_only());
  table.add_cell("3 - 0", Ink::of(Colour::BrightGreen).bolded());
  table.add_row();
  table.add_cell("MODE", Ink::of(Colour::BrightGreen));
  table.add_cell("EN", Ink::of(Colour::White));
  table.add_row();
  table.add_cell("?");
  table.add_cell("0x1", Ink::of(Colour::BrightRed));

  const CellSequences sequences = marked_sequences();
  EXPECT_EQ(rendered(table, &sequences), lines({
                                             "╭───────┬───────╮",
                                             "│ <B>7 - 4<R> │ <B><G>3 - 0<R> │",
                                             "├───────┼───────┤",
                                             "│ <G>MODE <R> │ <W>EN   <R> │",
                                             "├───────┼───────┤",
                                             "│ ?    <R> │ 0x1  <R> │",
                                             "╰───────┴───────╯",
                                         }));
}

// Each line of a cell opens with its ink and closes with a reset, so the border between lines
// stays unstyled. The blank line that fills up the shorter cell gets its reset too.
TEST(Table, StyledExtraLinesKeepTheCellStyle) {
  Table table;
  table.add_row();
  table.add_cell("a\nb", Ink::of(Colour::BrightGreen));
  table.add_cell("c");
  const CellSequences sequences = marked_sequences();
  EXPECT_EQ(rendered(table, &sequences),
            lines({"╭───┬───╮", "│ <G>a<R> │ c<R> │", "│ <G>b<R> │  <R> │", "╰───┴───╯"}));
}

}  // namespace
}  // namespace hexlore

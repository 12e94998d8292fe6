// The views of one register with two values: named values before and after, rows above the
// register's width that only one of the two values reaches, and the json keys of a change.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "decode/colour/colour.hpp"
#include "decode/terminal/terminfo.hpp"
#include "decode/views/make_view.hpp"
#include "support/json_value.hpp"

namespace hexlore {
namespace {

using silkmap::parsers::FieldValue;

const FieldValue kModes[] = {{"SLOW", 0, false}, {"FAST", 1, false}};
const Field kFields[] = {{"EN", 0x1, {}}, {"MODE", 0x6, kModes}};

struct Printed {
  Register reg;
  Peripheral peripheral;
  const CellSequences* cells = nullptr;

  Printed() {
    reg.name = "CTRL";
    reg.addr = 0x40000000;
    reg.width = 8;
    reg.fields = kFields;
    peripheral.name = "TIMER0";
  }

  std::string print(Format format, Change change) {
    const std::unique_ptr<View> view =
        make_view(format, std::span<const Peripheral>(&peripheral, 1), true);
    Styling styling;
    styling.cells = cells;
    ControlEscaper escape(false);
    FixedWidth width(250);
    Output out(-1);
    Page page{styling, escape, width, nullptr, out};
    EXPECT_TRUE(view->print(Located{&peripheral, &reg}, change, page));
    return out.buffer();
  }
};

TEST(ViewsOfAChange, FieldsShowBothValuesAndBothMeaningsOfTheChangedRows) {
  Printed printed;
  EXPECT_EQ(printed.print(Format::Fields, Change{0x1, 0x3}),
            "CTRL // 0x40000000: 0x00000003 (before: 0x00000001)\n"
            "  TIMER0 · read-only · 8-bit · reset 0x00000000\n"
            "  7 - 3  ?     0x0\n"
            "* 2 - 1  MODE  0x0 → 0x1  SLOW → FAST\n"
            "  0      EN    0x1\n"
            "\n");
}

TEST(ViewsOfAChange, BitsAboveTheWidthThatOneValueSetsAreShownForBoth) {
  Printed printed;
  // 0x101 reaches bit 8, above the 8 bits of the register; 0x001 does not.
  const std::string fields = printed.print(Format::Fields, Change{0x101, 0x001});
  EXPECT_NE(fields.find("* 8      ?     0x1 → 0x0  beyond the register's width\n"),
            std::string::npos)
      << fields;

  const std::string json = printed.print(Format::Json, Change{0x101, 0x001});
  const std::optional<testing::JsonValue> object = testing::parse_json_value(json);
  ASSERT_TRUE(object) << json;
  const testing::JsonValue& beyond = object->find("rows")->items.front();
  EXPECT_EQ(beyond.find("kind")->text, "beyond");
  EXPECT_EQ(beyond.find("value")->text, "0x0");
  EXPECT_EQ(beyond.find("before")->text, "0x1");
  // Only field rows have a meaning to have had.
  EXPECT_EQ(beyond.find("meaning_before"), nullptr);
}

TEST(ViewsOfAChange, TheJsonOfAChangeHasBothValuesAndTheBeforeOfChangedRowsOnly) {
  Printed printed;
  const std::optional<testing::JsonValue> object =
      testing::parse_json_value(printed.print(Format::Json, Change{0x1, 0x3}));
  ASSERT_TRUE(object);
  EXPECT_EQ(object->find("value")->text, "0x00000003");
  EXPECT_EQ(object->find("before")->text, "0x00000001");
  EXPECT_EQ(object->find("after")->text, "0x00000003");
  std::vector<std::string> rows;
  for (const testing::JsonValue& row : object->find("rows")->items) {
    const testing::JsonValue* before = row.find("before");
    const testing::JsonValue* meaning = row.find("meaning_before");
    rows.push_back(row.find("kind")->text + (before ? " " + before->text : "") +
                   (meaning ? " " + meaning->text : ""));
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"reserved", "field 0x0 SLOW", "field"}));

  // One side only: null there, and no row has a before.
  const std::optional<testing::JsonValue> gone =
      testing::parse_json_value(printed.print(Format::Json, Change{0x3, std::nullopt}));
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->find("after")->kind, testing::JsonValue::Kind::Null);
  EXPECT_EQ(gone->find("value")->text, "0x00000003");
  for (const testing::JsonValue& row : gone->find("rows")->items) {
    EXPECT_EQ(row.find("before"), nullptr);
  }
}

TEST(ViewsOfAChange, AFieldOfBitsApartChangesOnlyWhenItsOwnBitsDo) {
  // SPLIT holds bits 2 and 0; bit 1 between them is no field's. Only bit 1 changes.
  const Field split[] = {{"SPLIT", 0x5, {}}};
  Printed printed;
  printed.reg.fields = split;
  const Change change{0x2, 0x0};
  const std::string fields = printed.print(Format::Fields, change);
  EXPECT_NE(fields.find("  2 - 0  SPLIT  0x0\n"), std::string::npos) << fields;
  EXPECT_NE(fields.find("* 1      ?      0x1 → 0x0"), std::string::npos) << fields;
  // The table shows the field alone, unchanged.
  const std::string table = printed.print(Format::Table, change);
  EXPECT_EQ(table.find('*'), std::string::npos) << table;
  const std::optional<testing::JsonValue> json =
      testing::parse_json_value(printed.print(Format::Json, change));
  ASSERT_TRUE(json);
  for (const testing::JsonValue& row : json->find("rows")->items) {
    const bool is_bit_one = row.find("high")->number == 1;
    EXPECT_EQ(row.find("before") != nullptr, is_bit_one) << row.find("high")->number;
  }
  const std::string changed = printed.print(Format::Fields, Change{0x6, 0x0});
  EXPECT_NE(changed.find("* 2 - 0  SPLIT  0x4 → 0x0\n"), std::string::npos) << changed;
}

// With styled cells a changed value stands out by its ink, bright for the after value, and
// carries no marker; the values that did not change keep the ink of their kind.
TEST(ViewsOfAChange, StyledCellsShowTheChangeByTheirInk) {
  CellSequences tagged;
  tagged.bold = "<b>";
  tagged.foreground[static_cast<std::size_t>(Colour::Yellow)] = "<y>";
  tagged.foreground[static_cast<std::size_t>(Colour::BrightYellow)] = "<Y>";
  tagged.foreground[static_cast<std::size_t>(Colour::BrightGreen)] = "<g>";
  tagged.foreground[static_cast<std::size_t>(Colour::White)] = "<w>";
  tagged.reset = "</>";
  Printed printed;
  printed.cells = &tagged;
  const std::string table = printed.print(Format::Table, Change{0x1, 0x3});
  EXPECT_EQ(table.find('*'), std::string::npos) << table;
  // EN is the same on both sides; MODE's after value, then its before value.
  EXPECT_NE(table.find("│ <g>0x1</> │ <b><Y>0x1  </> │\n├─────┼───────┤\n"
                       "│ <g>0x1</> │ <b><y>0x0  </> │\n"),
            std::string::npos)
      << table;
  const std::string fields = printed.print(Format::Fields, Change{0x1, 0x3});
  EXPECT_NE(fields.find("\n  2 - 1  MODE  <b><Y>0x0 → 0x1</>  SLOW → FAST\n"), std::string::npos)
      << fields;
  EXPECT_NE(fields.find("\n  0      EN    <g>0x1</>\n"), std::string::npos) << fields;
}

}  // namespace
}  // namespace hexlore

// The two views of one line per register: the pairs view, whose line is what parse reads
// back, and the line view with the fields, each over one value and over two, plain, escaped
// for a terminal and coloured.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "decode/colour/colour.hpp"
#include "decode/terminal/terminfo.hpp"
#include "decode/views/make_view.hpp"

namespace hexlore {
namespace {

using silkmap::parsers::FieldValue;

// CTRL: 8 bits, MODE 2-1 with two named values, EN 0 without; bits 7-3 are no field's.
const FieldValue kModes[] = {{"SLOW", 0, false}, {"FAST", 1, false}};
const Field kFields[] = {{"EN", 0x1, {}}, {"MODE", 0x6, kModes}};

// What a view is handed: one value, or two.
using Shown = std::variant<Word, Change>;

struct Printed {
  Register reg;
  Peripheral peripheral;
  Styling styling;
  bool escape_controls = false;

  Printed() {
    reg.name = "CTRL";
    reg.addr = 0x40000000;
    reg.width = 8;
    reg.fields = kFields;
    peripheral.name = "TIMER0";
  }

  // Every register of `shown` through one view into one output, as the decoder prints them.
  std::string print(Format format, const std::vector<Shown>& shown) {
    const std::unique_ptr<View> view =
        make_view(format, std::span<const Peripheral>(&peripheral, 1), true);
    ControlEscaper escape(escape_controls);
    FixedWidth width(250);
    Output out(-1);
    Page page{styling, escape, width, nullptr, out};
    const Located found{&peripheral, &reg};
    for (const Shown& one : shown) {
      escape.clear();
      const Result<void> printed = std::holds_alternative<Word>(one)
                                       ? view->print(found, std::get<Word>(one), page)
                                       : view->print(found, std::get<Change>(one), page);
      EXPECT_TRUE(printed);
    }
    return out.buffer();
  }
  std::string print(Format format, const Shown& shown) {
    return print(format, std::vector<Shown>{shown});
  }
};

struct Case {
  const char* what;
  Shown shown;
  std::string line;   // of the line view
  std::string pairs;  // of the pairs view
};

const std::vector<Case>& cases() {
  static const std::vector<Case> table = {
      {"a value and a value name", Word{0x3},
       "TIMER0.CTRL 0x40000000 = 0x00000003 MODE=FAST EN=0x1\n", "0x40000000 0x00000003\n"},
      {"zero: the first value name, a zero number", Word{0x0},
       "TIMER0.CTRL 0x40000000 = 0x00000000 MODE=SLOW EN=0x0\n", "0x40000000 0x00000000\n"},
      {"a value the field names none of", Word{0x5},
       "TIMER0.CTRL 0x40000000 = 0x00000005 MODE=0x2 EN=0x1\n", "0x40000000 0x00000005\n"},
      {"reserved bits set: in the value, without an item", Word{0x81},
       "TIMER0.CTRL 0x40000000 = 0x00000081 MODE=SLOW EN=0x1\n", "0x40000000 0x00000081\n"},
      {"bits beyond the width, a value past eight digits", Word{0x1234567890},
       "TIMER0.CTRL 0x40000000 = 0x1234567890 MODE=SLOW EN=0x0\n", "0x40000000 0x1234567890\n"},
      {"the largest value", Word{~Word{0}},
       "TIMER0.CTRL 0x40000000 = 0xffffffffffffffff MODE=0x3 EN=0x1\n",
       "0x40000000 0xffffffffffffffff\n"},
      {"a change: only the changed field", Change{0x1, 0x3},
       "TIMER0.CTRL 0x40000000 = 0x00000001→0x00000003 MODE=SLOW→FAST\n",
       "0x40000000 0x00000003\n"},
      {"a change of both fields, named and unnamed values", Change{0x5, 0x2},
       "TIMER0.CTRL 0x40000000 = 0x00000005→0x00000002 MODE=0x2→FAST EN=0x1→0x0\n",
       "0x40000000 0x00000002\n"},
      {"a change of reserved bits only", Change{0x1, 0x81},
       "TIMER0.CTRL 0x40000000 = 0x00000001→0x00000081\n", "0x40000000 0x00000081\n"},
      {"the same value on both sides", Change{0x3, 0x3}, "TIMER0.CTRL 0x40000000 = 0x00000003\n",
       "0x40000000 0x00000003\n"},
      {"after only: every field, the before side missing", Change{std::nullopt, 0x3},
       "TIMER0.CTRL 0x40000000 = 0x00000003 (before: none) MODE=FAST EN=0x1\n",
       "0x40000000 0x00000003\n"},
      {"before only: no snapshot line", Change{0x2, std::nullopt},
       "TIMER0.CTRL 0x40000000 = 0x00000002 (after: none) MODE=FAST EN=0x0\n", ""},
  };
  return table;
}

TEST(LineViews, OneLinePerRegister) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    Printed printed;
    EXPECT_EQ(printed.print(Format::Line, c.shown), c.line);
    EXPECT_EQ(printed.print(Format::Pairs, c.shown), c.pairs);
  }
}

// The views keep rows and scratch texts from one register to the next: printed one after the
// other into one output, the registers give what each gives alone.
TEST(LineViews, RegistersInARowGiveWhatEachGivesAlone) {
  for (const bool coloured : {false, true}) {
    CellSequences tagged;
    tagged.foreground[static_cast<std::size_t>(Colour::BrightGreen)] = "<g>";
    tagged.reset = "</>";
    Printed printed;
    if (coloured) {
      printed.styling.header_colour = true;
      printed.styling.cells = &tagged;
    }
    std::vector<Shown> all;
    std::string line, pairs;
    for (const Case& c : cases()) {
      all.push_back(c.shown);
      line += printed.print(Format::Line, c.shown);
      pairs += printed.print(Format::Pairs, c.shown);
    }
    EXPECT_EQ(printed.print(Format::Line, all), line);
    EXPECT_EQ(printed.print(Format::Pairs, all), pairs);
  }
}

// The pair is the address and the value of the header line that opens the table view.
TEST(LineViews, ThePairIsTheTableHeadersAddressAndValue) {
  for (const Word value : {Word{0}, Word{0x7f}, Word{0xdeadbeef}, Word{0x100000000}, ~Word{0}}) {
    Printed printed;
    const std::string table = printed.print(Format::Table, value);
    const std::string header = table.substr(0, table.find('\n'));
    const std::string prefix = "CTRL // ";
    ASSERT_EQ(header.rfind(prefix, 0), 0u) << header;
    std::string pair = header.substr(prefix.size());
    pair.replace(pair.find(": "), 2, " ");
    EXPECT_EQ(printed.print(Format::Pairs, value), pair + "\n");
  }
}

TEST(LineViews, ControlsInNamesAreEscapedForATerminalOnly) {
  const FieldValue modes[] = {{"SL\x1bOW", 0, false}, {"FAST", 1, false}};
  const Field fields[] = {{"E\x7fN", 0x1, {}}, {"MODE", 0x6, modes}};
  // Escaped, a name of many controls is four times as long: more than the room the view
  // makes for it beforehand.
  const std::string bells(100, '\a');
  std::string escaped_bells;
  for (std::size_t i = 0; i < bells.size(); ++i) escaped_bells += "\\x07";
  Printed printed;
  printed.reg.fields = fields;
  printed.reg.name = "CT\xc2\x9bRL";  // the C1 control U+009B
  printed.peripheral.name = bells;

  printed.escape_controls = true;
  EXPECT_EQ(printed.print(Format::Line, Word{0x0}),
            escaped_bells + ".CT\\x9bRL 0x40000000 = 0x00000000 MODE=SL\\x1bOW E\\x7fN=0x0\n");
  EXPECT_EQ(printed.print(Format::Line, Change{0x1, 0x0}),
            escaped_bells + ".CT\\x9bRL 0x40000000 = 0x00000001→0x00000000 E\\x7fN=0x1→0x0\n");
  EXPECT_EQ(printed.print(Format::Line, Change{0x2, 0x0}),
            escaped_bells + ".CT\\x9bRL 0x40000000 = 0x00000002→0x00000000 MODE=FAST→SL\\x1bOW\n");

  printed.escape_controls = false;
  EXPECT_EQ(printed.print(Format::Line, Word{0x0}),
            bells + ".CT\xc2\x9bRL 0x40000000 = 0x00000000 MODE=SL\x1bOW E\x7fN=0x0\n");
}

// The register as the header line colours it, each field's value in the ink the fields view
// gives it; the pairs view stays plain whatever the styling.
TEST(LineViews, ColouredAsTheFieldsViewWhenColourIsOn) {
  CellSequences tagged;
  tagged.bold = "<b>";
  tagged.foreground[static_cast<std::size_t>(Colour::BrightYellow)] = "<Y>";
  tagged.foreground[static_cast<std::size_t>(Colour::BrightGreen)] = "<g>";
  tagged.foreground[static_cast<std::size_t>(Colour::White)] = "<w>";
  tagged.reset = "</>";
  Printed printed;
  printed.styling.header_colour = true;
  printed.styling.cells = &tagged;
  const std::string header = "\x1b[1;34mTIMER0.CTRL\x1b[0m \x1b[1;94m0x40000000\x1b[0m = ";

  EXPECT_EQ(printed.print(Format::Line, Word{0x2}),
            header + "\x1b[94m0x00000002\x1b[0m MODE=<g>FAST</> EN=<w>0x0</>\n");
  EXPECT_EQ(printed.print(Format::Line, Change{0x1, 0x3}),
            header + "\x1b[94m0x00000001→0x00000003\x1b[0m MODE=<b><Y>SLOW→FAST</>\n");
  EXPECT_EQ(printed.print(Format::Line, Change{std::nullopt, 0x1}),
            header + "\x1b[94m0x00000001\x1b[0m (before: none) MODE=<w>SLOW</> EN=<g>0x1</>\n");
  // The header colour and the cells each on their own.
  printed.styling.cells = nullptr;
  EXPECT_EQ(printed.print(Format::Line, Word{0x2}),
            header + "\x1b[94m0x00000002\x1b[0m MODE=FAST EN=0x0\n");
  printed.styling.header_colour = false;
  printed.styling.cells = &tagged;
  EXPECT_EQ(printed.print(Format::Line, Word{0x2}),
            "TIMER0.CTRL 0x40000000 = 0x00000002 MODE=<g>FAST</> EN=<w>0x0</>\n");

  printed.styling.header_colour = true;
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(printed.print(Format::Pairs, c.shown), c.pairs);
  }
}

}  // namespace
}  // namespace hexlore

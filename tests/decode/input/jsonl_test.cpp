// hexlore's own JSON Lines read back as a dump: the records of one value and of two, what a
// line that is no record of a register is refused for and whether that keeps the form, the
// json view's own output (escaped names, rows, descriptions, changes) read back to the values
// it was printed from, and the form chosen by its first line.
#include "decode/input/forms/jsonl.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "decode/input/dump.hpp"
#include "decode/views/make_view.hpp"

namespace hexlore {
namespace {

using Values = std::vector<AddrVal>;

// One line of JSON and what reading it must do. An empty error means the line is accepted, and
// values may then still be empty: a record whose after is null is well formed and gives nothing.
// The fault is compared only when an error is expected.
struct RecordCase {
  std::string what;
  std::string line;
  Values values;                        // what the line gives, or
  std::string error = {};               // why it is refused
  // Broken is the default because a line that opens an object belongs to the form however bad the
  // rest of it is. The two cases that open with something else, a pair and an array, set Misfit.
  LineFault fault = LineFault::Broken;  // and for what
};

// The verdict on a line together with the pairs it put into the sink, so that a refused line can
// also be checked for having left nothing behind.
struct ReadLine {
  LineResult result;
  Values values;
};

// Reads one line into a fresh sink, so the values returned come from this line alone, while the
// reader is the caller's and carries its state from call to call. The sink fills the local vector,
// which is why that is moved out only after the read is done. The base is 0, so addresses come
// back as written.
ReadLine read_line(FormReader& reader, std::string_view line) {
  MemoryBuilder memory;
  Values values;
  DumpSink sink(memory, values, 0, Endian::Little);
  LineResult result = reader.read(line, sink);
  return {std::move(result), std::move(values)};
}

// The rows hold a "value" of their own, 0x1, and reset_value is 0x00000000. Only the 0x00000003 at
// the top level may be taken, so a reader that matched keys at every depth would give the wrong
// number here.
const std::string kUartRecord =
    R"({"peripheral":"UART0","register":"CTRL","address":"0x40004008","value":"0x00000003",)"
    R"("width":32,"access":"read-write","reset_value":"0x00000000","rows":[{"kind":"field",)"
    R"("high":0,"low":0,"name":"EN","value":"0x1","meaning":null}]})";

TEST(JsonlRecords, EachLineGivesItsValueOrIsRefusedWithTheReason) {
  // Columns in the messages count from 1. In {"address":"0x10",} the comma is character 18 and the
  // brace that should have been a key is 19, the column reported. Digits are limited by count, not
  // by size: 0x00000000000000001 is only 1, but its 17 digits are refused.
  const std::vector<RecordCase> cases = {
      {"a record of one value, its rows passed over", kUartRecord, {{0x40004008, 3}}},
      {"the keys in any order, the least digits", R"({"value":"0x7","address":"0x4"})", {{4, 7}}},
      {"64 bits",
       R"({"address":"0xffffffffffffffff","value":"0xFFFFFFFFFFFFFFFF"})",
       {{~Word{0}, ~Word{0}}}},
      {"white space between the tokens",
       " { \"address\" : \"0x10\" ,\t\"value\":\"0x1\" } \r",
       {{0x10, 1}}},
      {"an escape in a string", R"({"address":"\u0030x10","value":"0x1"})", {{0x10, 1}}},
      // A record of two values gives its after, which the value also shows.
      {"a change", R"({"address":"0x10","value":"0x2","before":"0x1","after":"0x2"})", {{0x10, 2}}},
      {"a change whose after comes first",
       R"({"after":"0x2","address":"0x10","value":"0x9"})",
       {{0x10, 2}}},
      {"a register before only",
       R"({"address":"0x10","value":"0x1","before":"0x1","after":null})",
       {}},
      {"a register after only",
       R"({"address":"0x10","value":"0x1","before":null,"after":"0x1"})",
       {{0x10, 1}}},
      // Rows and other keys of any shape are passed over, strictly read.
      {"nested rows",
       R"({"address":"0x10","rows":[{"a":[1,-2.5e3,{"b":[]}]},{}],"value":"0x1"})",
       {{0x10, 1}}},
      {"a key whose value is an object",
       R"({"address":"0x10","x":{"value":"0x9"},"value":"0x1"})",
       {{0x10, 1}}},
      {"a value in rows only",
       R"({"address":"0x10","rows":[{"value":"0x1"}]})",
       {},
       "it has neither a value nor an after"},
      {"no address", R"({"value":"0x1"})", {}, "it has no address"},
      {"an empty object", "{}", {}, "it has no address"},
      {"an address of digits only",
       R"({"address":"10","value":"0x1"})",
       {},
       R"(its address "10" is not 0x and 1 to 16 hexadecimal digits)"},
      {"a bad digit",
       R"({"address":"0x10","value":"0x1g"})",
       {},
       R"(its value "0x1g" is not 0x and 1 to 16 hexadecimal digits)"},
      {"17 digits",
       R"({"address":"0x10","value":"0x00000000000000001"})",
       {},
       R"(its value "0x00000000000000001" is not 0x and 1 to 16 hexadecimal digits)"},
      {"0x alone",
       R"({"address":"0x","value":"0x1"})",
       {},
       R"(its address "0x" is not 0x and 1 to 16 hexadecimal digits)"},
      {"a control in the string",
       R"({"address":"0x10","value":"\u0001"})",
       {},
       R"(its value "\u{1}" is not 0x and 1 to 16 hexadecimal digits)"},
      {"a number",
       R"({"address":16,"value":"0x1"})",
       {},
       "its address is not a string of 0x and 1 to 16 hexadecimal digits"},
      {"a null value",
       R"({"address":"0x10","value":null})",
       {},
       "its value is not a string of 0x and 1 to 16 hexadecimal digits"},
      {"an after that is no string",
       R"({"address":"0x10","after":[]})",
       {},
       "its after is not a string of 0x and 1 to 16 hexadecimal digits"},
      {"a key twice",
       R"({"address":"0x10","value":"0x1","value":"0x2"})",
       {},
       "it gives its value twice"},
      // Malformed JSON, with where on the line.
      {"cut short", R"({"address":"0x10")", {}, "EOF while parsing an object at column 17"},
      {"a trailing comma", R"({"address":"0x10",})", {}, "trailing comma at column 19"},
      {"a second object",
       R"({"address":"0x10","value":"0x1"}{})",
       {},
       "trailing characters at column 33"},
      {"a bad literal", R"({"address":"0x10","value":nul})", {}, "expected ident at column 30"},
      {"a bad number in rows",
       R"({"address":"0x10","rows":[01]})",
       {},
       "invalid number at column 28"},
      {"a key that is no string", R"({address:"0x10"})", {}, "key must be a string at column 2"},
      // Only a line that opens an object is of the form.
      {"a pair", "0x10 0x1", {}, "it does not fit the jsonl form", LineFault::Misfit},
      {"an array",
       R"([{"address":"0x10","value":"0x1"}])",
       {},
       "it does not fit the jsonl form",
       LineFault::Misfit},
  };
  // One reader serves all the cases in order, so a record follows refused lines as well as good
  // ones. An address or a value kept from a line cut short would show up as a wrong result in a
  // later case.
  const std::unique_ptr<FormReader> reader = jsonl_reader();
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadLine read = read_line(*reader, c.line);
    if (c.error.empty()) {
      ASSERT_TRUE(read.result) << read.result.error().message();
      // This holds for the record with a null after too: it counts as a line of memory although
      // its list of values is empty.
      EXPECT_TRUE(read.result.holds_memory());
      EXPECT_EQ(read.values, c.values);
    } else {
      ASSERT_FALSE(read.result);
      EXPECT_EQ(read.result.error().message(), c.error);
      EXPECT_EQ(read.result.fault(), c.fault);
      // A pair may reach the sink only once the whole line has been read. In the case of a second
      // object, the first one is complete and would give 1 at 0x10, yet the characters after it
      // refuse the line and nothing may be left of it.
      EXPECT_TRUE(read.values.empty());
    }
  }
}

// The room the strings are decoded into is kept from line to line: a short line after a long
// one, and a long one after a short one, read as on their own.
TEST(JsonlRecords, LinesOfAnyLengthFollowOneAnother) {
  const std::unique_ptr<FormReader> reader = jsonl_reader();
  const std::string long_name(5000, 'n');
  const std::vector<std::pair<std::string, AddrVal>> lines = {
      {R"({"address":"0x1","value":"0x2"})", {1, 2}},
      {R"({"register":"\u0041)" + long_name + R"(","address":"0x3","value":"0x4"})", {3, 4}},
      {R"({"address":"\u0030x5","value":"\u0030x6"})", {5, 6}},
  };
  // The second round puts the first short line after the third, and the long one into a reader
  // that has already decoded one of that length.
  for (int round = 0; round < 2; ++round) {
    for (const auto& [line, value] : lines) {
      const ReadLine read = read_line(*reader, line);
      ASSERT_TRUE(read.result) << read.result.error().message();
      EXPECT_EQ(read.values, Values{value});
    }
  }
}

Register reg_at(std::string_view name, Word address, std::uint32_t width) {
  Register reg;
  reg.name = name;
  reg.addr = address;
  reg.width = width;
  return reg;
}

// The quote and the backslash in the second field's name must be escaped when the rows are
// printed. Left as they are, they would end the string early and the record would not parse.
const silkmap::parsers::FieldValue kModes[] = {{"SLOW", 0, false}, {"FAST", 1, false}};
const Field kFields[] = {{"EN", 0x1, {}}, {"MODE\"\\", 0x6, kModes}};

// What the json view prints of one value or two, to be read back.
class Printed {
 public:
  // The names hold a control character, a quote and a dash of three UTF-8 bytes, so the printed
  // records need escapes in keys the reader passes over. The body runs after view_ is made: the
  // view was given a span over peripheral_, whose name and registers are filled in only here.
  Printed() {
    regs_[0] = reg_at("CTRL\x01\"", 0x40000000, 8);
    regs_[0].fields = kFields;
    regs_[1] = reg_at("WIDE", 0x40000008, 64);
    regs_[2] = reg_at("GONE", 0x40000010, 32);
    peripheral_.name = "TIMER \xe2\x80\x94 0";
    peripheral_.registers = regs_;
  }

  // Prints a record of one value at the end of the text so far. The for_terminal setting stays in
  // styling_ after the call, so a change printed next uses what the last value left there.
  void value(std::size_t reg, Word value, bool for_terminal) {
    styling_.escape_controls = for_terminal;
    Page page{styling_, escape_, width_, nullptr, out_};
    EXPECT_TRUE(view_->print(Located{&peripheral_, &regs_[reg]}, value, page));
  }
  // Prints a record of two values, with the control escaping that the last call of value() chose.
  void change(std::size_t reg, Change change) {
    Page page{styling_, escape_, width_, nullptr, out_};
    EXPECT_TRUE(view_->print(Located{&peripheral_, &regs_[reg]}, change, page));
  }

  const std::string& text() { return out_.buffer(); }
  // A view of the one member, valid only as long as this object. It also serves the initializer of
  // view_, so peripheral_ has to be declared before view_.
  std::span<const Peripheral> peripherals() const { return {&peripheral_, 1}; }

 private:
  Register regs_[3];
  Peripheral peripheral_;
  std::unique_ptr<View> view_ = make_view(Format::Json, peripherals(), true);
  Styling styling_;
  ControlEscaper escape_{false};
  FixedWidth width_{250};
  Output out_{-1};
};

// Reads the text as a snapshot and looks its addresses up in the peripherals. With the default
// options no form is given, so the check on the form shows that the text itself chose jsonl. A
// failed read is passed on before the dump is used.
Result<DumpValues> values_of(const std::string& text, std::span<const Peripheral> peripherals,
                             DumpOptions options = {}) {
  Result<Dump> dump = read_dump(text, options, "snapshot.jsonl");
  if (!dump) return pass_on(std::move(dump));
  EXPECT_EQ(dump->form, DumpForm::Jsonl);
  return register_values(*dump, peripherals, options.endian, "snapshot.jsonl");
}

TEST(JsonlSnapshots, TheJsonViewReadsBackToTheValuesItShowed) {
  Printed printed;
  printed.value(0, 0x6, false);
  printed.value(1, 0xfedcba9876543210, true);
  printed.value(2, 0x11, false);
  // A watch's later changes, and a register that went: the last record of an address wins.
  printed.change(0, Change{0x6, 0x3});
  // A register that went has no after, so its record gives no pair and the 0x11 printed earlier
  // stays. The change of register 0 does give one, and its 0x3 replaces the 0x6.
  printed.change(2, Change{0x11, std::nullopt});
  // Five calls must make five lines, since the reader takes a record per line. The test stops here
  // if they do not, because the values below would then mean little.
  ASSERT_EQ(std::count(printed.text().begin(), printed.text().end(), '\n'), 5) << printed.text();
  const Result<DumpValues> values = values_of(printed.text(), printed.peripherals());
  ASSERT_TRUE(values) << values.error().message();
  // The values come in order of address, one for each register, whatever the order of the records.
  EXPECT_EQ(values->values,
            (Values{{0x40000000, 0x3}, {0x40000008, 0xfedcba9876543210}, {0x40000010, 0x11}}));
}

// A whole text and what becomes of it. As above, an empty error means success; the notes are
// compared only then.
struct SnapshotCase {
  std::string what;
  std::string text;
  DumpOptions options;
  Values values;
  std::string error = {};
  std::vector<std::string> notes = {};
};

TEST(JsonlSnapshots, AreReadAsAWholeAsPairsAre) {
  // Nothing is printed with it here. It only supplies the registers at 0x40000000, 0x40000008 and
  // 0x40000010 that the addresses are looked up in.
  Printed printed;
  const std::string one = R"({"address":"0x40000000","value":"0x1"})";
  const std::string other = R"({"address":"0x40000008","value":"0x2"})";
  const std::vector<SnapshotCase> cases = {
      {"CRLF line ends and a byte-order mark",
       "\xef\xbb\xbf" + one + "\r\n\r\n" + other + "\r\n",
       {},
       {{0x40000000, 1}, {0x40000008, 2}}},
      {"blank lines first", "\n  \n" + one + "\n", {}, {{0x40000000, 1}}},
      {"the byte order of values",
       one + "\n",
       {std::nullopt, std::nullopt, Endian::Big},
       {{0x40000000, 1}}},
      {"given with --input", one + "\n", {DumpForm::Jsonl}, {{0x40000000, 1}}},
      {"a record no register lies at",
       R"({"address":"0x50000000","value":"0x1"})"
       "\n",
       {},
       {},
       "snapshot.jsonl: No register lies in the dump (0x50000000 to 0x50000000)"},
      {"records that give nothing",
       R"({"address":"0x40000000","after":null})"
       "\n",
       {},
       {},
       "snapshot.jsonl: The dump holds no values"},
      {"a line that is no record",
       one + "\n0x40000008 0x2\n",
       {},
       {},
       "Reading snapshot.jsonl failed on line 1: '0x40000008 0x2': it does not fit the jsonl "
       "form"},
      {"a broken record, line counted from 0",
       one + "\n\n{\"address\":\"0x1\"}\n",
       {},
       {},
       "Reading snapshot.jsonl failed on line 2: '{\"address\":\"0x1\"}': it has neither a "
       "value nor an after"},
      {"a broken first record keeps the form",
       "{\"address\":\n",
       {},
       {},
       "Reading snapshot.jsonl failed on line 0: '{\"address\":': EOF while parsing a value at "
       "column 11"},
      {"-i passes over the lines of no record",
       "junk\n" + one + "\n",
       {std::nullopt, std::nullopt, Endian::Little, true},
       {{0x40000000, 1}},
       "",
       {"Passed over 1 line of the dump that does not fit the jsonl form"}},
      // The addresses are those that were read: --base moves none of them.
      {"--base",
       one + "\n",
       {std::nullopt, 0x1000},
       {},
       "snapshot.jsonl: --base moves the offsets of a file, and the jsonl form shows the "
       "addresses the debugger read"},
      {"--base for the other of two dumps",
       one + "\n",
       {std::nullopt, 0x1000, Endian::Little, false, true},
       {{0x40000000, 1}}},
  };
  for (const SnapshotCase& c : cases) {
    SCOPED_TRACE(c.what);
    Result<Dump> dump = read_dump(c.text, c.options, "snapshot.jsonl");
    // The dump is moved from only when the read failed. The checks further down still use it,
    // which holds because values can succeed only if the dump did.
    Result<DumpValues> values =
        dump ? register_values(*dump, printed.peripherals(), c.options.endian, "snapshot.jsonl")
             : Result<DumpValues>(pass_on(std::move(dump)));
    if (!c.error.empty()) {
      ASSERT_FALSE(values);
      EXPECT_EQ(values.error().message(), c.error);
      continue;
    }
    ASSERT_TRUE(values) << values.error().message();
    EXPECT_EQ(dump->form, DumpForm::Jsonl);
    // True of the case with a base meant for the other dump as well: the base is accepted there
    // but not applied, and 0x40000000 stays where it was.
    EXPECT_FALSE(dump->based);
    // These are the notes of the reading alone; those that register_values adds are kept in its
    // own result and not compared here.
    EXPECT_EQ(dump->notes, c.notes);
    EXPECT_EQ(values->values, c.values);
  }
}

}  // namespace
}  // namespace hexlore

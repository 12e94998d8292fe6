// The readers of the dump forms, line by line: what each takes and what it refuses and why,
// whether a refused line is of another form or a broken one of its own, the form a first line
// is taken for, and the records' checksums and address records.
#include "decode/input/dump_forms.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "decode/input/dump.hpp"

namespace hexlore {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Ranges = std::vector<std::pair<Word, Bytes>>;

Ranges ranges_of(const Memory& memory) {
  Ranges ranges;
  for (const Memory::Range& range : memory.ranges()) ranges.emplace_back(range.start, range.bytes);
  return ranges;
}

struct LineCase {
  DumpForm form;
  std::string text;   // one dump
  Ranges ranges;      // what it holds, or
  std::string error;  // why it is refused
};

TEST(DumpForms, EachFormReadsItsLinesAndRefusesOthersWithTheReason) {
  const std::vector<LineCase> cases = {
      {DumpForm::Openocd, "0x00001000: 0201 0403 \n", {{0x1000, {1, 2, 3, 4}}}, ""},
      {DumpForm::Openocd, "0x00001000: 04030201", {{0x1000, {1, 2, 3, 4}}}, ""},
      {DumpForm::Openocd,
       "0x00001000: 0102030405060708 \n",
       {{0x1000, {8, 7, 6, 5, 4, 3, 2, 1}}},
       ""},
      {DumpForm::Openocd, "0x1000: 01 \n", {}, "it does not fit the openocd form"},
      {DumpForm::Openocd, "0x00001000: 010 \n", {}, "it does not fit the openocd form"},
      {DumpForm::Openocd, "0x00001000: \n", {}, "it does not fit the openocd form"},
      {DumpForm::Gdb, "0x1000 <buf>:\t0x01\t0x02\n", {{0x1000, {1, 2}}}, ""},
      {DumpForm::Gdb, "0x1000:\t0x0201\t0x03\n", {}, "it does not fit the gdb form"},
      {DumpForm::Gdb, "0x1000:\t0x0201 \n", {}, "it does not fit the gdb form"},
      {DumpForm::Jlink, "00001000 = 0201 0403 \n", {{0x1000, {1, 2, 3, 4}}}, ""},
      {DumpForm::Jlink, "00001000 = 0102030405060708 \n", {}, "it does not fit the jlink form"},
      {DumpForm::Xxd, "00000010: 0102 03    ...\n", {{0x10, {1, 2, 3}}}, ""},
      // A space is a byte of the text column too.
      {DumpForm::Xxd, "00000010: 2020    \n", {{0x10, {0x20, 0x20}}}, ""},
      {DumpForm::Xxd, "00000010: 0102 03  ..\n", {}, "it does not fit the xxd form"},
      {DumpForm::Xxd, "00000010: 0102\n", {}, "it does not fit the xxd form"},
      // xxd -a: the line of zeros before "*" up to the next line.
      {DumpForm::Xxd,
       "00000000: 0000 0000  ....\n*\n0000000c: 0100  ..\n",
       {{0x0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}}},
       ""},
      {DumpForm::Xxd, "*\n", {}, "it does not fit the xxd form"},
      {DumpForm::Hexdump, "00000010  01 02  |..|\n00000012\n", {{0x10, {1, 2}}}, ""},
      {DumpForm::Hexdump,
       "00000010  01 02  |..|\n*\n00000014  03  |.|\n",
       {{0x10, {1, 2, 1, 2, 3}}},
       ""},
      {DumpForm::Hexdump,
       "00000010  01 02  |..|\n*\n00000013  03  |.|\n",
       {},
       "the repeat does not end at a whole line after the one it repeats"},
      {DumpForm::Hexdump,
       "00000010\n00000010  01  |.|\n",
       {},
       "a line after the one that gives the length"},
      {DumpForm::Hexdump, "*\n", {}, "it does not fit the hexdump form"},
      {DumpForm::Hexdump, "00000010  01 02  |...|\n", {}, "it does not fit the hexdump form"},
      // Segment and upper address records; start addresses passed over.
      {DumpForm::Ihex,
       ":020000021000EC\n:0100040001FA\n:020000040001F9\n:0100000002FD\n"
       ":0400000300000000F9\n:0400000500000000F7\n:00000001FF\n",
       {{0x10000, {2}}, {0x10004, {1}}},
       ""},
      {DumpForm::Ihex, ":00000001FF\n:0100000002FD\n", {}, "a record after the end-of-file record"},
      {DumpForm::Ihex, ":0100000002FD00\n", {}, "the record is longer than its length byte says"},
      {DumpForm::Ihex, ":0100000602F7\n", {}, "record type 6 is not known"},
      {DumpForm::Ihex, ":0100000402F9\n", {}, "an upper address record holds two bytes"},
      {DumpForm::Ihex, ":01000000G2FD\n", {}, "it does not fit the ihex form"},
      {DumpForm::Srec,
       "S00600004844521B\nS10500100102E7\nS2060100000304F1\nS307000000120506DB\nS5030001FB\n"
       "S804000000FB\nS9030000FC\n",
       {{0x10, {1, 2, 5, 6}}, {0x10000, {3, 4}}},
       ""},
      {DumpForm::Srec,
       "S10500100102E8\n",
       {},
       "the checksum of this record is 0xe7, its last byte says 0xe8"},
      {DumpForm::Srec, "S4030000FC\n", {}, "record type S4 is not known"},
      {DumpForm::Srec, "S105001001\n", {}, "the record is truncated"},
      {DumpForm::Srec, "S1050010010203E7\n", {}, "the record is longer than its count byte says"},
      {DumpForm::Srec, "S1050010010\n", {}, "it does not fit the srec form"},
  };
  for (const LineCase& c : cases) {
    const Result<Dump> dump =
        read_dump(c.text, DumpOptions{c.form, {}, Endian::Little}, "the dump");
    if (c.error.empty()) {
      ASSERT_TRUE(dump) << c.text << dump.error().message();
      EXPECT_EQ(ranges_of(dump->memory), c.ranges) << c.text;
    } else {
      ASSERT_FALSE(dump) << c.text;
      EXPECT_TRUE(dump.error().message().ends_with("': " + c.error))
          << c.text << dump.error().message();
    }
  }
}

struct FaultCase {
  DumpForm form;
  std::vector<std::string> lines;  // read in turn; all but the last are of the form
  LineFault fault;                 // of the last
};

// A line of no form sends detection on to the next form; a broken line of a form keeps it.
TEST(DumpForms, AReaderTellsALineOfAnotherFormFromABrokenLineOfItsOwn) {
  const std::vector<FaultCase> cases = {
      {DumpForm::Openocd, {"40014000 = 0000001F "}, LineFault::Misfit},
      {DumpForm::Openocd, {"0xffffffffffffffff: 01020304 "}, LineFault::Broken},
      {DumpForm::Gdb, {"0x1000: 01 "}, LineFault::Misfit},
      {DumpForm::Gdb, {"0xffffffffffffffff:\t0x01020304"}, LineFault::Broken},
      {DumpForm::Jlink, {"0x00001000: 01 "}, LineFault::Misfit},
      {DumpForm::Jlink, {"FFFFFFFFFFFFFFFF = 0102 "}, LineFault::Broken},
      {DumpForm::Xxd, {"*"}, LineFault::Misfit},
      {DumpForm::Xxd, {"00000000: 0102  ..", "00000000: 0103  .."}, LineFault::Broken},
      {DumpForm::Xxd, {"00000000: 0102  ..", "*", "00000003: 00  ."}, LineFault::Broken},
      {DumpForm::Hexdump, {"00000010  01 02  |...|"}, LineFault::Misfit},
      {DumpForm::Hexdump, {"00000010", "00000010  01  |.|"}, LineFault::Broken},
      {DumpForm::Ihex, {"S10500100102E7"}, LineFault::Misfit},
      {DumpForm::Ihex, {":0100000002FE"}, LineFault::Broken},
      {DumpForm::Srec, {":0100000002FD"}, LineFault::Misfit},
      {DumpForm::Srec, {"S105001001"}, LineFault::Broken},
      // Every line is taken for a pair: a bad one is a broken pair.
      {DumpForm::Pairs, {"0x1000 zz"}, LineFault::Broken},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.lines.back());
    const std::unique_ptr<FormReader> reader = dump_form_entry(c.form).reader();
    MemoryBuilder memory;
    std::vector<AddrVal> pairs;
    DumpSink sink(memory, pairs, 0, Endian::Little);
    for (std::size_t i = 0; i + 1 < c.lines.size(); ++i) {
      ASSERT_TRUE(reader->read(c.lines[i], sink)) << c.lines[i];
    }
    const LineResult last = reader->read(c.lines.back(), sink);
    ASSERT_FALSE(last);
    EXPECT_EQ(last.fault(), c.fault) << last.error().message();
  }
}

// A reader returns what its sink gives and `fail(...)`: both are broken lines, and only
// misfit() says a line is of another form.
TEST(DumpForms, OnlyAMisfitIsALineOfAnotherForm) {
  const LineResult read;
  EXPECT_TRUE(read);
  const LineResult sunk = Result<void>(silkmap::parsers::fail("its addresses pass 2^64"));
  ASSERT_FALSE(sunk);
  EXPECT_EQ(sunk.fault(), LineFault::Broken);
  EXPECT_EQ(sunk.error().message(), "its addresses pass 2^64");
  const LineResult failed = silkmap::parsers::fail("the record is truncated");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.fault(), LineFault::Broken);
  const LineResult other = misfit("srec");
  ASSERT_FALSE(other);
  EXPECT_EQ(other.fault(), LineFault::Misfit);
  EXPECT_EQ(other.error().message(), "it does not fit the srec form");
  EXPECT_TRUE(LineResult(Result<void>()));
}

struct DetectCase {
  std::string line;
  bool holds_nul;
  DumpForm form;
};

// Every form but pairs claims its lines first: the pair rule also reads the first two numbers
// of a debugger's line.
TEST(DumpForms, TheFirstLineChoosesTheForm) {
  const std::vector<DetectCase> cases = {
      {"0x40014000: 0000001f 00000000 ", false, DumpForm::Openocd},
      {"0x40014000:\t0x0000001f", false, DumpForm::Gdb},
      {"0x20000010 <buf+16>:\t0x1f", false, DumpForm::Gdb},
      {"40014000 = 0000001F ", false, DumpForm::Jlink},
      {"00000010: 1f00 0000  ....", false, DumpForm::Xxd},
      {"00000010  1f 00 00 00  |....|", false, DumpForm::Hexdump},
      {":020000044003B7", false, DumpForm::Ihex},
      {"S00600004844521B", false, DumpForm::Srec},
      {"0x40014004 0x1f", false, DumpForm::Pairs},
      {"40014004:1f", false, DumpForm::Pairs},
      {"0x4001400:1f", false, DumpForm::Pairs},
      // Lines that look like a form at first sight but are pairs.
      {"40014004  1f", false, DumpForm::Pairs},
      {"40014004: 1f", false, DumpForm::Pairs},
      {"0x40014004: 0x1f", false, DumpForm::Pairs},
      // A fault only a record can have chooses the record's form, to be reported as such.
      {":0440000001000000", false, DumpForm::Ihex},
      {"S10500100102E8", false, DumpForm::Srec},
      {std::string("\x01\0", 2), true, DumpForm::Binary},
  };
  for (const DetectCase& c : cases) {
    EXPECT_EQ(detect_dump_form(c.line, c.holds_nul), c.form) << c.line;
  }
}

TEST(DumpForms, TheNamesOfTheFormsAreTheirOptionWords) {
  std::vector<std::string> names;
  for (const DumpFormEntry& entry : dump_forms()) {
    names.emplace_back(entry.name);
    EXPECT_EQ(&dump_form_entry(entry.form), &entry);
    EXPECT_EQ(entry.reader == nullptr, entry.form == DumpForm::Binary) << entry.name;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"openocd", "gdb", "jlink", "xxd", "hexdump", "ihex",
                                             "srec", "binary", "pairs"}));
}

}  // namespace
}  // namespace hexlore

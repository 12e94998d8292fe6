// The readers of the dump forms, line by line: what each takes and what it refuses and why,
// whether a refused line is of another form or a broken one of its own, the form a first line
// is taken for, what makes a dump binary, how an xxd text shows the order of its groups, and
// the records' checksums, address windows, counts and end.
#include "decode/input/dump_forms.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "decode/input/dump.hpp"
#include "decode/input/memory_contents.hpp"

namespace hexlore {
namespace {

using Ranges = Contents;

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
      // A capture of the terminal: the command says how the values are written, and the
      // debugger's word that it could not read holds no byte.
      {DumpForm::Gdb,
       "(gdb) x/2xw 0x1000\n0x1000:\t0x04030201\t0x08070605\n",
       {{0x1000, {1, 2, 3, 4, 5, 6, 7, 8}}},
       ""},
      {DumpForm::Gdb,
       "(gdb) x/3dh 0x1000\n0x1000:\t-1\t2\t-32768\n",
       {{0x1000, {0xff, 0xff, 2, 0, 0, 0x80}}},
       ""},
      {DumpForm::Gdb, "(gdb) x/2ub 0x1000\n0x1000:\t255\t7\n", {{0x1000, {0xff, 7}}}, ""},
      {DumpForm::Gdb,
       "(gdb) x/1dg 0x1000\n0x1000:\t-9223372036854775808\n",
       {{0x1000, {0, 0, 0, 0, 0, 0, 0, 0x80}}},
       ""},
      {DumpForm::Gdb, "(gdb) x/1db 0x1000\n0x1000:\t128\n", {}, "it does not fit the gdb form"},
      {DumpForm::Gdb, "(gdb) x/1ub 0x1000\n0x1000:\t-1\n", {}, "it does not fit the gdb form"},
      {DumpForm::Gdb,
       "(gdb) x/2d 0x1000\n0x1000:\t1\t2\n",
       {},
       "its values are decimal, and the x command gives them no size (b, h, w or g)"},
      {DumpForm::Gdb, "0x1000:\t1\t2\n", {}, "it does not fit the gdb form"},
      {DumpForm::Gdb,
       "0x00000028 in ?? ()\n0x1000:\t0x01\nCannot access memory at address 0x1001\n",
       {{0x1000, {1}}},
       ""},
      {DumpForm::Gdb, "(gdb) print x\n", {}, "it does not fit the gdb form"},
      {DumpForm::Jlink,
       "J-Link>mem32 00001000, 1\n00001000 = 04030201 \n",
       {{0x1000, {1, 2, 3, 4}}},
       ""},
      {DumpForm::Openocd,
       "> mdw 0x00001000 1\n0x00001000: 04030201 \n",
       {{0x1000, {1, 2, 3, 4}}},
       ""},
      {DumpForm::Openocd, "> halt\n", {}, "it does not fit the openocd form"},
      // A line of pairs is two numbers and nothing more.
      {DumpForm::Pairs, "0x1000 0x1 0x2\n", {}, "it does not fit the pairs form"},
      {DumpForm::Pairs, "0x1000 0x1 \t\n", {}, ""},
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
      // xxd -e: each group a little-endian word, a short last one at the right of its room.
      {DumpForm::XxdE,
       "00000000: 04030201 08070605       09           .........\n",
       {{0x0, {1, 2, 3, 4, 5, 6, 7, 8, 9}}},
       ""},
      {DumpForm::XxdE,
       "00000000: 44434241 48474645 4c4b4a49 504f4e4d  ABCDEFGHIJKLMNOP\n"
       "00000010: 54535251 58575655     5a59           QRSTUVWXYZ\n",
       {{0x0, {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M',
               'N', 'O', 'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z'}}},
       ""},
      {DumpForm::XxdE,
       "00000000: 0807060504030201               09  .........\n",
       {{0x0, {1, 2, 3, 4, 5, 6, 7, 8, 9}}},
       ""},
      {DumpForm::XxdE, "00000018:     5a59           YZ\n", {{0x18, {0x59, 0x5a}}}, ""},
      // Groups of two that show no order are words all the same.
      {DumpForm::XxdE, "00000000: 0102 0304  ....\n", {{0x0, {2, 1, 4, 3}}}, ""},
      {DumpForm::XxdE,
       "00000000: 4142 4344  ABCD\n",
       {},
       "its groups are in memory order, as xxd writes them without -e (--input xxd reads them)"},
      {DumpForm::Xxd,
       "00000000: 04030201 08070605       09           .........\n",
       {},
       "its groups are little-endian words, as xxd -e writes them (--input xxd-e reads them)"},
      {DumpForm::Xxd,
       "00000000: 44434241  ABCD\n",
       {},
       "its groups are little-endian words, as xxd -e writes them (--input xxd-e reads them)"},
      {DumpForm::Xxd, "00000000: 41424344 45  ABCDE\n", {{0x0, {'A', 'B', 'C', 'D', 'E'}}}, ""},
      // A repeat runs up to the line after it, and never past 2^64.
      {DumpForm::Xxd,
       "fffffffffffffff0: 0000 0000 0000 0000 0000 0000 0000 0000  ................\n*\n"
       "0000000000000010: 0100  ..\n",
       {},
       "its addresses pass 2^64"},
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
      {DumpForm::Hexdump,
       "00000000  01 02  |..|\n*\n*\n00000004\n",
       {},
       "it does not fit the hexdump form"},
      {DumpForm::Hexdump,
       "00000010  01 02  |..|\n*\n00000010\n",
       {},
       "the repeat does not end at a whole line after the one it repeats"},
      {DumpForm::Hexdump, "00000010  01 02  |...|\n", {}, "it does not fit the hexdump form"},
      // Segment and upper address records; start addresses passed over.
      {DumpForm::Ihex,
       ":020000021000EC\n:0100040001FA\n:020000040001F9\n:0100000002FD\n"
       ":0400000300000000F9\n:0400000500000000F7\n:00000001FF\n",
       {{0x10000, {2}}, {0x10004, {1}}},
       ""},
      {DumpForm::Ihex, ":00000001FF\n:0100000002FD\n", {}, "a record after the end-of-file record"},
      // Past the end of its window a data record goes on at the window's start: the 64 KiB of
      // its segment (also without any address record), or the 4 GiB of upper address records.
      {DumpForm::Ihex, ":02FFFF00AABB9B\n", {{0x0, {0xbb}}, {0xffff, {0xaa}}}, ""},
      {DumpForm::Ihex,
       ":020000021000EC\n:02FFFF00AABB9B\n",
       {{0x10000, {0xbb}}, {0x1ffff, {0xaa}}},
       ""},
      {DumpForm::Ihex,
       ":02000004FFFFFC\n:02FFFF00AABB9B\n",
       {{0x0, {0xbb}}, {0xffffffff, {0xaa}}},
       ""},
      {DumpForm::Ihex, ":020000040001F9\n:02FFFF00AABB9B\n", {{0x1ffff, {0xaa, 0xbb}}}, ""},
      {DumpForm::Ihex, ":0100000002FD00\n", {}, "the record is longer than its length byte says"},
      {DumpForm::Ihex, ":0100000602F7\n", {}, "record type 6 is not known"},
      {DumpForm::Ihex, ":0100000402F9\n", {}, "an upper address record holds two bytes"},
      {DumpForm::Ihex, ":01000000G2FD\n", {}, "it does not fit the ihex form"},
      // S5 counts the three data records before it; S8 ends them.
      {DumpForm::Srec,
       "S00600004844521B\nS10500100102E7\nS2060100000304F1\nS307000000120506DB\nS5030003F9\n"
       "S804000000FB\n",
       {{0x10, {1, 2, 5, 6}}, {0x10000, {3, 4}}},
       ""},
      {DumpForm::Srec,
       "S10500100102E7\nS5030002FA\n",
       {},
       "the count record gives 2, but 1 data record came before it"},
      {DumpForm::Srec, "S9030000FC\nS10500100102E7\n", {}, "a record after the end record"},
      // An S-record has no rule to go on past its address field.
      {DumpForm::Srec, "S306FFFFFFFF01FC\n", {{0xffffffff, {1}}}, ""},
      {DumpForm::Srec,
       "S307FFFFFFFF0102F9\n",
       {},
       "the record runs past 0xffffffff, the last address of an S3 record"},
      {DumpForm::Srec,
       "S105FFFF0102F9\n",
       {},
       "the record runs past 0xffff, the last address of an S1 record"},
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
      EXPECT_EQ(contents_of(dump->memory), c.ranges) << c.text;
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
      {DumpForm::Xxd, {"ffffffffffffffff: 0102  .."}, LineFault::Broken},
      {DumpForm::Xxd, {"00000000: 0102  ..", "*", "00000003: 00  ."}, LineFault::Broken},
      {DumpForm::Hexdump, {"00000010  01 02  |...|"}, LineFault::Misfit},
      {DumpForm::Hexdump, {"00000010", "00000010  01  |.|"}, LineFault::Broken},
      {DumpForm::Ihex, {"S10500100102E7"}, LineFault::Misfit},
      {DumpForm::Ihex, {":0100000002FE"}, LineFault::Broken},
      {DumpForm::Srec, {":0100000002FD"}, LineFault::Misfit},
      {DumpForm::Srec, {"S105001001"}, LineFault::Broken},
      // A line that starts with a number is taken for a pair: a bad one is a broken pair;
      // one of more numbers, or of words, is none.
      {DumpForm::Pairs, {"0x1000 zz"}, LineFault::Broken},
      {DumpForm::Pairs, {"40034004"}, LineFault::Broken},
      {DumpForm::Pairs, {"0x1000 0x1 0x2"}, LineFault::Misfit},
      {DumpForm::Pairs, {"hello world"}, LineFault::Misfit},
      {DumpForm::Xxd,
       {"00000000: 04030201 08070605       09           ........."},
       LineFault::Broken},
      {DumpForm::XxdE, {"00000000: 4142 4344  ABCD"}, LineFault::Broken},
      {DumpForm::Srec, {"S9030000FC", "S10500100102E7"}, LineFault::Broken},
      {DumpForm::Gdb, {"(gdb) x/2d 0x1000", "0x1000:\t1\t2"}, LineFault::Broken},
      {DumpForm::Gdb, {"(gdb) print x"}, LineFault::Misfit},
      {DumpForm::Jsonl, {"0x40014004 0x1f"}, LineFault::Misfit},
      {DumpForm::Jsonl, {R"({"value":"0x1f"})"}, LineFault::Broken},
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

TEST(DumpForms, ALineThatHoldsNoMemoryIsReadAndSaysSo) {
  const std::unique_ptr<FormReader> reader = dump_form_entry(DumpForm::Gdb).reader();
  MemoryBuilder memory;
  std::vector<AddrVal> pairs;
  DumpSink sink(memory, pairs, 0, Endian::Little);
  for (const std::string_view line :
       {"Cannot access memory at address 0x5fff0000", "0x00000028 in ?? ()",
        "0x08000abc in main () at main.c:12"}) {
    const LineResult read = reader->read(line, sink);
    ASSERT_TRUE(read) << line;
    EXPECT_FALSE(read.holds_memory()) << line;
  }
  for (const std::string_view line : {"(gdb) x/2xw 0x40004008", "0x1000:\t0x01"}) {
    const LineResult read = reader->read(line, sink);
    ASSERT_TRUE(read) << line;
    EXPECT_TRUE(read.holds_memory()) << line;
  }
  EXPECT_TRUE(no_memory());
  EXPECT_FALSE(no_memory().holds_memory());
}

struct DetectCase {
  std::string line;
  std::optional<DumpForm> form;
};

// Every form but pairs claims its lines first: the pair rule also reads the first two numbers
// of a debugger's line. A line that fits no form chooses none: no form is taken by default.
TEST(DumpForms, TheFirstLineChoosesTheForm) {
  const std::vector<DetectCase> cases = {
      {"0x40014000: 0000001f 00000000 ", DumpForm::Openocd},
      {"0x40014000:\t0x0000001f", DumpForm::Gdb},
      {"0x20000010 <buf+16>:\t0x1f", DumpForm::Gdb},
      {"40014000 = 0000001F ", DumpForm::Jlink},
      {"00000010: 1f00 0000  ....", DumpForm::Xxd},
      {"00000010  1f 00 00 00  |....|", DumpForm::Hexdump},
      {":020000044003B7", DumpForm::Ihex},
      {"S00600004844521B", DumpForm::Srec},
      {"0x40014004 0x1f", DumpForm::Pairs},
      {R"({"address":"0x40014004","value":"0x1f"})", DumpForm::Jsonl},
      // Only hexlore's records open an object: a broken one is reported as such.
      {R"(  {"address":"0x40014004")", DumpForm::Jsonl},
      {"{", DumpForm::Jsonl},
      {"40014004:1f", DumpForm::Pairs},
      {"0x4001400:1f", DumpForm::Pairs},
      // Lines that look like a form at first sight but are pairs.
      {"40014004  1f", DumpForm::Pairs},
      {"40014004: 1f", DumpForm::Pairs},
      {"0x40014004: 0x1f", DumpForm::Pairs},
      // A fault only a record can have chooses the record's form, to be reported as such.
      {":0440000001000000", DumpForm::Ihex},
      {"S10500100102E8", DumpForm::Srec},
      // An xxd -e line is one of xxd's that the xxd reader refuses: the text decides.
      {"00000000: 04030201 08070605       09           .........", DumpForm::Xxd},
      // The commands and the words of a debugger's terminal.
      {"(gdb) x/4xw 0x40004008", DumpForm::Gdb},
      {"Cannot access memory at address 0x5fff0000", DumpForm::Gdb},
      {"J-Link>mem32 40004008, 2", DumpForm::Jlink},
      {"> mdw 0x40004008 2", DumpForm::Openocd},
      // The layouts of hexdump without -C and of od, and a damaged hexdump -C line, are no
      // pairs for their first two numbers.
      {"0000000 0201 0403 0605 0807 0a09 0c0b 0e0d 100f", std::nullopt},
      {"000000 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 10  >................<", std::nullopt},
      {"00000000  01 02 03 04 05 06 07 08  09 0a 0b 0c 0d 0e 0f 10  |........", std::nullopt},
      {"hello world", std::nullopt},
      {"(gdb) print x", std::nullopt},
  };
  for (const DetectCase& c : cases) {
    EXPECT_EQ(line_form(c.line), c.form) << c.line;
  }
  EXPECT_EQ(forms_tried_on_lines(),
            "openocd, gdb, jlink, xxd, hexdump, ihex, srec, jsonl and pairs");
}

struct BinaryCase {
  std::string what;
  std::string text;
  bool binary;
};

TEST(DumpForms, ADumpIsBinaryWhenItIsNotText) {
  const std::string ascii(4095, 'a');
  const std::vector<BinaryCase> cases = {
      {"a NUL byte", std::string("\x01\0", 2), true},
      {"a NUL byte far in", std::string(8192, '0') + std::string(1, '\0'), true},
      {"erased flash", std::string(256, '\xff'), true},
      {"bytes that are not UTF-8", "00000000: 0102\x80  ..\n", true},
      {"a control", "0x1000 0x1\x1b\n", true},
      {"DEL", "0x1000 0x1\x7f\n", true},
      {"text", "0x1000 0x1\n", false},
      {"the blanks of text", "0x1000\t0x1\r\n\f\n", false},
      {"a byte-order mark",
       "\xef\xbb\xbf"
       "0x1000 0x1\n",
       false},
      {"a character across the end of the window", ascii + "\xc3\xa9", false},
      {"a character cut short at the end", "0x1000 0x1\xc3", true},
      {"a byte past the window that is not UTF-8", ascii + "aa\xff", false},
      {"nothing", "", false},
  };
  for (const BinaryCase& c : cases) {
    EXPECT_EQ(is_binary_dump(c.text), c.binary) << c.what;
  }
}

struct OrderCase {
  std::string what;
  std::string text;
  DumpForm form;
  bool unsure;
};

// The text column shows memory order and xxd -e puts a short group at the right; where
// neither tells, groups of four or more read differently as words and are flagged.
TEST(DumpForms, AnXxdTextShowsTheOrderOfItsGroupsWhereItCan) {
  const std::vector<OrderCase> cases = {
      {"a text column of bytes in order", "00000000: 4142 4344  ABCD\n", DumpForm::Xxd, false},
      {"a text column of words", "00000000: 44434241 48474645  ABCDEFGH\n", DumpForm::XxdE, false},
      {"groups of four showing nothing", "00000000: 01020304 05060708  ........\n", DumpForm::Xxd,
       true},
      {"groups of eight showing nothing", "00000000: 0102030405060708  ........\n", DumpForm::Xxd,
       true},
      {"groups of two showing nothing", "00000000: 0102 0304  ....\n", DumpForm::Xxd, false},
      {"groups of one", "00000000: 41 42  AB\n", DumpForm::Xxd, false},
      {"a later line that shows words", "00000000: 01020304  ....\n*\n00000008: 44434241  ABCD\n",
       DumpForm::XxdE, false},
      {"a short group at the right", "00000000: 04030201       05           .....\n",
       DumpForm::XxdE, false},
      {"a short group at the left", "00000000: 01020304 05  .....\n", DumpForm::Xxd, false},
      {"another form", "00000000  41 42  |AB|\n", DumpForm::Hexdump, false},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.what);
    bool unsure = !c.unsure;
    const std::optional<DumpForm> first = line_form(c.text.substr(0, c.text.find('\n')));
    ASSERT_TRUE(first);
    EXPECT_EQ(form_of_text(*first, c.text, unsure), c.form);
    EXPECT_EQ(unsure, c.unsure);
  }
}

TEST(DumpForms, TheNamesOfTheFormsAreTheirOptionWords) {
  std::vector<std::string> names;
  std::vector<std::string> moved;
  std::vector<std::string> of_values;
  for (const DumpFormEntry& entry : dump_forms()) {
    names.emplace_back(entry.name);
    if (entry.takes_base) moved.emplace_back(entry.name);
    if (entry.holds_values) of_values.emplace_back(entry.name);
    EXPECT_EQ(&dump_form_entry(entry.form), &entry);
    EXPECT_EQ(entry.reader == nullptr, entry.form == DumpForm::Binary) << entry.name;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"openocd", "gdb", "jlink", "xxd", "xxd-e", "hexdump",
                                             "ihex", "srec", "jsonl", "binary", "pairs"}));
  // The forms of files, not of a debugger's display.
  EXPECT_EQ(moved, (std::vector<std::string>{"xxd", "xxd-e", "hexdump", "ihex", "srec", "binary"}));
  // The forms of register values, looked up by address rather than laid out as bytes.
  EXPECT_EQ(of_values, (std::vector<std::string>{"jsonl", "pairs"}));
}

}  // namespace
}  // namespace hexlore

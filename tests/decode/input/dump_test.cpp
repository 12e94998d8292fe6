// A whole dump: the register values it holds, which registers it holds wholly, the values their
// bytes make in either byte order, the registers whose bytes it lacks some of (named in a
// note), and the pairs form, whose values are taken as they are; then how a dump is read as a
// whole: the form its text chooses, what --base does to each form, the lines passed over and
// counted, the conflicts named on their line, repeats that stand for more than memory holds,
// and the errors that name the dump.
#include "decode/input/dump.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "decode/input/memory_contents.hpp"
#include "decode/text/number_text.hpp"

namespace hexlore {
namespace {

using Values = std::vector<std::pair<Word, Word>>;

const std::string kName = "uart.bin";

Register reg_at(std::string_view name, Word address, std::uint32_t width) {
  Register reg;
  reg.name = name;
  reg.addr = address;
  reg.width = width;
  return reg;
}

// Registers of several widths from 0x1000, with bytes between them that no register takes,
// and one wider than a value.
const Register kUart[] = {
    reg_at("DATA", 0x1000, 32), reg_at("STATUS", 0x1004, 16), reg_at("FLAGS", 0x1006, 8),
    reg_at("TIME", 0x1008, 64), reg_at("BAUD", 0x1010, 24),   reg_at("CTRL", 0x1014, 32),
    reg_at("WIDE", 0x1020, 72),
};
// A second register at 0x1000, in a peripheral after the first: the lookup gives DATA.
const Register kAlias[] = {reg_at("DATA_LOW", 0x1000, 8)};
const std::vector<Peripheral> kPeripherals = {{"UART", 0x1000, kUart}, {"ALIAS", 0x1000, kAlias}};

std::string bytes_from(std::uint8_t first, std::size_t count) {
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i) bytes += static_cast<char>(first + i);
  return bytes;
}

struct ValuesCase {
  std::string what;
  std::string text;
  DumpOptions options;
  Values values;      // what the dump holds, or
  std::string error;  // why it holds none
  std::vector<std::string> notes = {};
};

Values values_of(const std::vector<AddrVal>& read) {
  Values values;
  for (const AddrVal& value : read) values.emplace_back(value.address, value.value);
  return values;
}

Result<DumpValues> values_in(const std::string& text, const DumpOptions& options,
                             std::span<const Peripheral> peripherals = kPeripherals) {
  Result<Dump> dump = read_dump(text, options, kName);
  if (!dump) return pass_on(std::move(dump));
  Result<DumpValues> values = register_values(*dump, peripherals, options.endian, kName);
  if (!values) return values;
  dump->notes.insert(dump->notes.end(), values->notes.begin(), values->notes.end());
  values->notes = dump->notes;
  return values;
}

TEST(DumpValues, TheRegistersADumpHoldsWhollyInEitherByteOrder) {
  const DumpOptions little{DumpForm::Binary, 0x1000, Endian::Little};
  const DumpOptions big{DumpForm::Binary, 0x1000, Endian::Big};
  const std::vector<ValuesCase> cases = {
      // CTRL at 0x1014 has two of its four bytes: left out, and named.
      {"every register in the bytes, little-endian",
       bytes_from(0, 0x16),
       little,
       {{0x1000, 0x03020100},
        {0x1004, 0x0504},
        {0x1006, 0x06},
        {0x1008, 0x0f0e0d0c0b0a0908},
        {0x1010, 0x121110}},
       "",
       {"Passed over 1 register only partly in the dump: UART.CTRL"}},
      {"every register in the bytes, big-endian",
       bytes_from(0, 0x16),
       big,
       {{0x1000, 0x00010203},
        {0x1004, 0x0405},
        {0x1006, 0x06},
        {0x1008, 0x08090a0b0c0d0e0f},
        {0x1010, 0x101112}},
       "",
       {"Passed over 1 register only partly in the dump: UART.CTRL"}},
      {"a register that starts before the dump lies partly in it",
       bytes_from(2, 6),
       {DumpForm::Binary, 0x1002, Endian::Little},
       {{0x1004, 0x0504}, {0x1006, 0x06}},
       "",
       {"Passed over 1 register only partly in the dump: UART.DATA"}},
      {"a register across a gap between two stretches lies partly in both",
       "0x00001000: 00 01 02 03 04 05 \n0x00001007: 07 08 09 \n",
       {DumpForm::Openocd, std::nullopt, Endian::Little},
       {{0x1000, 0x03020100}, {0x1004, 0x0504}},
       "",
       {"Passed over 1 register only partly in the dump: UART.TIME"}},
      {"registers partly in the dump, many of them",
       "0x00001000: 00 \n0x00001004: 00 \n0x00001008: 00 \n0x00001010: 00 \n"
       "0x00001014: 00 \n0x00001020: 00 \n0x00001006: 00 \n",
       {DumpForm::Openocd, std::nullopt, Endian::Little},
       {{0x1006, 0}},
       "",
       {"Passed over 6 registers only partly in the dump: UART.DATA, UART.STATUS, UART.TIME, "
        "UART.BAUD, UART.CTRL, UART.WIDE"}},
      // The words of a debugger's display are laid out and read back in one order.
      {"words of a display, little-endian",
       "0x00001000: 03020100 \n0x00001008: 0b0a0908 0f0e0d0c \n",
       {DumpForm::Openocd, std::nullopt, Endian::Little},
       {{0x1000, 0x03020100}, {0x1008, 0x0f0e0d0c0b0a0908}},
       ""},
      {"words of a display, big-endian",
       "0x00001000: 03020100 \n0x00001008: 0b0a0908 0f0e0d0c \n",
       {DumpForm::Openocd, std::nullopt, Endian::Big},
       {{0x1000, 0x03020100}, {0x1008, 0x0b0a09080f0e0d0c}},
       ""},
      {"a register wider than a value keeps its low bits, little-endian",
       bytes_from(1, 9),
       {DumpForm::Binary, 0x1020, Endian::Little},
       {{0x1020, 0x0807060504030201}},
       ""},
      {"a register wider than a value keeps its low bits, big-endian",
       bytes_from(1, 9),
       {DumpForm::Binary, 0x1020, Endian::Big},
       {{0x1020, 0x0203040506070809}},
       ""},
      {"a register wider than a value needs all its bytes",
       bytes_from(1, 8),
       {DumpForm::Binary, 0x1020, Endian::Little},
       {},
       "uart.bin: No register lies in the dump (0x00001020 to 0x00001027)"},
      {"bytes where no register lies",
       bytes_from(0, 4),
       {DumpForm::Binary, 0x3000, Endian::Little},
       {},
       "uart.bin: No register lies in the dump (0x00003000 to 0x00003003)"},
      {"a dump of records without data",
       ":00000001FF\n",
       {},
       {},
       "uart.bin: The dump holds no bytes"},
      // A repeated line is read through as the bytes it stands for.
      {"registers in a repeat",
       "00000000  01 00 00 00 02 00  |......|\n*\n00000018  0a 0b 0c 0d  |....|\n",
       {DumpForm::Hexdump, 0x1000, Endian::Little},
       {{0x1000, 0x00000001},
        {0x1004, 0x0002},
        {0x1006, 0x01},
        {0x1008, 0x0000000100020000},
        {0x1010, 0x010002},
        {0x1014, 0x00020000}},
       ""},
      // Pairs are register values already: the later of two at an address wins, one where no
      // register lies is left out, and no byte order applies.
      {"pairs",
       "0x1004 0x2\n0x1000 0x1\n0x2000 0x4\n0x1000 0x3\n",
       {DumpForm::Pairs, std::nullopt, Endian::Big},
       {{0x1000, 0x3}, {0x1004, 0x2}},
       ""},
      {"pairs where no register lies",
       "0x2004 0x1\n0x2000 0x2\n",
       {DumpForm::Pairs, std::nullopt, Endian::Little},
       {},
       "uart.bin: No register lies in the dump (0x00002000 to 0x00002004)"},
      {"no pairs",
       "\n \n",
       {DumpForm::Pairs, std::nullopt, Endian::Little},
       {},
       "uart.bin: The dump holds no values"},
  };
  for (const ValuesCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Result<DumpValues> values = values_in(c.text, c.options);
    if (c.error.empty()) {
      ASSERT_TRUE(values) << values.error().message();
      EXPECT_EQ(values_of(values->values), c.values);
      EXPECT_EQ(values->notes, c.notes);
    } else {
      ASSERT_FALSE(values);
      EXPECT_EQ(values.error().message(), c.error);
    }
  }
}

// The bytes of an address are read for the register the lookup gives there: DATA's four, not
// the one of DATA_LOW at the same address.
TEST(DumpValues, TheRegisterTheLookupGivesDecidesTheBytesRead) {
  const Result<DumpValues> values =
      values_in(bytes_from(0x10, 4), {DumpForm::Binary, 0x1000, Endian::Little});
  ASSERT_TRUE(values) << values.error().message();
  EXPECT_EQ(values_of(values->values), (Values{{0x1000, 0x13121110}}));

  const Peripheral alias_first[] = {{"ALIAS", 0x1000, kAlias}, {"UART", 0x1000, kUart}};
  const Result<DumpValues> narrow =
      values_in(bytes_from(0x10, 4), {DumpForm::Binary, 0x1000, Endian::Little}, alias_first);
  ASSERT_TRUE(narrow) << narrow.error().message();
  EXPECT_EQ(values_of(narrow->values), (Values{{0x1000, 0x10}}));
}

// Of more registers than are named, the count of the rest.
TEST(DumpValues, ANoteNamesTheFirstRegistersPartlyInTheDump) {
  std::vector<std::string> names;
  for (Word at = 0; at < 12; ++at) names.push_back("R" + std::to_string(at));
  std::vector<Register> many;
  std::string lines = "0x00000000: 00000000 \n";
  for (Word at = 0; at < 12; ++at) {
    many.push_back(reg_at(names[at], 4 * at, 32));
    lines += "0x" + std::string(NumberText::padded_hex(4 * at).view()).substr(2) + ": 00 \n";
  }
  const Peripheral block[] = {{"P", 0, many}};
  const Result<DumpValues> values =
      values_in(lines, {DumpForm::Openocd, {}, Endian::Little}, block);
  ASSERT_TRUE(values) << values.error().message();
  EXPECT_EQ(values_of(values->values), (Values{{0, 0}}));
  EXPECT_EQ(values->notes, (std::vector<std::string>{
                               "Passed over 11 registers only partly in the dump: P.R1, P.R2, "
                               "P.R3, P.R4, P.R5, P.R6, P.R7, P.R8 and 3 more"}));
}

struct ReadCase {
  std::string what;
  std::string text;
  DumpOptions options;
  DumpForm form;      // the form it is read in, or
  std::string error;  // the whole error
  std::vector<std::string> notes = {};
};

TEST(DumpReading, TheTextChoosesTheFormAndTheBaseMovesOnlyFiles) {
  const std::vector<ReadCase> cases = {
      // The binary rule: not text is binary, and then --base alone is enough.
      {"erased flash", std::string(256, '\xff'), {std::nullopt, 0x1000}, DumpForm::Binary, ""},
      {"random memory with no NUL byte",
       "\x81\x93\xa7\x12\x44\xfe\x90",
       {std::nullopt, 0x1000},
       DumpForm::Binary,
       ""},
      {"binary without a base",
       std::string(16, '\xff'),
       {},
       DumpForm::Binary,
       "uart.bin: A binary dump needs --base, the address of its first byte"},
      // A byte-order mark is passed over.
      {"a byte-order mark",
       "\xef\xbb\xbf"
       "0x00001000: 01 \n",
       {},
       DumpForm::Openocd,
       ""},
      {"a byte-order mark before a pair",
       "\xef\xbb\xbf"
       "1000 1\n",
       {},
       DumpForm::Pairs,
       ""},
      // What fits no form is an error that names the forms tried; -i passes it over.
      {"a text that fits no form",
       "\nhello world\n",
       {},
       DumpForm::Pairs,
       "Reading uart.bin failed on line 1: 'hello world': it fits none of the forms openocd, "
       "gdb, jlink, xxd, hexdump, ihex, srec, jsonl and pairs"},
      {"plain hexdump",
       "0000000 0201 0403 0605 0807\n0000008\n",
       {},
       DumpForm::Pairs,
       "Reading uart.bin failed on line 0: '0000000 0201 0403 0605 0807': it fits none of the "
       "forms openocd, gdb, jlink, xxd, hexdump, ihex, srec, jsonl and pairs"},
      {"junk before the first line of a form",
       "junk\n\nmore junk\n0x00001000: 01 \n",
       {std::nullopt, std::nullopt, Endian::Little, true},
       DumpForm::Openocd,
       "",
       {"Passed over 2 lines of the dump that do not fit the openocd form"}},
      {"junk after a line of a form",
       "0x00001000: 01 \njunk\n",
       {std::nullopt, std::nullopt, Endian::Little, true},
       DumpForm::Openocd,
       "",
       {"Passed over 1 line of the dump that does not fit the openocd form"}},
      {"junk only",
       "junk\n",
       {std::nullopt, std::nullopt, Endian::Little, true},
       DumpForm::Pairs,
       "uart.bin: No line of it fits any of the forms openocd, gdb, jlink, xxd, hexdump, ihex, "
       "srec, jsonl and pairs"},
      {"a broken line is an error even so",
       "0x00001000: 01 \n:0100000002FE\n",
       {DumpForm::Ihex, std::nullopt, Endian::Little, true},
       DumpForm::Ihex,
       "Reading uart.bin failed on line 1: ':0100000002FE': the checksum of this record is 0xfd, "
       "its last byte says 0xfe"},
      {"blank lines only", "\n  \n", {}, DumpForm::Pairs, "uart.bin: The dump holds no values"},
      // The debugger's words where it could not read are counted.
      {"one line of gdb's",
       "0x1000:\t0x01\nCannot access memory at address 0x1001\n",
       {},
       DumpForm::Gdb,
       "",
       {"Passed over 1 line of the dump that holds no memory (-d names it)"}},
      {"a gdb capture",
       "(gdb) x/2xw 0x5ffffffc\n0x5ffffffc:\t0x00000001\nCannot access memory at address "
       "0x60000000\n0x00000028 in ?? ()\n",
       {},
       DumpForm::Gdb,
       "",
       {"Passed over 2 lines of the dump that hold no memory (-d names them)"}},
      // xxd texts whose groups cannot tell memory order from words.
      {"xxd groups of four that show nothing",
       "00000000: 01020304 05060708  ........\n",
       {},
       DumpForm::Xxd,
       "",
       {"xxd groups read in memory order; give --input xxd-e for a dump made with xxd -e"}},
      {"xxd -e groups that show words", "00000000: 44434241  ABCD\n", {}, DumpForm::XxdE, ""},
      {"xxd groups given as xxd",
       "00000000: 01020304 05060708  ........\n",
       {DumpForm::Xxd},
       DumpForm::Xxd,
       ""},
      {"xxd -e groups given as xxd",
       "00000000: 44434241  ABCD\n",
       {DumpForm::Xxd},
       DumpForm::Xxd,
       "Reading uart.bin failed on line 0: '00000000: 44434241  ABCD': its groups are "
       "little-endian words, as xxd -e writes them (--input xxd-e reads them)"},
      // --base moves the forms of files and is refused by a debugger's display.
      {"a base for a hex dump", "00000000: 0102  ..\n", {std::nullopt, 0x1000}, DumpForm::Xxd, ""},
      {"a base for gdb",
       "0x1000:\t0x01\n",
       {std::nullopt, 0x1000},
       DumpForm::Gdb,
       "uart.bin: --base moves the offsets of a file, and the gdb form shows the addresses the "
       "debugger read"},
      {"a base for pairs",
       "1000 1\n",
       {DumpForm::Pairs, 0x1000},
       DumpForm::Pairs,
       "uart.bin: --base moves the offsets of a file, and the pairs form shows the addresses "
       "the debugger read"},
      {"a base for one of two dumps",
       "0x1000:\t0x01\n",
       {std::nullopt, 0x1000, Endian::Little, false, true},
       DumpForm::Gdb,
       ""},
      {"a base of its own",
       "0x1000:\t0x01\n",
       {std::nullopt, 0x1000, Endian::Little, false, false, "--base-after"},
       DumpForm::Gdb,
       "uart.bin: --base-after moves the offsets of a file, and the gdb form shows the "
       "addresses the debugger read"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Result<Dump> dump = read_dump(c.text, c.options, kName);
    if (!c.error.empty()) {
      ASSERT_FALSE(dump);
      EXPECT_EQ(dump.error().message(), c.error);
      continue;
    }
    ASSERT_TRUE(dump) << dump.error().message();
    EXPECT_EQ(dump->form, c.form);
    EXPECT_EQ(dump->notes, c.notes);
    EXPECT_EQ(dump->based, c.options.base && dump_form_entry(c.form).takes_base);
  }
}

TEST(DumpReading, TheBaseIsAddedToTheOffsetsOfAFile) {
  const Result<Dump> dump = read_dump("00000010: 0102  ..\n", {std::nullopt, 0x40000000}, kName);
  ASSERT_TRUE(dump) << dump.error().message();
  EXPECT_EQ(contents_of(dump->memory), (Contents{{0x40000010, {1, 2}}}));
  const Result<Dump> kept =
      read_dump("0x1000:\t0x01\n", {std::nullopt, 0x40000000, Endian::Little, false, true}, kName);
  ASSERT_TRUE(kept) << kept.error().message();
  EXPECT_FALSE(kept->based);
  EXPECT_EQ(contents_of(kept->memory), (Contents{{0x1000, {1}}}));
}

struct ErrorCase {
  std::string what;
  std::string text;
  DumpOptions options;
  std::string error;
};

TEST(DumpReading, ABadDumpIsOneErrorThatNamesItsLine) {
  const std::string long_line = "0x00001000: " + std::string(300, 'x');
  const std::vector<ErrorCase> cases = {
      // A conflict is found once the memory is built and named on the line that gave the
      // later byte, before a bad line that comes after it.
      {"a conflict",
       "00000000: 0102  ..\n00000008: 0304  ..\n00000001: 0305  ..\n",
       {DumpForm::Xxd},
       "Reading uart.bin failed on line 2: '00000001: 0305  ..': 0x00000001 holds 0x02 from an "
       "earlier line, this one gives 0x03"},
      {"a conflict before a bad line",
       "0x00001000: 01 \n0x00001000: 02 \n0x00001000 = 01\n",
       {DumpForm::Openocd},
       "Reading uart.bin failed on line 1: '0x00001000: 02 ': 0x00001000 holds 0x01 from an "
       "earlier line, this one gives 0x02"},
      {"a conflict with a repeat",
       "00000000  01 02  |..|\n*\n00000008  03  |.|\n00000005  05  |.|\n",
       {DumpForm::Hexdump},
       "Reading uart.bin failed on line 3: '00000005  05  |.|': 0x00000005 holds 0x02 from an "
       "earlier line, this one gives 0x05"},
      {"a conflict on a line passed over before",
       "junk\n0x00001000: 01 \njunk\n0x00001000: 02 \n",
       {DumpForm::Openocd, std::nullopt, Endian::Little, true},
       "Reading uart.bin failed on line 3: '0x00001000: 02 ': 0x00001000 holds 0x01 from an "
       "earlier line, this one gives 0x02"},
      {"a long line quoted in part",
       long_line,
       {DumpForm::Openocd},
       "Reading uart.bin failed on line 0: '" + long_line.substr(0, 200) +
           "…': it does not fit the openocd form"},
      {"a long line cut where a character ends",
       std::string(199, 'a') + "é" + std::string(50, 'b'),
       {DumpForm::Srec},
       "Reading uart.bin failed on line 0: '" + std::string(199, 'a') +
           "…': it does not fit the srec form"},
      // A repeat stands for what it repeats without being laid out, and never past 2^64.
      {"a repeat of the top line",
       "fffffffffffffff0  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  |................|\n"
       "*\n0000000000000010\n",
       {DumpForm::Hexdump},
       "Reading uart.bin failed on line 2: '0000000000000010': its addresses pass 2^64"},
      {"a repeat moved past 2^64",
       "00000000: 0000  ..\n*\n00000010: 0000  ..\n",
       {std::nullopt, 0xfffffffffffffff8},
       "Reading uart.bin failed on line 2: '00000010: 0000  ..': its addresses pass 2^64"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Result<Dump> dump = read_dump(c.text, c.options, kName);
    ASSERT_FALSE(dump);
    EXPECT_EQ(dump.error().message(), c.error);
  }
}

// Three lines of text that stand for 4 GiB, or for all of memory, cost three lines: the
// repeat is read through where registers lie, never laid out.
TEST(DumpReading, ARepeatCostsItsLine) {
  const Result<Dump> four_gib = read_dump(
      "00000000  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  |................|\n*\n"
      "100000000\n",
      {DumpForm::Hexdump}, kName);
  ASSERT_TRUE(four_gib) << four_gib.error().message();
  EXPECT_EQ(four_gib->memory.stretch_from(0), (Memory::Stretch{0, 0xffffffff}));
  EXPECT_FALSE(four_gib->memory.stretch_from(0x100000000));

  const Result<Dump> all = read_dump(
      "0000000000000000: 0100 0000 0000 0000 0000 0000 0000 0000  ................\n*\n"
      "fffffffffffffff0: 0100 0000 0000 0000 0000 0000 0000 0000  ................\n",
      {DumpForm::Xxd}, kName);
  ASSERT_TRUE(all) << all.error().message();
  EXPECT_EQ(all->memory.stretch_from(0), (Memory::Stretch{0, ~Word{0}}));
  EXPECT_EQ(all->memory.word_at(0x123456789abcdef0, 4, Endian::Little), 1);
  const Result<DumpValues> values = register_values(*all, kPeripherals, Endian::Little, kName);
  ASSERT_TRUE(values) << values.error().message();
  EXPECT_EQ(values->values.size(), 7u);
  EXPECT_EQ(values->values.front(), (AddrVal{0x1000, 1}));
}

}  // namespace
}  // namespace hexlore

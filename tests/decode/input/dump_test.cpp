// The register values of a dump: which registers it holds wholly, the values their bytes make
// in either byte order, the registers whose bytes it lacks some of, and the pairs form, whose
// values are taken as they are.
#include "decode/input/dump.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace hexlore {
namespace {

using Values = std::vector<std::pair<Word, Word>>;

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
const Peripheral kPeripherals[] = {{"UART", 0x1000, kUart}, {"ALIAS", 0x1000, kAlias}};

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
};

Values values_of(const std::vector<AddrVal>& read) {
  Values values;
  for (const AddrVal& value : read) values.emplace_back(value.address, value.value);
  return values;
}

TEST(DumpValues, TheRegistersADumpHoldsWhollyInEitherByteOrder) {
  const DumpOptions little{DumpForm::Binary, 0x1000, Endian::Little};
  const DumpOptions big{DumpForm::Binary, 0x1000, Endian::Big};
  const std::vector<ValuesCase> cases = {
      // CTRL at 0x1014 has two of its four bytes: left out.
      {"every register in the bytes, little-endian",
       bytes_from(0, 0x16),
       little,
       {{0x1000, 0x03020100},
        {0x1004, 0x0504},
        {0x1006, 0x06},
        {0x1008, 0x0f0e0d0c0b0a0908},
        {0x1010, 0x121110}},
       ""},
      {"every register in the bytes, big-endian",
       bytes_from(0, 0x16),
       big,
       {{0x1000, 0x00010203},
        {0x1004, 0x0405},
        {0x1006, 0x06},
        {0x1008, 0x08090a0b0c0d0e0f},
        {0x1010, 0x101112}},
       ""},
      {"a register that starts before the dump is not in it",
       bytes_from(2, 6),
       {DumpForm::Binary, 0x1002, Endian::Little},
       {{0x1004, 0x0504}, {0x1006, 0x06}},
       ""},
      {"a register across a gap between two ranges is not in it",
       "0x00001000: 00 01 02 03 04 05 \n0x00001007: 07 08 09 \n",
       {DumpForm::Openocd, std::nullopt, Endian::Little},
       {{0x1000, 0x03020100}, {0x1004, 0x0504}},
       ""},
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
       "No register lies in the dump (0x00001020 to 0x00001027)"},
      {"bytes where no register lies",
       bytes_from(0, 4),
       {DumpForm::Binary, 0x3000, Endian::Little},
       {},
       "No register lies in the dump (0x00003000 to 0x00003003)"},
      {"a dump of records without data", ":00000001FF\n", {}, {}, "The dump holds no bytes"},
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
       "No register lies in the dump (0x00002000 to 0x00002004)"},
      {"no pairs",
       "\n \n",
       {DumpForm::Pairs, std::nullopt, Endian::Little},
       {},
       "The dump holds no values"},
  };
  for (const ValuesCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Result<Dump> dump = read_dump(c.text, c.options, "the dump");
    ASSERT_TRUE(dump) << dump.error().message();
    const Result<std::vector<AddrVal>> values =
        register_values(*dump, kPeripherals, c.options.endian);
    if (c.error.empty()) {
      ASSERT_TRUE(values) << values.error().message();
      EXPECT_EQ(values_of(*values), c.values);
    } else {
      ASSERT_FALSE(values);
      EXPECT_EQ(values.error().message(), c.error);
    }
  }
}

// The bytes of an address are read for the register the lookup gives there: DATA's four, not
// the one of DATA_LOW at the same address.
TEST(DumpValues, TheRegisterTheLookupGivesDecidesTheBytesRead) {
  const Result<Dump> dump =
      read_dump(bytes_from(0x10, 4), {DumpForm::Binary, 0x1000, Endian::Little}, "the dump");
  ASSERT_TRUE(dump) << dump.error().message();
  const Result<std::vector<AddrVal>> values = register_values(*dump, kPeripherals, Endian::Little);
  ASSERT_TRUE(values) << values.error().message();
  EXPECT_EQ(values_of(*values), (Values{{0x1000, 0x13121110}}));

  const Peripheral alias_first[] = {{"ALIAS", 0x1000, kAlias}, {"UART", 0x1000, kUart}};
  const Result<std::vector<AddrVal>> narrow = register_values(*dump, alias_first, Endian::Little);
  ASSERT_TRUE(narrow) << narrow.error().message();
  EXPECT_EQ(values_of(*narrow), (Values{{0x1000, 0x10}}));
}

TEST(DumpValues, ABinaryDumpNeedsItsBase) {
  const Result<Dump> dump =
      read_dump(bytes_from(0, 4), {DumpForm::Binary, {}, Endian::Little}, "the dump");
  ASSERT_FALSE(dump);
  EXPECT_EQ(dump.error().message(), "A binary dump needs --base, the address of its first byte");
}

}  // namespace
}  // namespace hexlore

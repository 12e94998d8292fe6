#include "modes/chip/untaken_fields.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decode/register_names.hpp"
#include "description/load.hpp"

namespace hexlore {
namespace {

// CTRL: MODE (9:8), A (4), FLAG (2, cleared by a written 1), B (0), listed highest first,
// and DIV (23:16) last. RXD: a read clears it. WORD: 16 bits without fields. CLEAR: without
// fields, every bit cleared by a written 1. SET: write-only. LINE: a read-write register
// with a read-only READY (0), a write-only GO (1), a writeOnce LOCK (2) and a read-write
// DATA (7:4).
constexpr std::string_view kChip = R"(<?xml version="1.0" encoding="utf-8"?>
<device>
  <name>chip</name>
  <size>32</size>
  <access>read-write</access>
  <peripherals>
    <peripheral>
      <name>P</name>
      <baseAddress>0x40000000</baseAddress>
      <registers>
        <register>
          <name>CTRL</name><addressOffset>0x0</addressOffset>
          <fields>
            <field><name>MODE</name><bitRange>[9:8]</bitRange></field>
            <field><name>A</name><bitRange>[4:4]</bitRange></field>
            <field><name>FLAG</name><bitRange>[2:2]</bitRange><modifiedWriteValues>oneToClear</modifiedWriteValues></field>
            <field><name>B</name><bitRange>[0:0]</bitRange></field>
            <field><name>DIV</name><bitRange>[23:16]</bitRange></field>
          </fields>
        </register>
        <register>
          <name>RXD</name><addressOffset>0x4</addressOffset><readAction>clear</readAction>
          <fields><field><name>DATA</name><bitRange>[7:0]</bitRange></field></fields>
        </register>
        <register><name>WORD</name><addressOffset>0x8</addressOffset><size>16</size></register>
        <register>
          <name>CLEAR</name><addressOffset>0xc</addressOffset>
          <modifiedWriteValues>oneToClear</modifiedWriteValues>
        </register>
        <register><name>SET</name><addressOffset>0x10</addressOffset><access>write-only</access></register>
        <register>
          <name>LINE</name><addressOffset>0x14</addressOffset>
          <fields>
            <field><name>READY</name><bitRange>[0:0]</bitRange><access>read-only</access></field>
            <field><name>GO</name><bitRange>[1:1]</bitRange><access>write-only</access></field>
            <field><name>LOCK</name><bitRange>[2:2]</bitRange><access>writeOnce</access></field>
            <field><name>DATA</name><bitRange>[7:4]</bitRange><access>read-write</access></field>
          </fields>
        </register>
      </registers>
    </peripheral>
  </peripherals>
</device>
)";

const silkmap::parsers::Hwio& chip() {
  static const auto parsed = silkmap::parsers::parse_description(kChip);
  return *parsed;
}

// The warning of a write of `written` to `name` that reads back `read_back`; empty when the
// write took.
std::string warning(const std::string& name, Word written, Word read_back) {
  const Located found = RegisterNames(chip().peripherals).find(name).value();
  const std::vector<UntakenField> untaken = untaken_fields(*found.reg, written, read_back);
  return untaken.empty() ? std::string() : untaken_message(found, untaken);
}

TEST(UntakenFields, NameTheFieldsThatReadBackOtherThanWrittenLowestFirst) {
  struct Case {
    std::string name;
    Word written;
    Word read_back;
    std::string warning;
  };
  const std::vector<Case> cases = {
      {"P.CTRL", 0x11, 0x0, "P.CTRL reads back B=0, A=0 after writing 1: the write did not take"},
      // The values written, each by its field, where they differ.
      {"P.CTRL", 0x2a0211, 0x10,
       "P.CTRL reads back B=0, MODE=0, DIV=0 after writing B=1, MODE=2, DIV=0x2a: the write did "
       "not take"},
      {"P.CTRL", 0x0, 0x2a0000,
       "P.CTRL reads back DIV=0x2a after writing 0: the write did not take"},
      // A register without fields is judged whole.
      {"P.WORD", 0xbeef, 0x0,
       "P.WORD reads back 0x00000000 after writing 0x0000beef: the write did not take"},
      // Of fields with an access of their own, the read-write one is judged.
      {"P.LINE", 0x37, 0x1, "P.LINE reads back DATA=0 after writing 3: the write did not take"},
  };
  for (const Case& c : cases) EXPECT_EQ(warning(c.name, c.written, c.read_back), c.warning);
}

TEST(UntakenFields, JudgeOnlyFieldsThatArePlainReadWrite) {
  struct Case {
    const char* why;
    std::string name;
    Word written;
    Word read_back;
  };
  const std::vector<Case> cases = {
      {"what was written reads back", "P.CTRL", 0x2a0311, 0x2a0311},
      {"a written 1 clears the flag", "P.CTRL", 0x15, 0x11},
      {"no field covers the bits", "P.CTRL", 0x11, 0xff000011},
      {"beyond the register's width", "P.WORD", 0xbeef, 0x1beef},
      {"a read clears the register", "P.RXD", 0x5a, 0x0},
      {"every written 1 clears", "P.CLEAR", 0xff, 0x0},
      {"the register is write-only", "P.SET", 0x1, 0x0},
      {"the field is read-only", "P.LINE", 0x0, 0x1},
      {"the field is write-only", "P.LINE", 0x2, 0x0},
      {"the field is written once", "P.LINE", 0x4, 0x0},
  };
  for (const Case& c : cases) EXPECT_EQ(warning(c.name, c.written, c.read_back), "") << c.why;
}

}  // namespace
}  // namespace hexlore

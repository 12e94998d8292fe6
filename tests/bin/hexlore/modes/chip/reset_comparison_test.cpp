/*
 * Pins down how a value read from a register is compared with its reset value: which bits count,
 * and what the finding for a difference says. A small SVD text is parsed once, and a lookup by
 * qualified name picks the register that goes with a read value into reset_difference. No finding
 * comes back when the bits that count agree or there is no reset value. Otherwise the finding
 * carries the message and path as well as both values. The last test takes the mask of known bits
 * on its own, over the same registers.
 */
#include "modes/chip/reset_comparison.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "decode/register_names.hpp"
#include "description/load.hpp"

namespace hexlore {
namespace {

// UART.CTRL: TXEN (0), RXEN (1), MODE (5:4, Slow 0, Fast 1, Turbo 2), reset 0x00000000.
// UART.BAUD: reset 0x00001200, only its bits 15:8 known, no fields. UART.STAT: 16 bits, reset
// 0x0011, READY (0) and ERR (4), bits 15:5 in no field. UART.FREE: no reset value.
// UART.STAMP: 64 bits, LOW (7:0) and HIGH (63:56).
constexpr std::string_view kChip = R"(<?xml version="1.0" encoding="utf-8"?>
<device>
  <name>chip</name>
  <size>32</size>
  <access>read-write</access>
  <peripherals>
    <peripheral>
      <name>UART</name>
      <baseAddress>0x40004000</baseAddress>
      <registers>
        <register>
          <name>CTRL</name><addressOffset>0x0</addressOffset><resetValue>0x0</resetValue>
          <fields>
            <field><name>TXEN</name><bitRange>[0:0]</bitRange></field>
            <field><name>RXEN</name><bitRange>[1:1]</bitRange></field>
            <field>
              <name>MODE</name><bitRange>[5:4]</bitRange>
              <enumeratedValues>
                <enumeratedValue><name>Slow</name><value>0</value></enumeratedValue>
                <enumeratedValue><name>Fast</name><value>1</value></enumeratedValue>
                <enumeratedValue><name>Turbo</name><value>2</value></enumeratedValue>
              </enumeratedValues>
            </field>
          </fields>
        </register>
        <register>
          <name>BAUD</name><addressOffset>0x4</addressOffset>
          <resetValue>0x1200</resetValue><resetMask>0xff00</resetMask>
        </register>
        <register>
          <name>STAT</name><addressOffset>0x8</addressOffset><size>16</size>
          <resetValue>0x0011</resetValue>
          <fields>
            <field><name>READY</name><bitRange>[0:0]</bitRange></field>
            <field><name>ERR</name><bitRange>[4:4]</bitRange></field>
          </fields>
        </register>
        <register><name>FREE</name><addressOffset>0xc</addressOffset></register>
        <register>
          <name>STAMP</name><addressOffset>0x10</addressOffset><size>64</size>
          <resetValue>0x0123456789abcdef</resetValue>
          <fields>
            <field><name>LOW</name><bitRange>[7:0]</bitRange></field>
            <field><name>HIGH</name><bitRange>[63:56]</bitRange></field>
          </fields>
        </register>
      </registers>
    </peripheral>
  </peripherals>
</device>
)";

// Parsed on the first call and kept for the whole run, so pointers into the description stay valid
// from test to test. The result is dereferenced at once, so an edit to kChip must leave it
// parseable.
const silkmap::parsers::Hwio& chip() {
  static const auto parsed = silkmap::parsers::parse_description(kChip);
  return *parsed;
}

// The name must be one that kChip has, since the value is taken unconditionally. Located holds
// pointers and the RegisterNames is a temporary, so what they point at has to live in the static
// description.
Located named(const std::string& name) {
  return RegisterNames(chip().peripherals).find(name).value();
}

TEST(ResetComparison, ReportsTheKnownBitsThatDifferByField) {
  struct Case {
    const char* what;
    std::string name;
    Word read;
    std::string message;  // empty: no finding
  };
  // The differing bits are read XOR reset, cut to the mask. For BAUD, 0x1300 against 0x1200 leaves
  // 0x100, inside 0xff00, while 0xffff12ff differs only outside it. For CTRL, 0x31 sets bits 0, 4
  // and 5: TXEN is 1 and MODE is 3, which has no enumerated name. For STAT, 0x8011 against 0x0011
  // leaves bit 15, which no field covers.
  const std::vector<Case> cases = {
      {"equal", "UART.CTRL", 0x0, ""},
      {"two fields, in field order", "UART.CTRL", 0x3,
       "reads 0x00000003, reset value 0x00000000 (mask 0xffffffff): TXEN 1, not 0; RXEN 1, not 0"},
      {"a field's values by name", "UART.CTRL", 0x10,
       "reads 0x00000010, reset value 0x00000000 (mask 0xffffffff): MODE Fast, not Slow"},
      {"a value without a name by its number", "UART.CTRL", 0x31,
       "reads 0x00000031, reset value 0x00000000 (mask 0xffffffff): TXEN 1, not 0; MODE 3, not "
       "Slow"},
      {"equal under the mask", "UART.BAUD", 0x12ff, ""},
      {"bits outside the mask", "UART.BAUD", 0xffff12ff, ""},
      {"a register without fields", "UART.BAUD", 0x1300,
       "reads 0x00001300, reset value 0x00001200 (mask 0x0000ff00)"},
      {"the mask of a narrow register", "UART.STAT", 0x0001,
       "reads 0x00000001, reset value 0x00000011 (mask 0x0000ffff): ERR 0, not 1"},
      {"bits in no field", "UART.STAT", 0x8011,
       "reads 0x00008011, reset value 0x00000011 (mask 0x0000ffff): bits 0x00008000 in no field"},
      {"no reset value", "UART.FREE", 0xdeadbeef, ""},
      {"64 bits, equal", "UART.STAMP", 0x0123456789abcdef, ""},
      // Eight digits at least, as the header of a decoded register writes a value.
      {"64 bits", "UART.STAMP", 0xf123456789abcd00,
       "reads 0xf123456789abcd00, reset value 0x123456789abcdef (mask 0xffffffffffffffff): LOW 0, "
       "not 0xef; HIGH 0xf1, not 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<Finding> finding = reset_difference(named(c.name), c.read);
    if (c.message.empty()) {
      // The message is streamed only if the expectation fails, that is, when there is a finding to
      // dereference.
      EXPECT_FALSE(finding) << finding->message;
      continue;
    }
    // Stops the whole test, not just this case, because the lines below dereference the finding.
    ASSERT_TRUE(finding);
    EXPECT_EQ(finding->message, c.message);
    EXPECT_EQ(finding->path, c.name);
    EXPECT_EQ(finding->code, "R201");
    EXPECT_EQ(finding->severity, Severity::Warning);
    EXPECT_EQ(finding->read, c.read);
  }
}

// What the finding expects is the reset value under the mask: the json view prints it.
TEST(ResetComparison, ExpectsTheResetValueUnderTheMask) {
  // Under the mask 0xff00 the read gives 0xff00, not 0x1200, so there is a finding. Its read value
  // stays whole, with the low byte that the mask leaves out.
  const std::optional<Finding> finding = reset_difference(named("UART.BAUD"), 0xffff);
  ASSERT_TRUE(finding);
  EXPECT_EQ(finding->expected, 0x1200U);
  EXPECT_EQ(finding->read, 0xffffU);
}

// A JSON description may leave a name empty: the path quotes it, as check's own findings do.
TEST(ResetComparison, QuotesARegisterWithoutAName) {
  Register reg;
  reg.width = 32;
  // A reset value of 1 against the read of 0 below makes the difference without which there would
  // be no path to look at.
  reg.reset_value = 1;
  const Peripheral peripheral{"P", 0x1000, {}};
  const std::optional<Finding> finding = reset_difference({&peripheral, &reg}, 0);
  ASSERT_TRUE(finding);
  EXPECT_EQ(finding->path, "P.\"\"");
}

TEST(ResetComparison, KnowsTheResetBitsWithinTheWidth) {
  struct Case {
    std::string name;
    Word known;
  };
  // Without a reset mask the whole width is known, and without a reset value nothing is. The
  // 64-bit register is the edge case: shifting a 64-bit 1 left by 64 to build its mask would be
  // undefined.
  const std::vector<Case> cases = {
      {"UART.CTRL", 0xffffffff},
      {"UART.BAUD", 0xff00},
      {"UART.STAT", 0xffff},
      {"UART.FREE", 0x0},
      {"UART.STAMP", 0xffffffffffffffff},
  };
  for (const Case& c : cases) EXPECT_EQ(known_reset_bits(*named(c.name).reg), c.known) << c.name;
}

}  // namespace
}  // namespace hexlore
